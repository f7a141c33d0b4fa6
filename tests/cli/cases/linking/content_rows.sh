# The content pass under -f: the same size with one differing byte is a new
# file; among several rows of one size the first equal one wins; the new
# file's data are stored from its first byte after the compare.
printf '0123456789' > r0.bin
printf 'short' > other.bin
printf '0123456780' > r1.bin
printf 'abcdefghij' > r2.bin
cp r2.bin n.bin
celbind -f <<'ANSWERS'
out.kpx
r0.bin
0
0
0
0
other.bin
0
1
0
0
r1.bin
0
2
0
0
r2.bin
0
3
0
0
n.bin
0
4
0
0
ANSWERS
rc=$?
show_archive out.kpx
tail -c +$((512 + 32 + 10 + 32 + 5 + 32 + 1)) out.kpx | head -c 10 | cmp - r1.bin && echo "r1.bin stored whole"
exit $rc
