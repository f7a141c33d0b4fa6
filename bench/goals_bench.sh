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
#
# Other settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR,
# BENCH_REPEAT, BENCH_KEEP): see bench/bench_lib.sh; the real-art packages:
# bench/real_art.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"
source "$(dirname "$0")/real_art.sh"

sprites=${GOALS_SPRITES:-20000}
large=${GOALS_LARGE:-1000}

bench_need_time
bench_need_pillow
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
smallest_large=$(find "$WORK/large" -type f -printf '%s\n' | sort -n | head -n 1)

bench_answers "$WORK/answers-real.txt" "$WORK/out.kpx" "$real"
bench_list "$WORK/list-real.txt" "$real"
bench_answers "$WORK/answers-large.txt" "$WORK/out.kpx" "$large"
bench_answers "$WORK/answers-pcx.txt" "$WORK/out.kpx" "$sprites"
bench_list "$WORK/list-pcx.txt" "$sprites"
sed 's/\.pcx$/.png/' "$WORK/answers-pcx.txt" >"$WORK/answers-png.txt"
sed 's/\.pcx$/.png/' "$WORK/list-pcx.txt" >"$WORK/list-png.txt"
(cd "$WORK/pcx" && "$CELBIND" -s <"$WORK/answers-pcx.txt" >/dev/null && mv "$WORK/out.kpx" "$WORK/list.kpx")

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
  esac
  best "$1" "$T_NS" "$RSS_KB" "$CPU_NS"
}

commands=(real_crop real_crop1 real_pillow large_plain large_p png png_pillow list list_cat dedup dedup_cat)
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
