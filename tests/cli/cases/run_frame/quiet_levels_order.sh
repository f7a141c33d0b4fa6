# Of -q and -s the last one given stands: -q -s shows the summary, -s -q
# shows nothing but the banner. Neither shows a prompt.
printf 'x' > a.bin
for args in "-q -s" "-s -q" "-q" "-s"; do
  echo "== celbind $args"
  celbind $args <<'ANSWERS'
out.kpx
a.bin
3
4
5
6
ANSWERS
  rc=$?
  echo "== status $rc"
done
show_archive out.kpx
exit $rc
