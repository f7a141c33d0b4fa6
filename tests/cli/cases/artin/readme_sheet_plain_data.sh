# The README's commands for a sheet with its JSON data, as written, on data
# that give no pivot and no duration (a packer's hash with neither, the
# frames named by their actions): every command runs, new chooses the
# axes and every frame plays for one time.
convert -size 24x8 xc:none +antialias -fill '#aa0000' -draw 'rectangle 1,1 6,6' -fill '#00aa00' -draw 'rectangle 9,2 14,7' \
  -fill '#0000aa' -draw 'rectangle 17,0 22,5' -define png:color-type=6 knight.png
f() { echo "\"$1.png\": {\"frame\": {\"x\":$2,\"y\":0,\"w\":8,\"h\":8}, \"rotated\": false, \"trimmed\": false, \"spriteSourceSize\": {\"x\":0,\"y\":0,\"w\":8,\"h\":8}, \"sourceSize\": {\"w\":8,\"h\":8}}"; }
echo "{\"frames\": {$(f walk_0 0), $(f walk_1 8), $(f attack_0 16)}, \"meta\": {\"image\": \"knight.png\", \"size\": {\"w\":24,\"h\":8}}}" >knight.json
celbind-script slice knight.png --data knight.json knight-frames
celbind-script unify knight-frames knight-art
cat knight-art/axes.csv
celbind-script new --shared --axes knight-art/axes.csv --groups knight-art/groups.txt knight-art > knight.txt
celbind-script check knight.txt && celbind < knight.txt >/dev/null
celbind-inspect view --groups knight-art/groups.txt --timing knight-art/timing.csv knight-art.kpx knight.html
celbind-inspect anim --groups knight-art/groups.txt --timing knight-art/timing.csv knight-art.kpx walk walk.gif
rc=$?
celbind-inspect axes knight-art.kpx
exit $rc
