# celbind-inspect diff: a rebuild from extract is the same archive (status
# 0), an axis fixed is one line (status 1), a sprite inserted is a cascade
# by place and one added sprite by numbers, --brief, --picture, and damaged
# input named with its fault (status 2; standard error shown with standard
# output).
celbind-mkpcx stand.pcx 12x16 --border 2 --seed 2 >/dev/null
celbind-mkpcx walk.pcx 14x16 --border 2 --seed 3 >/dev/null
celbind-mkpcx hit.pcx 8x8 --seed 4 >/dev/null
answers() {  # answers NAME STAND_AXIS_X [EXTRA SPRITE FILE]
  printf '#\n1\n2\n%s\n' "$1"
  printf 'stand.pcx\n0\n0\n%s\n15\n' "$2"
  [ -n "$3" ] && printf '%s\n5\n0\n4\n4\n' "$3"
  printf 'walk.pcx\n1\n0\n7\n15\nstand.pcx\n1\n1\n6\n15\n'
}
answers old.kpx 6 | celbind -s -c -f -p
rc=$?
echo "-- a rebuild from extract"
celbind-inspect extract old.kpx out >/dev/null
(cd out && celbind -q < rebuild.txt >/dev/null)
celbind-inspect diff old.kpx out/rebuilt.kpx
echo "exit $?"
echo "-- the stand's axis fixed"
answers fixed.kpx 5 | celbind -q -c -f -p >/dev/null
celbind-inspect diff old.kpx fixed.kpx
echo "exit $?"
celbind-inspect diff --brief old.kpx fixed.kpx
echo "exit $?"
echo "-- a sprite inserted, by place and by numbers"
answers more.kpx 6 hit.pcx | celbind -q -c -f -p >/dev/null
celbind-inspect diff old.kpx more.kpx
echo "exit $?"
celbind-inspect diff --by-numbers old.kpx more.kpx
echo "exit $?"
echo "-- the changed sprites drawn"
celbind-inspect diff --picture changes.png old.kpx fixed.kpx > drawn.txt
echo "exit $?"
tail -n 1 drawn.txt
head -c 8 changes.png | od -A n -t x1
celbind-inspect diff --picture changes.png old.kpx fixed.kpx 2>&1 | tail -n 1
echo "-- damaged input"
head -c 700 old.kpx > cut.kpx
celbind-inspect diff old.kpx cut.kpx 2>&1
echo "exit $?"
celbind-inspect diff cut.kpx old.kpx 2>&1
echo "exit $?"
celbind-inspect diff old.kpx 2>&1
echo "exit $?"
exit $rc
