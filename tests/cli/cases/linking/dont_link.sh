# "Don't link this file" stops the name match only. With -f the same file is
# still linked, by content; without -f it is stored again as a new row, and
# a later plain answer links to the earliest row of that name.
printf 'some bytes' > a.bin
for args in "-f" ""; do
  echo "== celbind $args"
  celbind $args <<'ANSWERS'
out.kpx
a.bin
0
0
0
0
#
2
2
a.bin
0
1
0
0
a.bin
0
2
0
0
ANSWERS
  rc=$?
  show_archive out.kpx
done
exit $rc
