# A comment, a lone '#', then 2, 1, 2 and the name: the first menu passes over
# the 2 and takes the 1, the palette menu takes 2, so the archive is Shared.
celbind <<'ANSWERS'
; palette setting
#
2
1
2
out

ANSWERS
rc=$?
show_archive out
hex out 0 48
echo "nonzero bytes in 33..511: $(nonzero out 33 479)"
exit $rc
