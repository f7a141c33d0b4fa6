# Sheet data that cannot be trusted is refused with one line naming the
# file and the field, and nothing is written: a duration a GIF cannot hold
# and a tag's direction no player knows among them. A whole number is
# whole however it is written; only a fraction is not.
convert -size 32x16 xc:'#ff0000' -define png:color-type=6 sheet.png
frame='"frame": {"x":0,"y":0,"w":8,"h":8}'
canvas='"spriteSourceSize": {"x":0,"y":0,"w":8,"h":8}, "sourceSize": {"w":8,"h":8}'
try() {  # DATA: the data as a file of that text, sliced
  rm -rf out
  printf '%s' "$1" >data.json
  celbind-script slice sheet.png --data data.json out 2>&1
  echo "status $? ($(ls out 2>/dev/null | wc -l) files)"
}
try '{"frames": {"a": {"frame": {"x":28,"y":0,"w":8,"h":8}}}}'
try '{"frames": [{"filename": "a", "frame": {"x":0,"y":12,"w":8,"h":8}, "rotated": true}]}'
# Turned a quarter, a 9x4 frame spans 4x9 of the sheet: outside 20x5.
convert -size 20x5 xc:'#ff0000' -define png:color-type=6 wide.png
printf '%s' '{"frames": [{"filename": "a", "frame": {"x":0,"y":0,"w":9,"h":4}, "rotated": true}]}' >data.json
celbind-script slice wide.png --data data.json out 2>&1
echo "status $? ($(ls out 2>/dev/null | wc -l) files)"
try '{"frames": {"a": {'"$frame"', "trimmed": true, "spriteSourceSize": {"x":0,"y":0,"w":8,"h":8}, "sourceSize": {"w":10000,"h":10000}}}}'
try '{"frames": {"a": {"frame": {"x":0,"y":0,"w":20000,"h":8}}}}'
try '{"frames": {"a": {"frame": {"x":0,"y":0,"w":8.5,"h":8}}}}'
try '{"frames": {"a": {"frame": {"x":0,"y":0,"w":8.0,"h":8e0}}}}'
try '{"frames": {"a": {"frame": {"x":1e30,"y":0,"w":8,"h":8}}}}'
try '{"frames": {"a": {"frame": {"x":0,"y":1234567890123456789012345678901,"w":8,"h":8}}}}'
try '{"frames": {"a": {"frame": {"x":0,"y":0,"w":8,"h":-32.0}}}}'
try '{"frames": {"a": {"frame": {"x":0,"y":0,"w":"8","h":8}}}}'
try '{"frames": {"a": {"frame": {"x":-1,"y":0,"w":8,"h":8}}}}'
try '{"frames": {"a": {"frame": {"x":0,"y":0,"w":8}}}}'
try '{"frames": [{'"$frame"'}]}'
try '{"frames": {"a": {'"$frame"', "trimmed": true}}}'
try '{"frames": {"a": {'"$frame"', "rotated": 1}}}'
try '{"frames": {"a": {'"$frame"', "trimmed": true, "spriteSourceSize": {"x":4,"y":0,"w":8,"h":8}, "sourceSize": {"w":8,"h":8}}}}'
try '{"frames": {"a": {'"$frame"', '"$canvas"', "duration": 1e3}}}'
try '{"frames": {"a": {'"$frame"', '"$canvas"', "duration": 2.5e-1}}}'
try '{"frames": {"a": {'"$frame"'}}, "meta": {"frameTags": [{"name": "walk", "from": 0, "to": 1}]}}'
try '{"frames": {"a": {'"$frame"', '"$canvas"', "duration": 655351}}}'
try '{"frames": {"a": {'"$frame"'}}, "meta": {"frameTags": [{"name": "walk", "from": 0, "to": 0, "direction": "sideways"}]}}'
try '{"frames": {"a": {'"$frame"'}}, "meta": {"frameTags": [{"name": "walk", "from": 0, "to": 0, "direction": 2}]}}'
try '{"frames": {"a": {'"$frame"'}}, "meta": {"slices": [{"name": "s", "keys": [{"frame": 0, "bounds": {"x":0,"y":0,"w":4,"h":4}, "pivot": {"x":5,"y":0}}]}]}}'
try '{"frames": {"a": {'"$frame"'}, "b": {'"$frame"'}, "a ": {'"$frame"'}}}'
try '{"frames": {"a/b": {'"$frame"'}, "a_b": {'"$frame"'}}}'
# A key given twice: the hash form's frames, or anywhere else.
try '{"frames": {"a": {'"$frame"'}, "b": {'"$frame"'}, "a": {"frame": {"x":8,"y":0,"w":8,"h":8}}}}'
try '{"frames": [{"filename": "a", '"$frame"', "filename": "b"}]}'
try '{"frames": {"a": {'"$frame"'}}, "meta": {"slices": [{"name": "s", "keys": [{"frame": 0, "frame": 0}]}]}}'
# The work as a whole: 34 canvases of 32,000,000 pixels.
big="{\"frames\": [$(for i in $(seq 34); do printf '%s{"filename": "f%d", %s, "spriteSourceSize": {"x":0,"y":0,"w":8,"h":8}, "sourceSize": {"w":16000,"h":2000}}' "${comma:-}" "$i" "$frame"; comma=', '; done)]}"
try "$big"
try '{"sheet": {}}'
try '[1, 2]'
try '{"frames": {"a": '
try "$(printf '%.0s[' $(seq 40))$(printf '%.0s]' $(seq 40))"
head -c 17000000 /dev/zero | tr '\0' ' ' >big.json
celbind-script slice sheet.png --data big.json out 2>&1
echo "status $?"
celbind-script slice sheet.png out 2>&1
echo "status $?"
celbind-script slice sheet.png --grid 8x0 out 2>&1
echo "status $?"
# A grid's frames are bounded as the data's are: 65,792 cells of one pixel.
convert -size 257x256 xc:'#ff0000' -define png:color-type=6 many.png
celbind-script slice many.png --grid 1x1 out 2>&1
echo "status $? ($(ls out 2>/dev/null | wc -l) files)"
# An empty value is no value: refused as any other the option cannot take.
celbind-script slice sheet.png --grid 8x8 --count '' out 2>&1
echo "status $?"
celbind-script slice sheet.png --grid '' out 2>&1
echo "status $?"
celbind-script slice sheet.png --data '' out 2>&1
echo "status $?"
celbind-script slice data.json --grid 8x8 out 2>&1
rc=$?
echo "status $rc"
exit $rc
