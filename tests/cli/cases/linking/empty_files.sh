# Two empty files under -f: the second is linked to the first, saving 0.
: > e1.bin
: > e2.bin
celbind -f <<'ANSWERS'
out.kpx
e1.bin
0
0
0
0
e2.bin
0
1
0
0
ANSWERS
rc=$?
show_archive out.kpx
hex out.kpx 512 32
hex out.kpx 544 32
exit $rc
