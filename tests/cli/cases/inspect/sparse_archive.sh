# An archive is read piece by piece from a regular file, never whole: one of
# the largest length an archive can have (sparse) is verified without reading
# its data. A longer regular file is refused before anything is read.
celbind-mkpcx a.pcx 8x8 >/dev/null
printf 'a.kpx\na.pcx\n0\n0\n0\n0\n' | celbind -s >/dev/null
cp a.kpx max.kpx
# nextOffset 2147483647 and dataLength 2147483647 - 544 for sprite 0
printf '\377\377\377\177\337\375\377\177' | dd of=max.kpx bs=1 seek=512 conv=notrunc 2>/dev/null
truncate -s 2147483647 max.kpx
celbind-inspect verify max.kpx
echo "status $?"

for length in 2147483648 1T; do
  truncate -s "$length" huge.kpx
  celbind-inspect list huge.kpx 2>&1
  rc=$?
  echo "status $rc"
  rm huge.kpx
done
exit $rc
