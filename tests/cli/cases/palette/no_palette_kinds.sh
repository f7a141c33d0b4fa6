# A PCX file of any kind but 8-bit (24-bit, 4 bits in 1 plane, ...) has no
# palette at its end: it is stored whole in a shared archive and under the
# menu's "Use previous sprite's palette", keeping its samePalette byte, and
# -p never cuts it, even when its last 768 bytes equal the last ones stored.
# Other files keep the 768-byte rule.
celbind-mkpcx a.pcx 4x4 --seed 1 --palette-seed 1
celbind-mkpcx c.pcx 4x4 --seed 3 --palette-seed 1
celbind-mkpcx d.pcx 4x4 --seed 4 --palette-seed 1
celbind-mkpcx t.pcx 40x30 --depth 24
cp t.pcx t2.pcx
celbind-mkpcx n.pcx 10x4 --kind 4x1
head -c 900 /dev/zero | tr '\0' 'x' >raw.bin
echo "== shared archive"
celbind -s <<'ANSWERS'
#
1
2
out.kpx
a.pcx
0
0
0
0
t.pcx
0
1
0
0
n.pcx
0
2
0
0
c.pcx
0
3
0
0
raw.bin
0
4
0
0
ANSWERS
celbind-inspect list out.kpx | sed -n '3,$p'
celbind-inspect verify out.kpx
stored_whole out.kpx 1 t.pcx
stored_whole out.kpx 2 n.pcx
echo "== the menu's previous palette, -p"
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
t.pcx
0
1
0
0
#
1
2
n.pcx
0
2
0
0
t2.pcx
0
3
0
0
#
2
2
t2.pcx
0
4
0
0
c.pcx
0
5
0
0
d.pcx
0
6
0
0
ANSWERS
rc=$?
celbind-inspect list out.kpx | sed -n '3,$p'
celbind-inspect verify out.kpx
for sprite in 1 3 4; do stored_whole out.kpx $sprite t.pcx; done
stored_whole out.kpx 2 n.pcx
exit $rc
