# A graphic file longer than 2^31 - 1 bytes cannot have its full length in
# the 32-bit dataLength, even when its palette is left out and the stored
# bytes would fit: the error line, status 1, before the file is read. The
# big file is sparse (2 GiB + 100 bytes) and never read.
printf 'abc' > a.bin
truncate -s $((2147483648 + 100)) big.bin || exit 99
run() {
  echo "== $1"
  shift
  celbind -q "$@"
  rc=$?
  echo "== status $rc, length $(wc -c < out.kpx), nonzero bytes in 0..511: $(nonzero out.kpx 0 512)"
}
run "shared archive" <<'ANSWERS'
#
1
2
out.kpx
a.bin
0
0
0
0
big.bin
0
1
0
0
ANSWERS
run "previous sprite's palette from the menu" <<'ANSWERS'
out.kpx
a.bin
0
0
0
0
#
1
2
big.bin
0
1
0
0
ANSWERS
run "-p" -p <<'ANSWERS'
out.kpx
a.bin
0
0
0
0
big.bin
0
1
0
0
ANSWERS
rm -f big.bin
exit $rc
