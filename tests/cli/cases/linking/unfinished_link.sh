# A block that ends with the input after its link message leaves no trace:
# nothing saved, no sprite, no group; a new file under -f adds no row either
# (checked by the summary's unique images).
printf 'abc' > a.bin
printf 'xyz' > b.bin
printf 'out.kpx\na.bin\n0\n0\n0\n0\na.bin\n5\n1\n' | celbind
echo "== status $?"
celbind-inspect list out.kpx | sed -n '2p;$p'
printf 'out.kpx\na.bin\n0\n0\n0\n0\nb.bin\n5\n1\n7\n' | celbind -f -s
rc=$?
celbind-inspect list out.kpx | sed -n '2p;$p'
exit $rc
