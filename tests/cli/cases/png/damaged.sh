# Damaged and refused PNG files end the run with one line and status 1 at
# every quiet level, without storing anything of the sprite: the archive
# keeps the placeholder and the sprite before. The files are made by the
# fixture maker: cut inside the image data, a wrong IDAT checksum, a header
# of 20000 x 20000, a pixel index past the palette, width 0, and 16 bits a
# channel.
celbind-mkpcx good.png 6x4 --png indexed4 --seed 2
celbind-mkpcx truncated.png 40x30 --png indexed8 --damage truncated
celbind-mkpcx crc.png 9x5 --png rgba --damage bad-crc
celbind-mkpcx huge.png 9x5 --png grey4 --damage huge
celbind-mkpcx index.png 9x5 --png indexed2 --damage bad-index
celbind-mkpcx zero.png 9x5 --png indexed8 --damage zero-width
celbind-mkpcx deep.png 9x5 --png rgb16
for bad in truncated crc huge index zero deep; do
  for args in "" "-q -c"; do
    echo "== $bad.png, celbind $args"
    rm -f out.kpx
    celbind $args <<ANSWERS
out.kpx
good.png
1
2
3
4
$bad.png
5
6
7
8
ANSWERS
    rc=$?
    echo "== status $rc, length $(wc -c < out.kpx), nonzero bytes in 0..511: $(nonzero out.kpx 0 512)"
  done
done
exit $rc
