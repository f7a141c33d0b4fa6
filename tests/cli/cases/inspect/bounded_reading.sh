# An archive is read piece by piece from a regular file, never whole: one of
# the largest length an archive can have is verified without reading its
# data. A longer regular file is refused before anything is read; a pipe or
# device is read whole, but no further than 64 MiB.
celbind-mkpcx a.pcx 8x8 >/dev/null
printf 'a.kpx\na.pcx\n0\n0\n0\n0\n' | celbind -s >/dev/null

echo "== through a pipe"
cat a.kpx | celbind-inspect verify /dev/stdin
echo "status $?"

echo "== a sprite whose data run to 2^31 - 1 bytes (sparse)"
cp a.kpx max.kpx
# nextOffset 2147483647 and dataLength 2147483647 - 544 for sprite 0
printf '\377\377\377\177\337\375\377\177' | dd of=max.kpx bs=1 seek=512 conv=notrunc 2>/dev/null
truncate -s 2147483647 max.kpx
celbind-inspect verify max.kpx
echo "status $?"

for length in 2147483648 1T; do
  truncate -s "$length" huge.kpx
  celbind-inspect list huge.kpx 2>&1
  echo "status $?"
  rm huge.kpx
done

echo "== 64 MiB from a pipe, then one byte more"
head -c 67108864 /dev/zero | celbind-inspect verify /dev/stdin | tail -n 1
head -c 67108865 /dev/zero | celbind-inspect verify /dev/stdin 2>&1
echo "status $?"
celbind-inspect list /dev/zero 2>&1
rc=$?
echo "status $rc"
exit $rc
