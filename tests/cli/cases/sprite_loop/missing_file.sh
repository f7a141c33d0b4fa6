# A graphic file that cannot be opened ends the run with status 1 at every
# quiet level; the archive keeps the placeholder (no signature) and the
# sprites stored before, and nothing of the current one.
printf 'abcdefghij' > a.bin
for args in "" "-q" "-s"; do
  echo "== celbind $args"
  celbind $args <<'ANSWERS'
out.kpx
a.bin
1
2
3
4
missing.bin
5
6
7
8
ANSWERS
  rc=$?
  echo "== status $rc"
done
echo "length: $(wc -c < out.kpx)"
hex out.kpx 0 16
echo "nonzero bytes in 0..511: $(nonzero out.kpx 0 512)"
hex out.kpx 512 42
exit $rc
