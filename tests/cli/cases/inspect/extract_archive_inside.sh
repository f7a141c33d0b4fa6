# An archive kept inside DIR under a name extract writes is refused, with or
# without --force, before anything is written: replacing that name would
# destroy the archive being read. A hard link to it under such a name is
# the same file and is refused too.
celbind-mkpcx a.pcx 8x8 >/dev/null
printf 'a.kpx\na.pcx\n0\n0\n0\n0\na.pcx\n0\n1\n0\n0\n' | celbind -s >/dev/null
for name in rebuild.txt sprite-0000.pcx sprite-0000.png; do
  for png in "" --png; do
    rm -rf out && mkdir out && cp a.kpx "out/$name"
    celbind-inspect extract --force $png "out/$name" out 2>&1
    echo "$name $png: status $?, $(ls out | tr '\n' ' ')"
    cmp -s a.kpx "out/$name" && echo "  the archive is whole"
  done
done
rm -rf out && mkdir out && ln a.kpx out/sprite-0000.pcx
celbind-inspect extract --force a.kpx out 2>&1
rc=$?
echo "hard link: status $rc, $(ls out | tr '\n' ' ')"
cmp -s a.kpx out/sprite-0000.pcx && echo "  the archive is whole"
exit $rc
