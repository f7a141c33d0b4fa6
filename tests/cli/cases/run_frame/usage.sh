# -h and -? print the banner and the usage text and end with status 0, also
# after -q and -s; nothing is read and no file is made.
for args in "-h" "-?" "-q -h" "-s -?" "-help more args"; do
  echo "== celbind $args"
  celbind $args <<'ANSWERS'
out.kpx
ANSWERS
  rc=$?
  echo "== status $rc"
done
ls
exit $rc
