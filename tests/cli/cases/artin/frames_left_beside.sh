# A run with --force over an earlier output replaces the files it writes;
# frames of the earlier run it does not write again (an action removed
# since, a sheet with fewer frames) stay, and a build of the folder would
# take them with the new ones, on the old palette. The run names them, by
# warning, and leaves them. An output folder with only the run's own
# frames is warned of nothing.
echo "== unify"
mkdir art
for i in 1 2 3; do celbind-mkpcx art/walk$i.pcx 16x16 --palette-seed $i >/dev/null; done
celbind-mkpcx art/hit1.pcx 16x16 --palette-seed 4 >/dev/null
celbind-script unify art out 2>&1
rm art/walk3.pcx art/hit1.pcx
celbind-script unify --force art out 2>&1
echo "status $?"
ls out
rm out/hit1.pcx out/walk3.pcx
celbind-script unify --force art out 2>&1

echo "== slice"
convert -size 32x8 xc:red -define png:color-type=6 sheet.png
f() { echo "{\"filename\": \"$1\", \"frame\": {\"x\":$2,\"y\":0,\"w\":8,\"h\":8}}"; }
echo "{\"frames\": [$(f a 0), $(f b 8), $(f c 16), $(f d 24)]}" >four.json
echo "{\"frames\": [$(f a 0), $(f b 8)]}" >two.json
celbind-script slice sheet.png --data four.json cut 2>&1
celbind-script slice sheet.png --data two.json --force cut 2>&1
rc=$?
echo "status $rc"
ls cut
exit $rc
