# A graphic file's bytes go from the file to the archive without being read
# in the plain run; its failures keep their lines. A file cut after it was
# opened (its length was taken then) is a read error. An archive that cannot
# take the data (a file size limit reached in the middle of the copy, so
# that the system's copy stops short and the write that goes on fails) is a
# write error. Both leave the archive unfinished.
celbind-mkpcx big.pcx 300x200 --seed 3 >/dev/null
start_celbind
answer out.kpx big.pcx
wait_output "Group no:"
truncate -s 100 big.pcx
answer 0 0 0 0
finish_celbind
echo "== status $?"
echo "length: $(wc -c < out.kpx), nonzero bytes in 0..511: $(nonzero out.kpx 0 512)"

celbind-mkpcx big.pcx 300x200 --seed 3 >/dev/null
(
  trap '' XFSZ
  ulimit -f 8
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
