# The memory estimate reads the window fields at bytes 4..11 of the stored
# data as unsigned 16-bit values: (Xmax - Xmin) * (Ymax - Ymin) + 52 per
# sprite, no +1. Above 102400 it is shown in kb (remainder dropped). Bytes
# missing from data shorter than 12 bytes count as 0; an inverted window
# (Xmax < Xmin or Ymax < Ymin) counts 0 pixels; the sum never wraps.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }
window() { # FILE XMIN YMIN XMAX YMAX: a 16-byte file with that window
  { printf 'HDR\001'; le16 $2; le16 $3; le16 $4; le16 $5; printf 'tail'; } > "$1"
}
window exact.bin 0 0 2843 36     # 2843 * 36 + 52 = 102400
window over.bin 0 0 7873 13      # 7873 * 13 + 52 = 102401
window shifted.bin 1 2 2844 38   # the same as exact.bin
window nine.bin 0 0 9 9          # a 10 x 10 image: 133
window huge.bin 0 0 65535 65535  # 65535 * 65535 + 52, past 32 bits
window upside.bin 10 0 0 5       # inverted: 0 pixels, 52
head -c 10 nine.bin > short10.bin  # Ymax missing: (9 - 0) * (0 - 0) + 52
{ printf 'HDR\001'; le16 0; le16 2; le16 5; } > short10b.bin  # Ymax missing, below Ymin 2: 52
: > empty.bin
for f in exact over shifted nine huge upside short10 short10b empty; do
  printf 'out.kpx\n%s.bin\n0\n0\n0\n0\n' $f | celbind -s | grep Estimated | sed "s/^/$f: /"
done
echo "== two sprites: 102348 + 52 and 52 make 102452 > 102400"
window part.bin 0 0 2 51174
printf 'out.kpx\npart.bin\n0\n0\n0\n0\nempty.bin\n0\n1\n0\n0\n' | celbind -s | grep Estimated
exit ${PIPESTATUS[1]}
