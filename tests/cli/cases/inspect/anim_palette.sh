# celbind-inspect anim and palette: what they say on standard output, the
# files they write, a damaged sprite's note, and their refusals (exit 2, one
# line; standard error shown with standard output).
celbind-mkpcx w1.pcx 12x16 --border 2 --seed 2 >/dev/null
celbind-mkpcx w2.pcx 14x16 --border 2 --seed 3 >/dev/null
celbind-mkpcx fx.pcx 8x8 --seed 4 --palette-seed 6 >/dev/null
celbind-mkpcx rgb.pcx 6x6 --depth 24 >/dev/null
celbind -s -p <<'ANSWERS'
out.kpx
w1.pcx
1
0
6
15
w2.pcx
1
1
7
15
w1.pcx
1
2
6
15
rgb.pcx
1
3
3
3
fx.pcx
2
0
4
4
ANSWERS
rc=$?
echo "-- the walk, and a group in another palette"
celbind-inspect anim out.kpx 1 walk.gif 2>&1
echo "exit $?"
head -c 6 walk.gif; echo
celbind-inspect anim --images 0-1 --scale 3 --delay 250 --palette 4 out.kpx 1 swap.gif 2>&1
echo "exit $?"
echo "-- palette files"
for name in fx.act fx.pal fx.gpl; do
  celbind-inspect palette out.kpx 4 $name 2>&1
  echo "exit $?"
  exists $name
done
head -n 6 fx.gpl
head -n 4 fx.pal | od -c | head -n 2
celbind-inspect anim --force --palette fx.gpl out.kpx 1 walk.gif 2>&1
echo "exit $?"
echo "-- refusals"
celbind-inspect anim out.kpx 1 walk.gif 2>&1
echo "exit $?"
celbind-inspect anim out.kpx 5 none.gif 2>&1
echo "exit $?"
celbind-inspect anim --images 4-9 out.kpx 1 none.gif 2>&1
echo "exit $?"
head -c 500 fx.act > short.act
celbind-inspect anim --palette short.act out.kpx 1 none.gif 2>&1
echo "exit $?"
celbind-inspect palette out.kpx 3 rgb.act 2>&1
echo "exit $?"
celbind-inspect palette out.kpx 4 fx.txt 2>&1
echo "exit $?"
exists none.gif
exit $rc
