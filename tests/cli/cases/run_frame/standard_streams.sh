# Failing standard streams. A read error on standard input (here a folder
# given as the input) is no end of the answers: the error line, status 1,
# no archive. A failed write of standard output (a device that is always
# full): the archive is still finished, then one line on standard error and
# status 1, at every quiet level and after the usage text too.
echo "== standard input is a folder"
mkdir folder
celbind < folder
echo "== status $?"
ls
printf 'abc' > a.bin
for args in "" "-q" "-s" "-h"; do
  echo "== celbind $args > /dev/full"
  rm -f out.kpx
  celbind $args > /dev/full 2> err.txt <<'ANSWERS'
out.kpx
a.bin
0
0
0
0
ANSWERS
  rc=$?
  cat err.txt
  echo "== status $rc"
  [ -e out.kpx ] && hex out.kpx 0 24 && echo "length $(wc -c < out.kpx)"
done
exit $rc
