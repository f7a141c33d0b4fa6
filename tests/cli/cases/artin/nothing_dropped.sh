# Nothing is passed over in silence: a file named as a frame that holds
# something else is refused by unify and new with its name and what it is;
# new warns of the copies file managers make, and of actions whose names
# differ only in case (two groups where one was likely meant); 16 bits a channel is read,
# each sample rounded to 8 bits as another program rounds it; slice
# refuses data made for another sheet and reads the packers' per-frame
# pivots into axes.csv.
mkdir walk
for n in 1 2; do celbind-mkpcx walk/walk-$n.png 8x8 --png rgba --seed $n >/dev/null; done
convert -size 8x8 xc:'#336699' jpg:walk/walk-3.png
printf 'not a picture\n' >walk/walk-4.pcx
echo "== unify and new refuse what is not what its name says"
celbind-script unify walk out 2>&1
echo "status $?"
celbind-script new walk 2>&1 >/dev/null
echo "status $?"

echo "== new warns of a file manager's copies"
rm walk/walk-3.png walk/walk-4.pcx
for name in 'walk-2 (1).png' 'walk-1 copy.png' 'walk-1 - Copy (2).png' 'Copy of walk-2.png' 'walk-2 (another copy).png'; do
  cp walk/walk-2.png "walk/$name"
done
celbind-script new walk 2>&1 >answers.txt | LC_ALL=C sort
echo "status ${PIPESTATUS[0]}"
grep -c 'looks like a file manager' answers.txt

echo "== new warns of actions told apart by case alone"
rm walk/*\ *
cp walk/walk-2.png walk/Walk-3.png
cp walk/walk-2.png walk/WALK-4.png
celbind-script new walk 2>&1 >/dev/null
echo "status $?"

echo "== 16 bits a channel, rounded to the nearest 8-bit value"
# 0.45 rounds up (114.75), 65280 down (254.0, where its high byte is 255).
convert -size 6x1 xc: -depth 16 -fx 'i==2?0.45:i==3?65280/65535:i==4?0.5:0.2' -alpha set -channel A -fx 'i<2?0:1' +channel PNG64:deep.png
celbind-script unify deep.png out-deep
# The other program's 16-bit samples, each rounded to 8 bits; transparent black.
convert deep.png -depth 16 txt:- | sed -n 's/^[0-9]*,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p' |
  awk '{ if ($4 < 32768) print "0 0 0"; else printf "%d %d %d\n", int($1 * 255 / 65535 + 0.5), int($2 * 255 / 65535 + 0.5), int($3 * 255 / 65535 + 0.5) }' >want
convert out-deep/deep.pcx -depth 8 txt:- | sed -n 's/^[0-9]*,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' >got
cmp -s want got && echo "deep: the samples another program reads, rounded to 8 bits: $(tr '\n' ' ' <got)" || echo "deep: DIFFERENT"

echo "== slice: data made for another sheet, and the packers' pivots"
convert -size 20x10 xc:none -fill '#ff0000' -draw 'rectangle 0,0 9,9' -fill '#0000ff' -draw 'rectangle 10,0 19,9' PNG32:sheet.png
data() {  # META: frames with pivots, then META
  printf '{"frames":[{"filename":"walk_0","frame":{"x":0,"y":0,"w":10,"h":10},"pivot":{"x":0.5,"y":1}},'
  printf '{"filename":"walk_1","frame":{"x":10,"y":0,"w":10,"h":10},"pivot":{"x":0.25,"y":0.95}}],"meta":%s}' "$1"
}
data '{"image":"sheet.png","size":{"w":12,"h":10}}' >small.json
celbind-script slice sheet.png --data small.json out-small 2>&1
echo "status $?"
data '{"image":"other/knight.png","size":{"w":20,"h":10}}' >other.json
celbind-script slice sheet.png --data other.json out-other 2>&1
echo "status $?"
data '{"image":"sprites/sheet.png","size":{"w":20,"h":10}}' >good.json
celbind-script slice sheet.png --data good.json out-good
cat out-good/axes.csv
printf '{"frames":[{"filename":"a","frame":{"x":0,"y":0,"w":10,"h":10},"pivot":{"x":"half","y":1}}]}' >bad.json
celbind-script slice sheet.png --data bad.json out-bad 2>&1
printf '{"frames":[{"filename":"a","frame":{"x":0,"y":0,"w":10,"h":10},"pivot":{"x":1e9,"y":1}}]}' >far.json
celbind-script slice sheet.png --data far.json out-bad 2>&1
rc=$?
echo "status $rc"
exit $rc
