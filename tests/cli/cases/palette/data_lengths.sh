# The 768-byte rule on data of 0, 500, 768, 769 and 900 bytes: without the
# previous palette all are stored whole and each counts as a palette; with it
# the stored length is the length less 768, never below 0, while dataLength
# keeps the full length.
pattern() { yes 'abcdefghijklmnopqrstuvwxyz0123456789' | tr -d '\n' | head -c "$1"; }
pattern 1000 > first.bin
for n in 0 500 768 769 900; do pattern $n > d$n.bin; done
blocks() {
  printf 'first.bin\n0\n0\n0\n0\n'
  for n in 0 500 768 769 900; do printf 'd%s.bin\n1\n%s\n0\n0\n' $n $n; done
}
echo "== Individual"
{ echo out.kpx; blocks; } | celbind -s
celbind-inspect list out.kpx | sed -n '2,$p'
echo "== Shared"
{ printf '#\n1\n2\nout.kpx\n'; blocks; } | celbind -s
rc=$?
show_archive out.kpx
hex out.kpx $((512 + 32 + 1000 + 32 * 4 + 1)) 8
exit $rc
