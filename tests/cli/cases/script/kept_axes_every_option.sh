# The loop of fixing an axis and keeping the fix, under each of the eight
# option sets: the axes an archive's table gives (as celbind-inspect axes
# prints it and the viewer page saves it, counted in each sprite's stored
# image) come back exactly from both roads, axes --set on the archive and
# new --axes then a build with the same options, on frames like real art:
# drawn pixels trimmed from the edges of canvases of different sizes, a PNG
# frame, a frame drawn to its edges, a 24-bit frame (never cropped), an
# empty one, and a copy that -f links. diff shows only the axes changed.
# Then a row that cannot be applied as meant is refused with its line, and
# a plain group,image,x,y table is taken in the frames' own numbers.
mkdir frames
celbind-mkpcx frames/walk1.pcx 40x56 --box 10,8,18,48 --shape --seed 1 >/dev/null
celbind-mkpcx frames/walk2.pcx 40x56 --box 12,6,17,50 --shape --seed 2 >/dev/null
celbind-mkpcx frames/walk3.pcx 44x60 --box 5,10,30,50 --shape --seed 3 >/dev/null
celbind-mkpcx frames/walk4.png 40x56 --box 9,9,20,47 --png rgba --seed 4 >/dev/null
cp frames/walk1.pcx frames/walk5.pcx
celbind-mkpcx frames/stand.pcx 24x24 --seed 5 >/dev/null
celbind-mkpcx frames/glow.pcx 20x30 --border 3 --depth 24 --seed 6 >/dev/null
celbind-mkpcx frames/hit.pcx 16x16 --zero >/dev/null
# The 24-bit frame is warned of, each time: its warnings are not shown.
celbind-script new frames > answers.txt 2>/dev/null
# What the page does to a table: some axes moved, the others kept.
edit() {
  awk -F, 'BEGIN { OFS = "," } NR == 1 { print; next }
           { if (NR % 4 != 0) { $3 += NR % 5 - 2; $4 += NR % 3 + 1 } print }' "$1"
}
# check names one problem each time: the 24-bit frame, which readers of
# 8-bit archives cannot show.
rc=0
for opts in "" "-c" "-f" "-p" "-c -f" "-c -p" "-f -p" "-c -f -p"; do
  echo "== celbind $opts"
  rm -f frames.kpx
  # shellcheck disable=SC2086
  celbind $opts < answers.txt >/dev/null || rc=1
  mv frames.kpx built.kpx
  celbind-inspect axes built.kpx > built.csv
  edit built.csv > fixed.csv
  celbind-inspect axes --set fixed.csv --force built.kpx set.kpx
  celbind-inspect axes set.kpx | cmp -s - fixed.csv && echo "axes --set: every axis as set"
  celbind-script new --axes fixed.csv frames > again.txt 2>/dev/null
  # shellcheck disable=SC2086
  celbind-script check $opts again.txt | tail -n 1
  # shellcheck disable=SC2086
  celbind $opts < again.txt >/dev/null || rc=1
  celbind-inspect axes frames.kpx | cmp -s - fixed.csv && echo "new --axes, then the build: every axis as set"
  cmp -s frames.kpx set.kpx && echo "the rebuilt archive is the one axes --set wrote, byte for byte"
  celbind-inspect diff built.kpx frames.kpx
  [ "$opts" = "-c -f -p" ] && cp fixed.csv cropped.csv
done
echo "-- under -c -f -p, the rows of the 24-bit frame, the empty one and the one drawn to its edges"
sed -n '2,4p' cropped.csv
echo "-- a frame redrawn since the build: its row is refused with its line"
celbind-mkpcx frames/walk3.pcx 44x60 --box 6,10,28,50 --shape --seed 3 >/dev/null
celbind-script new --axes cropped.csv frames 2>&1 >/dev/null | grep -v warning
echo "exit ${PIPESTATUS[0]}"
echo "-- a plain table counts in the frames' own numbers, under any options"
printf 'group,image,x,y\n3,3,22,59\n' > plain.csv
celbind-script new --axes plain.csv frames 2>/dev/null | grep -A4 'walk3.pcx'
exit $rc
