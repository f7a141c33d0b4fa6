# Menu answers: only the first character counts ("2x" chooses 2), one that
# begins with a blank is passed over even before a digit, empty lines and
# comments are passed over without showing the menu again. The menu may be
# opened several times and the last choice stands; text after '#' is ignored.
celbind <<'ANSWERS'
#shared please
;
 1

1rest
 2
;2
2x
#again
1
3
 1
1
out.kpx

ANSWERS
rc=$?
hex out.kpx 32 1
echo "== second run: Individual first, Shared last, at -s"
celbind -s <<'ANSWERS'
#
1
1
#
1
2
out.kpx
ANSWERS
rc=$?
hex out.kpx 32 1
exit $rc
