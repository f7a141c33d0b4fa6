# The plain run reads a large graphic file's first 64 KiB only and has the
# rest copied into the archive by the system; the failures keep their
# lines. A file cut after it was opened (its length was taken then) is a
# read error. An archive that cannot take the data (a file size limit of
# 100 KiB, reached in the middle of the copy, so that the system's copy
# stops short and the write that goes on fails) is a write error. Both
# leave the archive unfinished.
celbind-mkpcx big.pcx 1200x800 --seed 3 >/dev/null
start_celbind
answer out.kpx big.pcx
wait_output "Group no:"
truncate -s 100000 big.pcx
answer 0 0 0 0
finish_celbind
echo "== status $?"
echo "length: $(wc -c < out.kpx), nonzero bytes in 0..511: $(nonzero out.kpx 0 512)"

celbind-mkpcx big.pcx 1200x800 --seed 3 >/dev/null
(
  trap '' XFSZ
  ulimit -f 100
  celbind -q <<'ANSWERS'
out.kpx
big.pcx
0
0
0
0
ANSWERS
)
rc=$?
echo "length: $(wc -c < out.kpx), nonzero bytes in 0..511: $(nonzero out.kpx 0 512)"
exit $rc
