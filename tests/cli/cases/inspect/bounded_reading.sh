# An archive from a pipe or device is read whole, but no further than 64 MiB
# (regular files: sparse_archive.sh).
celbind-mkpcx a.pcx 8x8 >/dev/null
printf 'a.kpx\na.pcx\n0\n0\n0\n0\n' | celbind -s >/dev/null

echo "== through a pipe"
cat a.kpx | celbind-inspect verify /dev/stdin
echo "status $?"

echo "== 64 MiB from a pipe, then one byte more"
head -c 67108864 /dev/zero | celbind-inspect verify /dev/stdin | tail -n 1
head -c 67108865 /dev/zero | celbind-inspect verify /dev/stdin 2>&1
echo "status $?"
celbind-inspect list /dev/zero 2>&1
rc=$?
echo "status $rc"
exit $rc
