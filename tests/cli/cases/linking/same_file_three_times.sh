# Every later sprite of a file links to the sprite that stored it, never to a
# linked one; so does a byte-identical copy under -f.
printf 'other' > x.bin
printf 'shared data' > a.bin
cp a.bin copy.bin
celbind -f <<'ANSWERS'
out.kpx
x.bin
0
0
0
0
a.bin
0
1
0
0
a.bin
0
2
0
0
a.bin
0
3
0
0
copy.bin
0
4
0
0
ANSWERS
rc=$?
show_archive out.kpx
hex out.kpx $((512 + 32 + 5 + 32 + 11 + 16)) 2
hex out.kpx $((512 + 32 + 5 + 32 + 11 + 32 + 16)) 2
exit $rc
