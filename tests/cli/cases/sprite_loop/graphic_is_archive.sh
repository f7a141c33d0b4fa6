# The archive named again as a graphic file, under its own name or any
# other name that reaches it (a hard link, a symbolic link, another path):
# the error line where a missing file is reported, status 1, the sprites
# before kept. The archive already existed, so it was emptied at creation.
printf 'abc' > a.bin
for name in self.kpx ./self.kpx hard.kpx soft.kpx; do
  printf 'old contents' > self.kpx
  rm -f hard.kpx soft.kpx
  ln self.kpx hard.kpx
  ln -s self.kpx soft.kpx
  echo "== $name"
  celbind -q <<ANSWERS
self.kpx
a.bin
0
0
0
0
$name
0
1
0
0
ANSWERS
  rc=$?
  echo "== status $rc, length $(wc -c < self.kpx)"
done
exit $rc
