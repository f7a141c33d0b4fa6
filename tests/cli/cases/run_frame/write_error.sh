# A write to the archive fails: a device that is always full.
[ -w /dev/full ] || { echo "no /dev/full"; exit 99; }
celbind <<'ANSWERS'
/dev/full

ANSWERS
rc=$?
echo "== status $rc"
celbind -s <<'ANSWERS'
/dev/full

ANSWERS
rc=$?
exit $rc
