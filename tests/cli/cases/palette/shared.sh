# A Shared archive: the first sprite keeps its palette (default 0), later
# ones default to the previous palette and lose their last 768 bytes, unless
# their menu says "Individual palette" (the menu reminds of the archive's
# type, 2). With -p such a sprite is compared with the last palette stored,
# which sprites without a palette of their own do not change.
celbind-mkpcx a.pcx 4x4 --seed 1 --palette-seed 1
celbind-mkpcx b.pcx 4x4 --seed 2 --palette-seed 2
celbind-mkpcx c.pcx 4x4 --seed 3 --palette-seed 1
celbind-mkpcx d.pcx 4x4 --seed 4 --palette-seed 3
answers() {
  cat <<'ANSWERS'
#
1
2
out.kpx
#
1
1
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
#
1
1
c.pcx
0
2
0
0
d.pcx
0
3
0
0
ANSWERS
}
answers | celbind
show_archive out.kpx
echo "== with -p"
answers | celbind -p -s
rc=$?
celbind-inspect list out.kpx | sed -n '2,$p'
exit $rc
