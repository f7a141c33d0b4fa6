# -cfp counts as -c alone (only the second character of an argument counts)
# and a plain argument is ignored: the same bytes under two names are not
# linked and the equal palettes are not eliminated, but the crop line of the
# summary shows. -s keeps the crop messages out.
celbind-mkpcx a.pcx 6x5 --palette-seed 3
cp a.pcx b.pcx
celbind -cfp some.kpx -s <<'ANSWERS'
out.kpx
a.pcx
0
0
0
0
b.pcx
0
1
0
0
ANSWERS
rc=$?
celbind-inspect list out.kpx | cut -c1-100 | sed 's/ *$//'
exit $rc
