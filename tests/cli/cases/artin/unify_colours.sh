# Frames of thousands of colours with soft edges come onto one palette of
# at most N colours with --colours N: one palette shared by every frame,
# transparency only at index 0 (where the source's alpha is below the
# default threshold), the entries of a --palette file kept where they are,
# and a report whose figures another program's decoder agrees with. The
# same frames give the same bytes run after run, whatever the thread
# settings of the process.
frame() {  # NAME CORNERS...: a 64x48 frame of a four-corner blend, its alpha a soft disc
  convert -size 64x48 xc: -sparse-color bilinear "$2" \
    \( -size 64x48 radial-gradient:white-black -level 0%,60% \) -alpha off -compose copy_opacity -composite \
    PNG32:"$1"
}
mkdir soft
frame soft/walk1.png '0,0 #ff2000 63,0 #2000ff 0,47 #00ff40 63,47 #ffff00'
frame soft/walk2.png '0,0 #802000 63,0 #20a0ff 0,47 #00ff80 63,47 #ff40ff'
frame soft/walk3.png '0,0 #ffffff 63,0 #000000 0,47 #808000 63,47 #0080ff'

echo "== without --colours: the count and what to do"
celbind-script unify soft out 2>&1
echo "status $?"
echo "== new on the same frames names unify as the way"
celbind-script new soft 2>&1
echo "status $?"

echo "== --colours 64"
celbind-script unify --colours 64 soft out | sed -E 's/^( +)[0-9]+\.[0-9] dB/\1D.D dB/'
echo "status ${PIPESTATUS[0]}"
palette_of() { tail -c 768 "$1" | md5sum | cut -c1-32; }
echo "palettes: $(for f in out/*.pcx; do palette_of "$f"; done | sort -u | wc -l) distinct, the .act file's $( [ "$(palette_of out/walk1.pcx)" = "$(md5sum <out/palette.act | cut -c1-32)" ] && echo same || echo DIFFERENT)"
echo "colours on the palette: $(grep -c 'Index' out/palette.gpl) lines, $(convert out/walk1.pcx out/walk2.pcx out/walk3.pcx -append -format %k info:) in the frames with index 0"

# Index 0 exactly where the source's alpha is below 128. The other
# program reads each source's alpha and each output's indices.
for n in 1 2 3; do
  convert soft/walk$n.png -alpha extract -threshold 50% -depth 8 gray:- | md5sum | cut -c1-32 >want
  # The output's index 0 made white, every other index black.
  cp out/walk$n.pcx p.pcx
  printf '\376\001\375' | dd of=p.pcx bs=1 seek=$(($(wc -c <p.pcx) - 768)) conv=notrunc 2>/dev/null
  convert p.pcx -fill white -opaque '#FE01FD' -fill black +opaque white -negate -depth 8 -colorspace gray gray:- \
    | md5sum | cut -c1-32 >got
  echo "walk$n: transparency $(cmp -s want got && echo "only at index 0, where alpha < 128" || echo DIFFERENT)"
done

# The report's PSNR, over the opaque pixels, against the other program's
# mean squared error of the same pixels (the transparent ones black on
# both sides, so they add nothing).
for n in 1 2 3; do
  convert soft/walk$n.png -channel A -threshold 50% +channel -background black -alpha remove src.png
  cp out/walk$n.pcx p.pcx
  printf '\000\000\000' | dd of=p.pcx bs=1 seek=$(($(wc -c <p.pcx) - 768)) conv=notrunc 2>/dev/null
  mse=$(compare -metric MSE src.png p.pcx null: 2>&1 | sed -E 's/.*\((.*)\)/\1/')
  opaque=$(convert soft/walk$n.png -alpha extract -threshold 50% -format '%[fx:mean*w*h]' info:)
  theirs=$(awk -v m="$mse" -v o="$opaque" 'BEGIN { printf "%.1f", 10 * log(1 / (m * 64 * 48 / o)) / log(10) }')
  ours=$(celbind-script unify --force --colours 64 soft out | sed -n "s|^ *\([0-9.]*\) dB  soft/walk$n.png|\1|p")
  awk -v a="$ours" -v b="$theirs" -v n="$n" 'BEGIN { d = a - b; if (d < 0) d = -d; print "walk" n ": PSNR " (d <= 0.1 ? "agrees with the other decoder" : "DIFFERENT: " a " and " b) }'
done

echo "== the same bytes in every run, one thread or many"
OMP_NUM_THREADS=1 celbind-script unify --colours 64 soft again1 >/dev/null
OMP_NUM_THREADS=8 celbind-script unify --colours 64 --force soft again8 >/dev/null
for f in out/*.pcx out/palette.act; do
  cmp -s "$f" "again1/${f#out/}" && cmp -s "$f" "again8/${f#out/}" && echo "${f#out/}: same" || echo "${f#out/}: DIFFERENT"
done

echo "== --palette: its entries stay where they are, the rest chosen"
printf 'GIMP Palette\n0 0 0\n255 0 0\n12 34 56\n255 255 255\n' >master.gpl
celbind-script unify --colours 32 --palette master.gpl soft out-master | head -n 1
sed -n 's/^ *\([0-9]* *[0-9]* *[0-9]*\)\tIndex \([0-3]\)$/index \2: \1/p' out-master/palette.gpl
echo "in use: $(convert out-master/walk*.pcx -append -unique-colors -depth 8 txt:- | grep -c '#')"

echo "== --dither, the matte, and what goes with what"
celbind-script unify --colours 64 --dither soft out-dither | head -n 1
cmp -s out/walk1.pcx out-dither/walk1.pcx && echo "dithered: SAME as undithered" || echo "dithered: other indices"
convert -size 2x1 xc:'#ff000080' -fill '#00ff00' -draw 'point 1,0' PNG32:half.png
celbind-script unify --matte '#0000ff' half.png out-matte
convert out-matte/half.pcx -depth 8 txt:- | sed -n 's/^\([0-9]*,0\): .*\(#[0-9A-F]\{6\}\).*/pixel \1: \2/p'
celbind-script unify --dither --matte blue --colours 1 soft out-bad 2>&1
rc=$?
echo "status $rc"
exit $rc
