# Unify refuses with every problem at once, one line each, and writes
# nothing: frames that cannot be read (each with its reason), names it must
# not write, too many colours, colours missing from a given palette, and
# option values it cannot take.
written() { if [ -e "$1" ]; then echo "$1: $(ls "$1" | tr '\n' ' ')"; else echo "$1: absent"; fi; }

echo "== frames that cannot be read, and names never written"
mkdir art out
celbind-mkpcx art/walk1.pcx 8x8 >/dev/null
celbind-mkpcx art/walk2.png 8x8 --png rgba --damage truncated >/dev/null
celbind-mkpcx art/walk3.png 8x8 --png rgb16 >/dev/null
convert -size 2x1 xc:'#ff000080' art/walk4.png
head -c 200 /dev/zero | tr '\0' '\012' >art/walk5.pcx
echo sketch >notes.txt
touch out/walk2.pcx
celbind-script unify art notes.txt missing out 2>&1
echo "status $?"
written out
celbind-script unify --force art/walk1.pcx art 2>&1
echo "status $?"

echo "== more than 255 colours: the count and the frames that bring the most"
mkdir many
celbind-mkpcx many/a.pcx 64x64 --palette-seed 1 >/dev/null
celbind-mkpcx many/b.pcx 64x64 --palette-seed 2 >/dev/null
celbind-mkpcx many/c.pcx 64x64 --palette-seed 1 --seed 3 >/dev/null
celbind-script unify many out-many 2>&1
echo "status $?"
written out-many

echo "== --palette: every colour it lacks, once, with a frame and pixel showing it"
printf 'GIMP Palette\n0 0 0\n255 0 0\n' >red.gpl
mkdir few
convert -size 3x2 xc:'#ff0000' +antialias -fill '#00ff00' -draw 'point 2,1' -type truecolor few/a.png
convert -size 3x2 xc:'#0000ff' +antialias -fill '#00ff00' -draw 'point 0,0' -type truecolor few/b.png
celbind-script unify --palette red.gpl few out-few 2>&1
echo "status $?"
celbind-script unify --palette red.txt few out-few 2>&1
echo "status $?"
written out-few

echo "== two folders' groups and timing files: merged, what they disagree on refused by its line"
mkdir left right
celbind-mkpcx left/walk1.pcx 4x4 >/dev/null
celbind-mkpcx right/run1.pcx 4x4 --seed 2 >/dev/null
printf 'walk 0\nrun 1\n' >left/groups.txt
printf 'run 1\njump 2\n' >right/groups.txt
printf 'walk1.pcx,80\nrun,*,50\n' >left/timing.csv
printf 'run1.pcx,70\nrun,*,50\n' >right/timing.csv
celbind-script unify left right out-both 2>&1
echo "status $?"
cat out-both/groups.txt out-both/timing.csv
printf 'walk 0\nrun 3\n' >right/groups.txt
printf 'run,*,60,reverse\n' >right/timing.csv
celbind-script unify left right out-disagree 2>&1
echo "status $?"
printf 'walk 0\nrun ten\n' >left/groups.txt
celbind-script unify left out-disagree 2>&1
echo "status $?"
written out-disagree

echo "== option values"
celbind-script unify --key red --alpha-threshold 0 few out-few 2>&1
echo "status $?"
celbind-script unify --key "'#FF00FF'" few out-few 2>&1
echo "status $?"
celbind-script unify --alpha-threshold 256 few out-few 2>&1
echo "status $?"
# An empty value is no value: refused as any other the option cannot take.
celbind-script unify --palette '' --key '' --alpha-threshold '' --colours '' --matte '' few out-few 2>&1
rc=$?
echo "status $rc"
written out-few
exit $rc
