# The same answers and graphic files build the same archive byte for byte
# whatever the run: with the coming files prepared ahead on a second thread
# or each in its turn (CELBIND_WORK_AHEAD on / off, and as the machine
# decides), the answers piped whole or written line by line as typing
# gives them, for every set of -c, -f and -p. The checksum of each
# option set's archive is part of the expected output, so the Windows
# executables under Wine must build the very bytes the Linux ones do.
celbind-mkpcx stand.pcx 24x30 --border 3 --seed 2 >/dev/null
celbind-mkpcx walk.pcx 20x28 --border 2 --seed 3 >/dev/null
celbind-mkpcx fx.pcx 16x16 --seed 4 --palette-seed 5 >/dev/null
celbind-mkpcx rgb.pcx 6x6 --depth 24 >/dev/null
celbind-mkpcx jump.png 22x26 --border 4 --seed 6 --png indexed8 --rotate-palette 3 >/dev/null
celbind-mkpcx glow.png 12x12 --border 1 --seed 7 --png rgba >/dev/null
cp stand.pcx stand-again.pcx
cat > answers.txt <<'ANSWERS'
out.kpx
stand.pcx
0
0
12
29
walk.pcx
1
0
10
27
jump.png
1
1
11
25
stand-again.pcx
1
2
12
29
#
1
2
walk.pcx
1
3
10
27
glow.png
2
0
6
6
rgb.pcx
2
1
3
3
fx.pcx
3
0
8
8
#
2
2
stand.pcx
3
1
12
29
stand.pcx
3
2
12
29
ANSWERS
# Each line written on its own, as answers typed at a terminal arrive.
typed() {
  while IFS= read -r line; do printf '%s\n' "$line"; done < answers.txt
}
build() {  # build NAME WORK_AHEAD OPTIONS...: one run, its archive kept as NAME
  local name=$1 ahead=$2
  shift 2
  rm -f out.kpx
  if [ "$name" = typed.kpx ]; then
    typed | CELBIND_WORK_AHEAD=$ahead celbind "$@" > run.out
  else
    CELBIND_WORK_AHEAD=$ahead celbind "$@" < answers.txt > run.out
  fi
  mv out.kpx "$name"
}
rc=0
for options in "" "-c" "-f" "-p" "-c -f" "-c -p" "-f -p" "-c -f -p"; do
  # shellcheck disable=SC2086
  {
    build ahead.kpx on $options
    build in-turn.kpx off $options
    build decided.kpx "" $options
    build typed.kpx off $options
  }
  same=yes
  for other in in-turn.kpx decided.kpx typed.kpx; do
    cmp -s ahead.kpx "$other" || { same="no: $other differs"; rc=1; }
  done
  echo "[${options}] $(cksum < ahead.kpx) same every run: $same"
done
echo "-- diff agrees"
celbind-inspect diff ahead.kpx typed.kpx
echo "exit $?"
exit $rc
