# A linked sprite carries its samePalette byte (default or menu) with no
# data; it neither counts as a palette nor changes the last palette stored.
celbind-mkpcx a.pcx 4x4 --seed 1 --palette-seed 1
celbind-mkpcx b.pcx 4x4 --seed 2 --palette-seed 2
celbind-mkpcx c.pcx 4x4 --seed 3 --palette-seed 1
echo "== Individual, -p"
celbind -p -s <<'ANSWERS'
out.kpx
a.pcx
0
0
0
0
#
1
2
a.pcx
0
1
0
0
c.pcx
0
2
0
0
ANSWERS
celbind-inspect list out.kpx | sed -n '2,$p'
echo "== Shared, -f"
celbind -f -s <<'ANSWERS'
#
1
2
out.kpx
a.pcx
0
0
0
0
b.pcx
0
1
0
0
a.pcx
0
2
0
0
#
1
1
a.pcx
0
3
0
0
ANSWERS
rc=$?
show_archive out.kpx
hex out.kpx $((512 + 32 + $(wc -c < a.pcx) + 32 + $(wc -c < b.pcx) - 768 + 18)) 1
exit $rc
