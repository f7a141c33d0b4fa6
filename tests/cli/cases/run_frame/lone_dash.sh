# A lone dash is an invalid option too.
celbind - <<'ANSWERS'
out.kpx
ANSWERS
rc=$?
ls
exit $rc
