# No sprites: zero counts, the palette type chosen, 512 bytes in all, memory
# in the bytes form; -c adds the cropping line (bytes form, 0); -q prints no
# summary, -s prints it alone.
for args in "" "-c" "-q" "-s -c"; do
  echo "== celbind $args"
  printf 'out.kpx\n\n' | celbind $args
  rc=$?
  echo "== status $rc, $(wc -c < out.kpx) bytes"
done
exit $rc
