# A sheet exported with its JSON (durations, tags with their directions)
# through the README's commands: slice writes the tags' names as a groups
# file and the durations as a timing file, unify carries both over, new
# numbers the groups by them, and the archive's page and GIF play at the
# drawn times, under the action names, with no file written by hand. The
# GIF is read back with the GIF library's decoder, frame by frame: each
# frame's delay in hundredths, rounded on the running total so that a loop
# lasts its time, and a digest of what it shows (equal pictures, equal
# digests: the walk goes back and forth, the run backwards).
colours='#aa0000 #00aa00 #0000aa #aaaa00 #00aaaa #aa00aa #777777'
draw=()
x=0
for c in $colours; do draw+=(-fill "$c" -draw "rectangle $((x + 1)),1 $((x + 6)),6"); x=$((x + 8)); done
convert -size 56x8 xc:none +antialias "${draw[@]}" -define png:color-type=6 hero.png
f() { echo "{\"filename\": \"hero $1.aseprite\", \"frame\": {\"x\":$(($1 * 8)),\"y\":0,\"w\":8,\"h\":8}, \"rotated\": false, \"trimmed\": false, \"spriteSourceSize\": {\"x\":0,\"y\":0,\"w\":8,\"h\":8}, \"sourceSize\": {\"w\":8,\"h\":8}, \"duration\": $2}"; }
cat >hero.json <<JSON
{"frames": [$(f 0 105), $(f 1 85), $(f 2 125), $(f 3 95), $(f 4 50), $(f 5 50), $(f 6 33)],
 "meta": {"frameTags": [{"name": "walk", "from": 0, "to": 3, "direction": "pingpong"},
                        {"name": "run d2", "from": 4, "to": 5, "direction": "reverse"}]}}
JSON
celbind-script slice hero.png --data hero.json hero-frames
cat hero-frames/groups.txt hero-frames/timing.csv
celbind-script unify hero-frames hero-art
cat hero-art/timing.csv
celbind-script new --shared --groups hero-art/groups.txt hero-art >hero.txt
grep '^; ' hero.txt | sed -n 2,5p
celbind-script check hero.txt | tail -n 1
celbind -s <hero.txt >/dev/null
echo "build: status $?"
celbind-inspect view --groups hero-art/groups.txt --timing hero-art/timing.csv hero-art.kpx hero.html
celbind-inspect sheet --groups hero-art/groups.txt hero-art.kpx hero-sheet.png | tail -n 1
echo "== the walk, back and forth at its times"
celbind-inspect anim --groups hero-art/groups.txt --timing hero-art/timing.csv hero-art.kpx walk walk.gif
celbind-mkpcx --gif-frames walk.gif
echo "== the run, backwards, every frame at the group's time; then as it was drawn, forwards, at --delay"
celbind-inspect anim --groups hero-art/groups.txt --timing hero-art/timing.csv hero-art.kpx 'run d2' run.gif
celbind-mkpcx --gif-frames run.gif
celbind-inspect anim --delay 70 hero-art.kpx 'run d2' forward.gif 2>&1 | tail -n 1
celbind-inspect anim --groups hero-art/groups.txt --delay 70 hero-art.kpx 'run d2' forward.gif
celbind-mkpcx --gif-frames forward.gif
echo "== a frame of its own: 33 ms is 3 hundredths"
celbind-inspect anim --groups hero-art/groups.txt --timing hero-art/timing.csv hero-art.kpx hero hero.gif
celbind-mkpcx --gif-frames hero.gif | grep '^frame'
echo "== refusals: a name without its groups file, a group no file names, the groups file as the output"
celbind-inspect anim --timing hero-art/timing.csv hero-art.kpx 0 none.gif 2>&1
echo "exit $?"
celbind-inspect anim --groups hero-art/groups.txt hero-art.kpx jump none.gif 2>&1
echo "exit $?"
celbind-inspect view --force --groups hero-art/groups.txt hero-art.kpx hero-art/groups.txt 2>&1
echo "exit $?"
exists none.gif
head -n 1 hero-art/groups.txt
