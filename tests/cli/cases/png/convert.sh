# PNG sprites of several kinds stored as the PCX they convert to: the
# conversion line at quiet level 0 (before the crop's), the converted
# sizes, and a later sprite linked by name to a PNG file taking its crop
# shift and saving the stored length of its converted data. A 0-byte file
# has no signature and is stored as today.
celbind-mkpcx a.png 20x10 --png indexed4 --border 2 --seed 3 --palette-seed 4
celbind-mkpcx b.png 16x8 --png rgba --box 3,1,5,6 --seed 5
celbind-mkpcx c.png 5x5 --png grey1 --seed 6
: > empty.png
celbind -c <<'ANSWERS'
out.kpx
a.png
1
0
10
10
b.png
1
1
0
0
c.png
2
0
0
0
a.png
3
0
10
10

ANSWERS
rc=$?
show_archive out.kpx
# Without -c the whole image is stored; the 0-byte file stays 0 bytes.
celbind -q <<'ANSWERS'
out2.kpx
a.png
1
0
10
10
empty.png
1
1
0
0

ANSWERS
rc2=$?
show_archive out2.kpx
[ $rc -ne 0 ] || rc=$rc2
exit $rc
