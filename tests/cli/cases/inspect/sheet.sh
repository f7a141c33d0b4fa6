# celbind-inspect sheet: what it says on standard output, the files it
# writes, its refusals (exit 2, one line on standard error), and an archive
# with a damaged sprite still drawn.
celbind-mkpcx a.pcx 20x12 --border 3 --seed 2 >/dev/null
celbind-mkpcx b.pcx 16x16 --seed 3 --palette-seed 5 >/dev/null
printf 'not a picture' > c.bin
celbind -s <<'ANSWERS'
out.kpx
a.pcx
0
0
10
11
b.pcx
0
1
8
15
a.pcx
0
2
10
11
c.bin
7
0
0
0
ANSWERS
rc=$?
celbind-inspect sheet out.kpx sheet.png
echo "exit $?"
exists sheet.png
head -c 8 sheet.png | od -A n -t x1
echo "-- again, without --force"
celbind-inspect sheet out.kpx sheet.png 2>&1
echo "exit $?"
echo "-- with --force and --scale 5"
celbind-inspect sheet --force --scale 5 out.kpx sheet.png
echo "exit $?"
echo "-- bad usage and unreadable files"
celbind-inspect sheet --scale 9 out.kpx x.png 2>&1
echo "exit $?"
celbind-inspect sheet missing.kpx x.png 2>&1
echo "exit $?"
exists x.png
echo "-- a damaged archive"
head -c 700 out.kpx > cut.kpx
celbind-inspect sheet cut.kpx cut.png
echo "exit $?"
exit $rc
