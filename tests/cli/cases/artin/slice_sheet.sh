# A sheet and its data, as a packer writes them (hash form: trimmed frames,
# one turned a quarter clockwise) and as a drawing program does (array
# form: tags, a slice whose key carries a pivot). Slice cuts each frame and
# puts it back at its place on its canvas; the other program's decoder
# compares every pixel with the canvas it was made from. A grid cuts a
# sheet without data, leaving out the empty cells.
same() {  # A B: whether the two pictures hold the same pixels
  local a b
  a=$(convert "$1" -depth 8 -alpha on -background '#000000' -alpha background rgba:- | md5sum)
  b=$(convert "$2" -depth 8 -alpha on -background '#000000' -alpha background rgba:- | md5sum)
  if [ "$a" = "$b" ]; then echo "$2: same as $1"; else echo "$2: DIFFERENT from $1"; fi
}
# Three 16x12 canvases; what is drawn lies at 3,2 6x8 / 5,1 9x4 / all over.
convert -size 16x12 xc:none +antialias -fill '#ff0000' -draw 'rectangle 3,2 8,9' -fill '#00ff00' -draw 'point 4,3' \
  -define png:color-type=6 c0.png
convert -size 16x12 xc:none +antialias -fill '#0000ff' -draw 'rectangle 5,1 13,4' -fill '#ffff00' -draw 'point 5,1' \
  -fill '#00ffff' -draw 'point 13,4' -define png:color-type=6 c1.png
convert -size 16x12 xc:'#808080' +antialias -fill '#ff00ff' -draw 'point 0,0' -define png:color-type=6 c2.png
convert -size 40x20 xc:none \( c0.png -crop 6x8+3+2 +repage \) -geometry +0+0 -composite \
  \( c1.png -crop 9x4+5+1 +repage -rotate 90 \) -geometry +8+0 -composite \
  c2.png -geometry +20+0 -composite -define png:color-type=6 sheet.png
cat >hash.json <<'JSON'
{"frames": {
  "hero/idle_0.png": {"frame": {"x":0,"y":0,"w":6,"h":8}, "rotated": false, "trimmed": true,
    "spriteSourceSize": {"x":3,"y":2,"w":6,"h":8}, "sourceSize": {"w":16,"h":12}, "duration": 100},
  "hero/idle_1.png": {"frame": {"x":8,"y":0,"w":9,"h":4}, "rotated": true, "trimmed": true,
    "spriteSourceSize": {"x":5,"y":1,"w":9,"h":4}, "sourceSize": {"w":16,"h":12}},
  "hero/jump.png": {"frame": {"x":20,"y":0,"w":16,"h":12}, "rotated": false, "trimmed": false,
    "spriteSourceSize": {"x":0,"y":0,"w":16,"h":12}, "sourceSize": {"w":16,"h":12}}},
 "meta": {"image": "sheet.png", "size": {"w":40,"h":20}}}
JSON
celbind-script slice sheet.png --data hash.json hashed
echo "status $?"
ls hashed
same c0.png hashed/hero_idle_0.png
same c1.png hashed/hero_idle_1.png
same c2.png hashed/hero_jump.png

# The drawing program's array: the same frames but the rotated one, which
# it never writes; two tags and a slice with a pivot from frame 1 on (a
# later slice's pivot for the same frames gives way to it).
convert -size 40x20 xc:none \( c0.png -crop 6x8+3+2 +repage \) -geometry +0+0 -composite \
  \( c1.png -crop 9x4+5+1 +repage \) -geometry +8+0 -composite \
  c2.png -geometry +20+0 -composite -define png:color-type=6 sheet2.png
cat >array.json <<'JSON'
{ "frames": [
   {"filename": "knight 0.aseprite", "frame": {"x":0,"y":0,"w":6,"h":8}, "rotated": false, "trimmed": true,
    "spriteSourceSize": {"x":3,"y":2,"w":6,"h":8}, "sourceSize": {"w":16,"h":12}, "duration": 120},
   {"filename": "knight 1.aseprite", "frame": {"x":8,"y":0,"w":9,"h":4}, "rotated": false, "trimmed": true,
    "spriteSourceSize": {"x":5,"y":1,"w":9,"h":4}, "sourceSize": {"w":16,"h":12}, "duration": 120},
   {"filename": "knight 2.aseprite", "frame": {"x":20,"y":0,"w":16,"h":12}, "rotated": false, "trimmed": false,
    "spriteSourceSize": {"x":0,"y":0,"w":16,"h":12}, "sourceSize": {"w":16,"h":12}, "duration": 80}],
  "meta": {"frameTags": [{"name": "walk", "from": 0, "to": 1, "direction": "forward"},
                         {"name": "attack", "from": 2, "to": 2, "direction": "forward"}],
           "slices": [{"name": "feet", "color": "#0000ffff",
                       "keys": [{"frame": 1, "bounds": {"x":4,"y":8,"w":8,"h":4}, "pivot": {"x":4,"y":3}}]},
                      {"name": "hand", "keys": [{"frame": 1, "bounds": {"x":0,"y":0,"w":4,"h":4}, "pivot": {"x":1,"y":1}}]}]}}
JSON
celbind-script slice sheet2.png --data array.json arrayed
echo "status $?"
ls arrayed
cat arrayed/axes.csv
same c0.png arrayed/walk_0.png
same c1.png arrayed/walk_1.png
same c2.png arrayed/attack_0.png

# A frame placed on its canvas by spriteSourceSize alone, with no
# "trimmed" to say so: drawn at 5,6 of 16x12.
convert -size 16x12 xc:none +antialias -fill '#ff8000' -draw 'rectangle 5,6 10,9' -fill '#0080ff' -draw 'point 10,9' \
  -define png:color-type=6 c3.png
convert -size 8x8 xc:none \( c3.png -crop 6x4+5+6 +repage \) -geometry +1+2 -composite -define png:color-type=6 sheet3.png
cat >placed.json <<'JSON'
{"frames": {"placed": {"frame": {"x":1,"y":2,"w":6,"h":4}, "spriteSourceSize": {"x":5,"y":6,"w":6,"h":4},
                       "sourceSize": {"w":16,"h":12}}}}
JSON
celbind-script slice sheet3.png --data placed.json placed
same c3.png placed/placed.png

# A grid of 16x12 cells, the second row's first cell empty, a fourth
# cell past --count.
convert -size 32x24 xc:none c0.png -geometry +0+0 -composite c1.png -geometry +16+0 -composite \
  c2.png -geometry +16+12 -composite -define png:color-type=6 grid.png
celbind-script slice grid.png --grid 16x12 cells
echo "status $?"
ls cells
same c0.png cells/grid_0.png
same c1.png cells/grid_1.png
same c2.png cells/grid_2.png
celbind-script slice grid.png --grid 16x12 --count 3 --force cells 2>&1
echo "status $?"
# Cells whose only drawn pixel lies in their last row or column are cut.
convert -size 8x8 xc:none +antialias -fill '#ff0000' -draw 'point 1,3' -draw 'point 7,1' -draw 'point 7,7' \
  -define png:color-type=6 dots.png
celbind-script slice dots.png --grid 4x4 dots
for i in 0 1 2; do
  echo "dots_$i: $(convert dots/dots_$i.png -alpha extract -format '%[fx:mean*16]' info:) of 16 drawn"
done
# An indexed sheet without tRNS: index 0 is transparent, so the second
# cell, all index 0, is empty; with a tRNS that leaves index 0 opaque, it
# is a cell of that colour.
celbind-mkpcx indexed.png 32x16 --box 2,2,10,10 --png indexed8 >/dev/null
celbind-script slice indexed.png --grid 16x16 indexed-cells
ls indexed-cells
celbind-mkpcx opaque.png 32x16 --box 2,2,10,10 --png indexed8 --transparent-index 5 >/dev/null
celbind-script slice opaque.png --grid 16x16 opaque-cells
convert opaque.png -crop 16x16+16+0 +repage -define png:color-type=6 opaque-cell.png
same opaque-cell.png opaque-cells/opaque_1.png
celbind-script slice grid.png --grid 16x12 cells 2>&1
rc=$?
echo "status $rc"
exit $rc
