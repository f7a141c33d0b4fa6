# The end of input ends the answers: after a comment line, inside a sprite
# menu, or anywhere inside a block. The unfinished sprite leaves no trace (its
# group is not counted), the archive is finished, the summary printed, and
# the status is 0.
printf 'abc' > a.bin
printf 'de' > b.bin
first='out.kpx
a.bin
1
0
0
0
'
n=0
for tail in ';comment' '#' '#
1' '#
2' 'b.bin' 'b.bin
7' 'b.bin
7
1' 'b.bin
7
1
5'; do
  n=$((n + 1))
  echo "== run $n, input ends after: $(echo "$tail" | tr '\n' '|')"
  printf '%s%s\n' "$first" "$tail" | celbind
  rc=$?
  echo "== status $rc"
  celbind-inspect list out.kpx | sed -n '2p;$p'
done
echo "== last line without a line feed completes the block"
printf '%sb.bin\n7\n1\n5\n6' "$first" | celbind -s
rc=$?
celbind-inspect list out.kpx | sed -n '2p;$p'
exit $rc
