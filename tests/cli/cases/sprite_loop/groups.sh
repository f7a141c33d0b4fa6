# Groups are counted by their stored 16-bit value: 1 and 65537 are one group,
# -1 and 65535 are one group.
printf 'abc' > a.bin
celbind -s <<'ANSWERS'
out.kpx
a.bin
1
0
0
0
a.bin
65537
1
0
0
a.bin
-1
2
0
0
a.bin
65535
3
0
0
a.bin
1
3
0
0
ANSWERS
rc=$?
show_archive out.kpx
exit $rc
