# The archive cannot be created (its folder is missing): the error line at
# every quiet level, status 1, no summary.
for args in "" "-q"; do
  echo "== celbind $args"
  celbind $args <<'ANSWERS'
nodir/out.kpx
a.pcx
ANSWERS
  rc=$?
  echo "== status $rc"
done
ls
exit $rc
