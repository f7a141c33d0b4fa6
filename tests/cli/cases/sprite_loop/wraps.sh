# The 16-bit fields keep the low 16 bits of the number typed; numbers beyond
# 32 bits keep their low 32 bits first.
printf 'abc' > a.bin
celbind -q <<'ANSWERS'
out.kpx
a.bin
65541
-1
-3
65535
a.bin
4294967297
99999999999999999999
-2147483649
-70000
a.bin
32768
-32769
2147483648
-4294967296

ANSWERS
rc=$?
show_archive out.kpx
for off in 512 547 579; do hex out.kpx $((off + 8)) 8 | head -1; done
exit $rc
