# unify and slice are all or nothing: a run that fails after it wrote
# frames (here the last, too large for the file size limit) leaves OUTDIR
# exactly as it found it: absent when it was new, and an earlier output,
# which --force was to replace, untouched file for file, its palette files
# with it. Nothing is left beside it either.
digests() { (cd "$1" && find . -type f | LC_ALL=C sort | xargs md5sum); }
limited() { ( trap '' XFSZ; ulimit -f 100; "$@" 2>&1 ); }

echo "== unify"
mkdir art
celbind-mkpcx art/walk1.pcx 16x16 --palette-seed 1 >/dev/null
celbind-mkpcx art/walk2.pcx 16x16 --palette-seed 2 >/dev/null
celbind-script unify art earlier
digests earlier >earlier.txt
celbind-mkpcx art/walk1.pcx 16x16 --palette-seed 3 >/dev/null
convert -size 640x512 pattern:gray50 -type palette art/walk3.pcx
limited celbind-script unify --force art earlier
echo "status $?"
digests earlier | cmp -s - earlier.txt && echo "earlier: as it was, $(ls -A earlier | wc -l) files"
limited celbind-script unify art new/below/out
echo "status $?"
ls -A

echo "== slice"
convert -size 400x400 xc: +noise Random -depth 8 -define png:color-type=6 noise.png
f() { echo "{\"filename\": \"$1\", \"frame\": {\"x\":0,\"y\":0,\"w\":$2,\"h\":$2}}"; }
echo "{\"frames\": [$(f a 8), $(f b 8), $(f c 400)]}" >noise.json
echo "{\"frames\": [$(f a 8), $(f b 8)]}" >small.json
celbind-script slice noise.png --data small.json cut
digests cut >cut.txt
limited celbind-script slice noise.png --data noise.json --force cut
echo "status $?"
digests cut | cmp -s - cut.txt && echo "cut: as it was, $(ls -A cut | wc -l) files"
limited celbind-script slice noise.png --data noise.json fresh
rc=$?
echo "status $rc"
ls -A
exit $rc
