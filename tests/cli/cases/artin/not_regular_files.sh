# Names that are no regular file: a named pipe, a folder, a device and a
# link to one, given to unify and slice to read, say so. Given as names to
# write, they are never replaced, and the refusal says that much with
# --force or without it (never "--force replaces it").
mkfifo pipe pipe.act pipe.json
mkdir folder
ln -s /dev/zero zero-link
celbind-mkpcx walk1.pcx 8x8 >/dev/null
convert -size 8x8 xc:'#ff0000' -define png:color-type=6 sheet.png
celbind-script unify pipe /dev/zero zero-link out 2>&1
echo "status $?"
celbind-script unify --palette pipe.act walk1.pcx out 2>&1
echo "status $?"
celbind-script slice folder --grid 4x4 out 2>&1
echo "status $?"
for data in pipe.json /dev/zero zero-link; do
  celbind-script slice sheet.png --data "$data" out 2>&1
  echo "status $?"
done
mkdir out
mkfifo out/walk1.pcx
mkdir out/palette.gpl
ln -s /dev/null out/palette.act
for force in "" --force; do
  celbind-script unify $force walk1.pcx out 2>&1
  echo "status $?"
done
mkdir cells
mkfifo cells/sheet_0.png
celbind-script slice sheet.png --grid 4x4 cells 2>&1
echo "status $?"
printf 'out.kpx\nwalk1.pcx\n0\n0\n0\n0\n' | celbind -q >/dev/null
for picture in /dev/null folder zero-link; do
  celbind-inspect sheet out.kpx "$picture" 2>&1
  echo "status $?"
done
celbind-inspect diff --picture /dev/null out.kpx out.kpx 2>&1
rc=$?
echo "status $rc"
exit $rc
