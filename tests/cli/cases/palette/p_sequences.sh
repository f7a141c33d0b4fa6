# With -p only the most recent stored palette is compared. P,P,Q: the second
# loses its palette. P,Q,P: nothing is dropped. P, a sprite set to use the
# previous palette, P: the middle one leaves the last palette alone, so the
# third is compared with the first and loses its palette. The line shows at
# every quiet level.
celbind-mkpcx p1.pcx 4x4 --seed 1 --palette-seed 1
celbind-mkpcx p2.pcx 5x3 --seed 2 --palette-seed 1
celbind-mkpcx q1.pcx 4x4 --seed 3 --palette-seed 2
echo "== P,P,Q"
celbind -p <<'ANSWERS'
out.kpx
p1.pcx
0
0
0
0
p2.pcx
0
1
0
0
q1.pcx
0
2
0
0
ANSWERS
celbind-inspect list out.kpx | sed -n '2,$p'
echo "== P,Q,P at -s"
celbind -p -s <<'ANSWERS'
out.kpx
p1.pcx
0
0
0
0
q1.pcx
0
1
0
0
p2.pcx
0
2
0
0
ANSWERS
celbind-inspect list out.kpx | sed -n '2,$p'
echo "== P, use previous, P at -q"
celbind -p -q <<'ANSWERS'
out.kpx
p1.pcx
0
0
0
0
#
1
2
q1.pcx
0
1
0
0
p2.pcx
0
2
0
0
ANSWERS
rc=$?
celbind-inspect list out.kpx | sed -n '2,$p'
tail -c 1 out.kpx | od -A n -t x1
exit $rc
