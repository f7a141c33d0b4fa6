#!/usr/bin/env bash
# The speed goals in one run: each figure as a ratio against its peer
# measured in the same run (each command BENCH_REPEAT times, interleaved,
# best wall time kept), with the peak memory of both. The ratio of the
# processor times (user + system, best of the runs) follows, a figure less
# disturbed by other work on the machine.
#
#   -c, real art        `celbind -s -c` against Pillow (getbbox, crop, PCX
#                       save into memory, one process) on the real-art set
#                       (bench/real_art.sh); then the same run held to one
#                       core (`taskset -c 0`), for the second core's share
#   -p, large files     `celbind -s -p` against `celbind -s` on GOALS_LARGE
#                       files of 800x600 (8-bit PCX, each above 64 KiB)
#   PNG conversion      `celbind -s` of the bench sprites as indexed PNG
#                       against Pillow opening each PNG and saving it as PCX
#                       into memory, one process
#   list                `celbind-inspect list` against `cat ARCHIVE`, an
#                       archive of GOALS_SPRITES bench sprites
#   -f                  `celbind -s -f` against `cat` of the same files
#                       (GNU cat through xargs), GOALS_SPRITES bench sprites
#   unify, slice        `celbind-script unify` of GOALS_ART_FRAMES RGBA frames of
#                       640x512 onto one palette, and `celbind-script slice`
#                       of the same number of frames from four sheets with
#                       JSON data, each against ImageMagick's
#                       `convert FRAMES -remap palette.png` on the frames
#   anim, GIF bytes     the GIF `celbind-inspect anim` writes against what
#                       `gifsicle -O3` makes of that same GIF (its frames
#                       exactly), on three groups: the example's walk (as
#                       scripts/run-example.sh animates it), GOALS_FRAMES
#                       frames of 256 x 256 (as bench/anim_bench.sh makes
#                       them) and the first GOALS_REAL_FRAMES images of the
#                       real-art set as one group; every frame of both GIFs
#                       is composed (Pillow) and compared with the other's,
#                       pixel for pixel
#   anim time           with GOALS_BASE_BIN_DIR (an earlier build's bin
#                       folder), anim of the 200 frames against that build's
#                       anim of the same archive
#   view page           the page `celbind-inspect view` writes over
#                       GOALS_SPRITES viewer sprites (16 to 64 pixels a
#                       side), in headless chromium: navigation start to the
#                       first painted grid, against the installed page from
#                       the same archive's choice to its grid (interleaved,
#                       best of BENCH_REPEAT)
#   page decoder        the page's PCX decoder in the page's wall time
#                       against the C++ decoder (bench/pcx_decode_times.cc),
#                       nanoseconds a pixel, on the viewer sprites and on
#                       the real-art set
#
#   bench/goals_bench.sh
#   GOALS_SPRITES=5000 GOALS_LARGE=300 bench/goals_bench.sh
#   GOALS_BASE_BIN_DIR=/tmp/base/build-release/bin bench/goals_bench.sh
#
# Other settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR,
# BENCH_REPEAT, BENCH_KEEP): see bench/bench_lib.sh; the real-art packages:
# bench/real_art.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"
source "$(dirname "$0")/real_art.sh"

sprites=${GOALS_SPRITES:-20000}
large=${GOALS_LARGE:-1000}
art_frames=${GOALS_ART_FRAMES:-300}
frames=${GOALS_FRAMES:-200}
real_frames=${GOALS_REAL_FRAMES:-100}
base_bin=${GOALS_BASE_BIN_DIR:-}

# The GIF peer: installed when missing, like the other peers.
if ! command -v gifsicle >/dev/null; then
  echo "Installing gifsicle (the peer measurement)..." >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y gifsicle >/dev/null
fi

bench_need_time
bench_need_pillow
command -v convert >/dev/null || { echo "ImageMagick's convert is needed" >&2; exit 1; }
bench_build
DECODE_TIMES=$(dirname "$CELBIND")/celbind-pcx-decode-times
INSTALLED_PAGE=$(dirname "$CELBIND")/../viewer/viewer.html
if [ ! -d "$bench_repo/tests/browser/node_modules/playwright-core" ]; then
  (cd "$bench_repo/tests/browser" && npm ci --no-audit --no-fund >&2)
fi
bench_scratch
bench_pillow_script "$WORK/pillow.py"

bench_log "real art: fetching and converting"
bench_real_art "$WORK/real"
real=$REAL_ART_COUNT
bench_log "making $sprites bench sprites (PCX and indexed PNG) and $large files of 800x600"
bench_make_sprites "$WORK/pcx" "$sprites"
"$MKPCX" --batch "$WORK/png" "$sprites" 40 160 --border 4 --png indexed8 >/dev/null
"$MKPCX" --batch "$WORK/large" "$large" 800x600 --border 4 >/dev/null
bench_log "making $art_frames RGBA frames of 640x512 and four sheets of the same number of frames"
"$MKPCX" --batch "$WORK/art" "$art_frames" 640x512 --border 8 --png rgba >/dev/null
convert "$WORK/art/s000000.png" -unique-colors "$WORK/palette.png"
mkdir -p "$WORK/sheets"
per_sheet=$(((art_frames + 3) / 4))
for sheet in 0 1 2 3; do
  "$MKPCX" "$WORK/sheets/sheet$sheet.png" "$((640 * 15))x$((512 * ((per_sheet + 14) / 15)))" --border 8 \
    --seed "$((sheet + 1))" --png rgba >/dev/null
  awk -v n="$per_sheet" -v s="$sheet" 'BEGIN {
    printf "{\"frames\": {"
    for (i = 0; i < n; i++)
      printf "%s\"f%d_%03d.png\": {\"frame\": {\"x\":%d,\"y\":%d,\"w\":640,\"h\":512}, \"rotated\": false, \"trimmed\": false, \"spriteSourceSize\": {\"x\":0,\"y\":0,\"w\":640,\"h\":512}, \"sourceSize\": {\"w\":640,\"h\":512}, \"duration\": 100}", i ? ", " : "", s, i, (i % 15) * 640, int(i / 15) * 512
    print "}}" }' >"$WORK/sheets/sheet$sheet.json"
done
slice_sheets="for s in 0 1 2 3; do \"\$0\" slice --force $WORK/sheets/sheet\$s.png --data $WORK/sheets/sheet\$s.json $WORK/sliced || exit 1; done"
smallest_large=$(find "$WORK/large" -type f -printf '%s\n' | sort -n | head -n 1)

bench_answers "$WORK/answers-real.txt" "$WORK/out.kpx" "$real"
bench_list "$WORK/list-real.txt" "$real"
bench_answers "$WORK/answers-large.txt" "$WORK/out.kpx" "$large"
bench_answers "$WORK/answers-pcx.txt" "$WORK/out.kpx" "$sprites"
bench_list "$WORK/list-pcx.txt" "$sprites"
sed 's/\.pcx$/.png/' "$WORK/answers-pcx.txt" >"$WORK/answers-png.txt"
sed 's/\.pcx$/.png/' "$WORK/list-pcx.txt" >"$WORK/list-png.txt"
(cd "$WORK/pcx" && "$CELBIND" -s <"$WORK/answers-pcx.txt" >/dev/null && mv "$WORK/out.kpx" "$WORK/list.kpx")

bench_log "anim: the example's walk, $frames frames of 256 x 256 and $real_frames real-art images as groups"
cp -r "$bench_repo/examples" "$WORK/walk"
(cd "$WORK/walk" && "$CELBIND" -c -f -p <answers.txt >/dev/null)
mkdir -p "$WORK/frames"
{
  echo "anim.kpx"
  for ((i = 0; i < frames; i++)); do
    name=$(printf 'f%04d.pcx' "$i")
    "$MKPCX" "$WORK/frames/$name" 256x256 --shape --border 8 --seed $((i + 1)) >/dev/null
    printf '%s\n1\n%d\n128\n248\n' "$name" "$i"
  done
} >"$WORK/answers-frames.txt"
(cd "$WORK/frames" && "$CELBIND" -s -p <"$WORK/answers-frames.txt" >/dev/null)
awk -v n="$real_frames" 'BEGIN { print "anim.kpx"; for (i = 0; i < n; i++) printf "s%06d.pcx\n1\n%d\n0\n0\n", i, i }' \
  >"$WORK/answers-real-anim.txt"
(cd "$WORK/real" && "$CELBIND" -s <"$WORK/answers-real-anim.txt" >/dev/null && mv anim.kpx "$WORK/real-anim.kpx")

echo "celbind: $CELBIND"
echo "Pillow: $("$PYTHON" -c 'import PIL; print(PIL.__version__)')"
echo "real art: $real images, $REAL_ART_PIXELS pixels an image on average; large files: $large," \
  "the smallest $smallest_large bytes; bench sprites: $sprites"
echo "Best of $BENCH_REPEAT runs per command, interleaved; page cache warm."
echo "machine: $(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg) before the runs"
echo

# run WHAT: one timed command of the set.
run() {
  rm -f "$WORK/out.kpx"
  case $1 in
    real_crop) cd "$WORK/real" && timed "$WORK/answers-real.txt" "$WORK/log-$1" "$CELBIND" -s -c ;;
    real_crop1) cd "$WORK/real" && timed "$WORK/answers-real.txt" "$WORK/log-$1" taskset -c 0 "$CELBIND" -s -c ;;
    real_pillow) cd "$WORK/real" && timed "$WORK/list-real.txt" "$WORK/log-$1" "$PYTHON" "$WORK/pillow.py" crop ;;
    large_plain) cd "$WORK/large" && timed "$WORK/answers-large.txt" "$WORK/log-$1" "$CELBIND" -s ;;
    large_p) cd "$WORK/large" && timed "$WORK/answers-large.txt" "$WORK/log-$1" "$CELBIND" -s -p ;;
    png) cd "$WORK/png" && timed "$WORK/answers-png.txt" "$WORK/log-$1" "$CELBIND" -s ;;
    png_pillow) cd "$WORK/png" && timed "$WORK/list-png.txt" "$WORK/log-$1" "$PYTHON" "$WORK/pillow.py" convert ;;
    list) timed /dev/null "$WORK/log-$1" "$INSPECT" list "$WORK/list.kpx" ;;
    list_cat) timed /dev/null /dev/null cat "$WORK/list.kpx" ;;
    dedup) cd "$WORK/pcx" && timed "$WORK/answers-pcx.txt" "$WORK/log-$1" "$CELBIND" -s -f ;;
    dedup_cat) cd "$WORK/pcx" && timed /dev/null "$WORK/cat.out" xargs -a "$WORK/list-pcx.txt" cat ;;
    unify) timed /dev/null "$WORK/log-$1" "$SCRIPT" unify --force "$WORK/art" "$WORK/unified" ;;
    slice) timed /dev/null "$WORK/log-$1" sh -c "$slice_sheets" "$SCRIPT" ;;
    remap) mkdir -p "$WORK/remapped" &&
      timed /dev/null /dev/null convert "$WORK/art/*.png" -remap "$WORK/palette.png" "$WORK/remapped/f%03d.pcx" ;;
    anim) timed /dev/null /dev/null "$INSPECT" anim --force --delay 100 "$WORK/frames/anim.kpx" 1 "$WORK/frames.gif" ;;
    anim_base) timed /dev/null /dev/null "$base_bin/celbind-inspect" anim --force --delay 100 "$WORK/frames/anim.kpx" 1 \
      "$WORK/frames-base.gif" ;;
  esac
  best "$1" "$T_NS" "$RSS_KB" "$CPU_NS"
}

commands=(real_crop real_crop1 real_pillow large_plain large_p png png_pillow list list_cat dedup dedup_cat
          unify slice remap anim)
if [ -n "$base_bin" ]; then commands+=(anim_base); fi
count=${#commands[@]}
for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
  bench_log "round $((rep + 1)) of $BENCH_REPEAT"
  for ((k = 0; k < count; k++)); do run "${commands[$(((rep + k) % count))]}"; done
done
bench_check_stored "$real" real_crop real_crop1
bench_check_stored "$large" large_plain large_p
bench_check_stored "$sprites" png dedup

# goal LABEL WHAT PEER TARGET
goal() {
  printf '%-38s %9s %9s %7s %8s %9s %9s %9s\n' "$1" "$(ms "${BEST_NS[$2]}")" "$(ms "${BEST_NS[$3]}")" \
    "$(ratio "${BEST_NS[$2]}" "${BEST_NS[$3]}")" "$4" "$(mib "${BEST_RSS[$2]}")" "$(mib "${BEST_RSS[$3]}")" \
    "$(ratio "${BEST_CPU[$2]}" "${BEST_CPU[$3]}")"
}
printf '%-38s %9s %9s %7s %8s %9s %9s %9s\n' "goal (ours against the peer)" "ours ms" "peer ms" ratio target \
  "ours MiB" "peer MiB" "CPU ratio"
goal "-c, real art / Pillow" real_crop real_pillow "0.80"
goal "-c, real art, one core / Pillow" real_crop1 real_pillow "-"
goal "-p / plain run, files above 64 KiB" large_p large_plain "1.05"
goal "indexed PNG conversion / Pillow" png png_pillow "0.40"
goal "celbind-inspect list / cat ARCHIVE" list list_cat "1.50"
goal "-f / cat of the same files" dedup dedup_cat "1.10"
goal "unify, $art_frames frames / convert -remap" unify remap "1.00"
goal "slice, $art_frames frames / convert -remap" slice remap "1.00"
if [ -n "$base_bin" ]; then goal "anim, $frames frames / the earlier build" anim anim_base "1.20"; fi

# The GIFs: ours (made once more here, so the walk is the committed one's
# settings) and gifsicle's -O3 of the same, every frame compared.
"$INSPECT" anim --force --scale 2 --delay 150 "$WORK/walk/example.kpx" 1 "$WORK/walk.gif" >/dev/null
"$INSPECT" anim --force "$WORK/real-anim.kpx" 1 "$WORK/real.gif" >/dev/null 2>&1
cat >"$WORK/same_frames.py" <<'PY'
import sys
from PIL import Image, ImageSequence

def shown(path):
    pictures = []
    for frame in ImageSequence.Iterator(Image.open(path)):
        rgba = frame.convert("RGBA")
        # A transparent pixel's colour is no part of the picture.
        clear = Image.new("RGBA", rgba.size, (0, 0, 0, 0))
        pictures.append(Image.composite(rgba, clear, rgba.getchannel("A")).tobytes())
    return pictures

print("yes" if shown(sys.argv[1]) == shown(sys.argv[2]) else "NO")
PY
echo
printf '%-38s %11s %11s %7s %8s %13s\n' "GIF bytes (ours against the peer)" "ours" "gifsicle" ratio target \
  "frames exact"
for gif in walk frames real; do
  gifsicle -O3 "$WORK/$gif.gif" -o "$WORK/$gif-O3.gif"
  case $gif in
    walk) label="anim, the example's walk" ;;
    frames) label="anim, $frames frames of 256 x 256" ;;
    real) label="anim, $real_frames real-art images" ;;
  esac
  ours=$(stat -c %s "$WORK/$gif.gif")
  peer=$(stat -c %s "$WORK/$gif-O3.gif")
  # Four decimals: the two sizes differ by hundredths of a percent.
  printf '%-38s %11s %11s %7s %8s %13s\n' "$label / gifsicle -O3" "$ours" "$peer" \
    "$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.4f", a / b }')" "1.0000" \
    "$("$PYTHON" "$WORK/same_frames.py" "$WORK/$gif.gif" "$WORK/$gif-O3.gif")"
done

# The viewer page: the page view writes and the installed page, and the
# page's decoder against the C++ decoder, in headless chromium.
bench_log "the viewer page: $sprites viewer sprites, and the real-art archive"
"$MKPCX" --batch "$WORK/viewer" "$sprites" 16 64 --border 2 >/dev/null
bench_answers "$WORK/answers-viewer.txt" "$WORK/viewer.kpx" "$sprites"
(cd "$WORK/viewer" && "$CELBIND" -s <"$WORK/answers-viewer.txt" >/dev/null)
(cd "$WORK/real" && "$CELBIND" -s <"$WORK/answers-real.txt" >/dev/null && mv "$WORK/out.kpx" "$WORK/real.kpx")
"$INSPECT" view "$WORK/viewer.kpx" "$WORK/viewer.html" >/dev/null
node "$bench_repo/bench/viewer_bench.mjs" --goals "$WORK/viewer.html" "$INSTALLED_PAGE" "$WORK/viewer.kpx" \
  "$WORK/real.kpx" "$BENCH_REPEAT" >"$WORK/viewer-goals.txt"
page_figure() { awk -v name="$1" '$1 == name { print $2 }' "$WORK/viewer-goals.txt"; }
cpp_ns() { "$DECODE_TIMES" "$1" "$BENCH_REPEAT" | awk '{ print $3 }'; }
cpp_viewer=$(cpp_ns "$WORK/viewer.kpx")
cpp_real=$(cpp_ns "$WORK/real.kpx")
# page_goal LABEL OURS PEER UNIT TARGET
page_goal() {
  printf '%-38s %9s %9s %7s %8s  %s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")" "$5" "$4"
}
echo
echo "The viewer page: $sprites viewer sprites ($(( $(stat -c %s "$WORK/viewer.kpx") / 1024 )) KiB archive," \
  "$(( $(stat -c %s "$WORK/viewer.html") / 1024 )) KiB page); $(/usr/bin/chromium --version 2>/dev/null | head -n 1)"
printf '%-38s %9s %9s %7s %8s  %s\n' "goal (ours against the peer)" ours peer ratio target unit
page_goal "view page grid / installed page" "$(page_figure page_grid_ms)" "$(page_figure installed_grid_ms)" \
  "ms to the first painted grid (ours under 1000)" "1.50"
page_goal "page decoder / C++, viewer sprites" "$(page_figure decoder_ns)" "$cpp_viewer" "ns a pixel" "2.00"
page_goal "page decoder / C++, real art" "$(page_figure decoder_real_ns)" "$cpp_real" "ns a pixel" "2.00"
echo "machine: $(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg) after the runs"
