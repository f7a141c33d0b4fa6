# The sprite options menus at -q and -s: no prompt and no menu text, the
# choices act as at level 0.
printf 'aaa' > a.bin
printf 'bb' > b.bin
answers() {
  cat <<'ANSWERS'
out.kpx
#
1
2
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
#
1
2
#
2
1
a.bin
0
2
0
0
b.bin
0
3
0
0
ANSWERS
}
answers | celbind -q
echo "== status $?"
show_archive out.kpx
mv out.kpx quiet.kpx
answers | celbind -s
rc=$?
echo "== status $rc"
cmp quiet.kpx out.kpx && echo "same archive at -s"
exit $rc
