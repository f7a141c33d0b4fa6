# A graphic file that would take the archive past the 2 GiB its 32-bit
# offsets reach: the error line, status 1, the sprites before kept, nothing
# of the big one written. The big file is sparse and just too large for the
# archive as it stands (547 + 32 + 2147483069 = 2^31); it is never read.
printf 'abc' > a.bin
truncate -s 2147483069 big.bin || exit 99
celbind <<'ANSWERS'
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
rc=$?
echo "length: $(wc -c < out.kpx)"
echo "nonzero bytes in 0..511: $(nonzero out.kpx 0 512)"
rm -f big.bin
exit $rc
