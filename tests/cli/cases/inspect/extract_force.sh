# extract --force removes an existing name and creates the file anew: a hard
# or symbolic link planted under an output name never carries the write to
# the file it points to. A pipe, device or folder under an output name is
# never replaced (nor opened, so a pipe cannot block the run).
celbind-mkpcx a.pcx 8x8 >/dev/null
printf 'a.kpx\na.pcx\n0\n0\n0\n0\n' | celbind -s >/dev/null
celbind-inspect extract a.kpx out >/dev/null
echo "outside" >outside.txt

for kind in hard symbolic; do
  rm out/sprite-0000.pcx
  if [ $kind = hard ]; then ln outside.txt out/sprite-0000.pcx; else ln -s ../outside.txt out/sprite-0000.pcx; fi
  celbind-inspect extract --force a.kpx out
  echo "$kind link: status $?, outside.txt: $(cat outside.txt)"
  cmp -s a.pcx out/sprite-0000.pcx && echo "out/sprite-0000.pcx is the sprite again"
  [ -L out/sprite-0000.pcx ] && echo "still a link"
done

rm out/rebuild.txt
mkfifo out/rebuild.txt
celbind-inspect extract --force a.kpx out 2>&1
echo "pipe: status $?"
rm out/rebuild.txt
mkdir out/rebuild.txt
celbind-inspect extract --force a.kpx out 2>&1
rc=$?
echo "folder: status $rc"
exit $rc
