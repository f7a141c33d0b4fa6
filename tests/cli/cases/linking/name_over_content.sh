# With -f a name match wins over a content match: B.PCX holds a.pcx's bytes
# but is linked by name to the sprite of b.pcx, without a content compare.
printf 'first' > a.pcx
printf 'second!' > b.pcx
cp a.pcx B.PCX
celbind -f <<'ANSWERS'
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
B.PCX
0
2
0
0
ANSWERS
rc=$?
show_archive out.kpx
exit $rc
