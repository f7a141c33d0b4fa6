# celbind-inspect axes: every sprite's axis as group,image,x,y rows, and
# axes --set: a copy with the rows' axes, differing from the archive only
# in those subheaders' axis fields (bytes 8 to 11); the round trip through
# the printed table; refusals with the row's line (among them a row
# counted in an image of another size than the sprite's); hostile tables;
# the shared output checks.
celbind-mkpcx a.pcx 8x6 --seed 2 >/dev/null
celbind-mkpcx b.pcx 5x4 --seed 3 >/dev/null
celbind -s <<'ANSWERS' >/dev/null
out.kpx
a.pcx
3
0
4
5
b.pcx
3
1
-2
7
a.pcx
4
0
0
0
b.pcx
4
0
1
1
ANSWERS
rc=$?
celbind-inspect axes out.kpx
echo "exit $?"
echo "-- set two axes: only bytes 8 to 11 of their subheaders differ"
printf 'group,image,x,y\n3,0,-300,12\n3,1,-2,7\n' > fix.csv
celbind-inspect axes --set fix.csv out.kpx fixed.kpx
echo "exit $?"
cmp -l out.kpx fixed.kpx
celbind-inspect axes fixed.kpx
celbind-inspect verify fixed.kpx >/dev/null && echo "fixed.kpx: sound"
echo "-- the round trip: the printed table set on the original gives the same bytes"
celbind-inspect axes fixed.kpx | sed '/^4,0/d' > printed.csv
celbind-inspect axes --set printed.csv out.kpx again.kpx
cmp fixed.kpx again.kpx && echo "again.kpx equals fixed.kpx"
echo "-- a byte order mark, CR LF, spaces and blank lines"
printf '\357\273\277group,image,x,y\r\n\r\n 3 , 1 , 40 , -40 \r\n' > crlf.csv
celbind-inspect axes --set crlf.csv out.kpx crlf.kpx
echo "exit $?"
celbind-inspect axes crlf.kpx | sed -n 3p
echo "-- refusals: each names the line; nothing is written"
printf '3,0,1,1\n9,0,1,1\n' > none.csv
printf '4,0,1,1\n' > shared.csv
printf '3,0,1,1\n3,0,2,2\n' > twice.csv
printf '3,0,99999999999999999999999999,1\n' > huge.csv
printf '3,0,32768,1\n' > wide.csv
printf '3,0,1\n' > short.csv
printf '3,0,1,1\n3,1,,1\n' > empty.csv
printf '3,0,0x10,1\n' > hex.csv
printf 'group,image,x,y,width,height\n3,1,1,1,5,4\n3,0,1,1,6,8\n' > size.csv
printf '3,0,1,1,8,\n' > side.csv
for table in none shared twice huge wide short empty hex size side; do
  celbind-inspect axes --set $table.csv out.kpx $table.kpx 2>&1
  echo "exit $?"
  exists $table.kpx
done
echo "-- the output checks: never the archive, never the table, never through a link"
celbind-inspect axes --set fix.csv --force out.kpx out.kpx 2>&1
echo "exit $?"
celbind-inspect axes --set fix.csv --force out.kpx fix.csv 2>&1
echo "exit $?"
celbind-inspect axes --set fix.csv out.kpx fixed.kpx 2>&1
echo "exit $?"
printf 'keep me' > victim.txt
ln -s victim.txt link.kpx
celbind-inspect axes --set fix.csv --force out.kpx link.kpx
cat victim.txt; echo
[ -L link.kpx ] && echo "link.kpx: still a link" || echo "link.kpx: a file of its own"
cmp fixed.kpx link.kpx && echo "link.kpx equals fixed.kpx"
mkdir folder
celbind-inspect axes --set folder out.kpx f.kpx 2>&1
echo "exit $?"
celbind-inspect axes --set missing.csv out.kpx m.kpx 2>&1
echo "exit $?"
echo "-- bad usage"
celbind-inspect axes out.kpx extra.kpx 2>&1
echo "exit $?"
celbind-inspect axes --set fix.csv out.kpx 2>&1
echo "exit $?"
exit $rc
