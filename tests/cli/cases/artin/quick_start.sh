# The two ways art comes in, each in four commands: a folder of frames
# with palettes of their own (RGBA and indexed PNG, an 8-bit PCX), and a
# sheet with its JSON data (tags, a pivot). Both become shared-palette
# archives that check clean; the sheet's pivot is its frames' axis.
mkdir eagle
celbind-mkpcx eagle/hover0.png 16x20 --border 4 --png rgba --palette-seed 3 >/dev/null
celbind-mkpcx eagle/hover1.png 16x20 --border 5 --png indexed8 --palette-seed 5 >/dev/null
celbind-mkpcx eagle/dive0.pcx 16x20 --border 5 --palette-seed 7 --seed 2 >/dev/null
celbind-script unify eagle eagle-art
celbind-script new --shared eagle-art >eagle.txt
celbind-script check eagle.txt | tail -n 1
celbind -s <eagle.txt >/dev/null
echo "build: status $?"
celbind-inspect list eagle-art.kpx | tail -n +3 | cut -c1-76

echo "== a sheet and its data"
convert -size 24x8 xc:none +antialias -fill '#aa0000' -draw 'rectangle 1,1 6,6' -fill '#00aa00' -draw 'rectangle 9,2 14,7' \
  -fill '#0000aa' -draw 'rectangle 17,0 22,5' -define png:color-type=6 knight.png
f() { echo "{\"filename\": \"knight $1.ase\", \"frame\": {\"x\":$2,\"y\":0,\"w\":8,\"h\":8}, \"rotated\": false, \"trimmed\": false, \"spriteSourceSize\": {\"x\":0,\"y\":0,\"w\":8,\"h\":8}, \"sourceSize\": {\"w\":8,\"h\":8}, \"duration\": 100}"; }
cat >knight.json <<JSON
{"frames": [$(f 0 0), $(f 1 8), $(f 2 16)],
 "meta": {"frameTags": [{"name": "walk", "from": 0, "to": 1}, {"name": "attack", "from": 2, "to": 2}],
          "slices": [{"name": "feet", "keys": [{"frame": 0, "bounds": {"x":2,"y":6,"w":4,"h":2}, "pivot": {"x":2,"y":1}}]}]}}
JSON
celbind-script slice knight.png --data knight.json knight-frames
celbind-script unify knight-frames knight-art
cat knight-art/axes.csv
celbind-script new --shared --axes knight-art/axes.csv knight-art >knight.txt
celbind-script check knight.txt | tail -n 1
celbind -s <knight.txt >/dev/null
rc=$?
echo "build: status $rc"
celbind-inspect list knight-art.kpx | tail -n +3 | cut -c1-76
exit $rc
