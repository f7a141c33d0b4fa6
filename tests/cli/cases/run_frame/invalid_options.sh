# Only the second character of a dash argument counts, case-sensitively; an
# unknown one prints the banner and the error line and ends with status 1
# before anything is asked. Arguments are taken in order, so an invalid
# option before -h wins, and -h before an invalid one shows the usage.
for args in "-x" "-C" "--" "-x -h" "-q -Q" "-h -x"; do
  echo "== celbind $args"
  celbind $args <<'ANSWERS'
out.kpx
ANSWERS
  rc=$?
  echo "== status $rc"
done
ls
exit $rc
