# extract --png writes 8-bit sprites as indexed PNG files and the others as
# PCX (with a note), and the rebuild script names each file as written, a
# linked sprite naming its target's file. Rebuilt from them under -c, the
# archive is the same byte for byte.
celbind-mkpcx a.png 20x10 --png indexed4 --border 2 --seed 3
celbind-mkpcx b.pcx 12x8 --box 2,2,6,4 --seed 4 --palette-seed 5
celbind-mkpcx rgb.pcx 6x4 --depth 24
celbind -q -c <<'ANSWERS'
out.kpx
a.png
1
0
10
10
b.pcx
1
1
3
4
rgb.pcx
2
0
0
0
a.png
1
2
10
10

ANSWERS
rc=$?
celbind-inspect extract --png out.kpx x
echo "== status $?"
ls x
# Each PNG's header: width, height (4 bytes each), bit depth 8, colour type 3.
for f in x/*.png; do echo "$f"; hex "$f" 16 10; done
grep -v '^;' x/rebuild.txt
(cd x && celbind -q -c < rebuild.txt > /dev/null)
cmp out.kpx x/rebuilt.kpx && echo "rebuilt archive: same bytes"
exit $rc
