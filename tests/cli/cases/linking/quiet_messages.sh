# The link messages show at quiet level 0 only; at -q and -s the sprites are
# linked just the same.
printf 'abc' > a.bin
cp a.bin b.bin
cp a.bin A.BIN
for args in "-f -q" "-f -s"; do
  echo "== celbind $args"
  celbind $args <<'ANSWERS'
out.kpx
a.bin
0
0
0
0
A.BIN
0
1
0
0
b.bin
0
2
0
0
ANSWERS
  rc=$?
  echo "== status $rc"
done
show_archive out.kpx
exit $rc
