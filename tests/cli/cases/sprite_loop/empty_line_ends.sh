# An empty name ends the sprites; the lines after it are never read (the
# missing file named there is never opened).
printf 'abc' > a.bin
celbind <<'ANSWERS'
out.kpx
a.bin
0
0
0
0

missing.bin
0
0
0
0
ANSWERS
rc=$?
show_archive out.kpx
exit $rc
