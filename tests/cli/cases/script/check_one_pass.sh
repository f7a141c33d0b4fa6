# check names every slip in one pass: it goes on past each missing file as
# if the sprite's data were absent (the summary, which the run would never
# print, is left out), names every PCX image that readers of 8-bit
# archives cannot show with its kind and the command that makes it 8-bit,
# a name with a blank at an end, and a first line that is an existing frame
# (the archive's line deleted), which the run would empty.
celbind-mkpcx stand.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx true.pcx 8x8 --depth 24 >/dev/null
celbind-mkpcx planes.pcx 8x8 --kind 8x4 >/dev/null
celbind-mkpcx four.pcx 8x8 --kind 4x1 >/dev/null
celbind-mkpcx sixteen.pcx 8x8 --kind 1x4 >/dev/null
celbind-mkpcx walk.png 8x8 --png rgb >/dev/null
cat > answers.txt <<'ANSWERS'
out.kpx
stand.pcx
0
0
4
7
walk1.pcx
1
1
4
7
true.pcx
1
2
4
7
walk3.pcx
1
3
4
7
planes.pcx
1
4
4
7
 four.pcx
1
5
4
7
four.pcx
1
6
4
7
sixteen.pcx
1
7
4
7
walk.png
1
8
4
7
ANSWERS
celbind-script check answers.txt
echo "== status $?"
echo "== the archive's line deleted"
tail -n +2 answers.txt | head -n 6 > deleted.txt
celbind-script check deleted.txt
echo "== status $?"
exists stand.pcx
echo "== verify warns of the same kinds, a sound archive"
head -n 1 answers.txt > built.txt
sed -n '12,16p;22,26p;32,46p;2,6p' answers.txt >> built.txt
celbind -q < built.txt
celbind-inspect verify out.kpx
rc=$?
echo "== status $rc"
exit $rc
