# A write that fails in the middle of the run (here a file size limit of
# 1024 bytes, its signal ignored so that the write itself fails): the error
# line with the archive's name, status 1, no summary; the placeholder and the
# sprite before are in place.
printf 'abc' > a.bin
head -c 2000 /dev/zero > b.bin
(
  trap '' XFSZ
  ulimit -f 1
  celbind <<'ANSWERS'
out.kpx
a.bin
0
0
0
0
b.bin
0
1
0
0
ANSWERS
)
rc=$?
echo "nonzero bytes in 0..511: $(nonzero out.kpx 0 512)"
hex out.kpx 512 35
exit $rc
