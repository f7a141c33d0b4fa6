#!/usr/bin/env bash
# Animation benchmark: `celbind-inspect anim` over a group of 200 frames of
# 256 x 256 (8-bit PCX made by celbind-mkpcx --shape: a sprite's ellipse with
# some noise, one palette, stored once with -p). Prints the wall and
# processor time (best of BENCH_REPEAT), the peak memory and the GIF's size,
# against ImageMagick's `convert` making the same animation (same canvas,
# offsets, delay, disposal and loop) from the PNG files `extract --png`
# writes. Every frame has the same axis, so both make a 258 x 258 canvas
# with each frame at (1, 1).
#
#   bench/anim_bench.sh
#   BENCH_ANIM_FRAMES=400 bench/anim_bench.sh
#
# Other settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR,
# BENCH_REPEAT, BENCH_KEEP): see bench/bench_lib.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"

frames=${BENCH_ANIM_FRAMES:-200}
side=256

bench_need_time
if ! command -v convert >/dev/null; then
  echo "Installing imagemagick (the peer measurement)..." >&2
  bash "$bench_repo/scripts/apt-get-waiting.sh" update >/dev/null
  bash "$bench_repo/scripts/apt-get-waiting.sh" install -y imagemagick >/dev/null
fi
bench_build
bench_scratch
cd "$WORK"

bench_log "making $frames frames of $side x $side"
{
  echo "anim.kpx"
  for ((i = 0; i < frames; i++)); do
    name=$(printf 'f%04d.pcx' "$i")
    "$MKPCX" "$name" "${side}x${side}" --shape --border 8 --seed $((i + 1)) >/dev/null
    printf '%s\n1\n%d\n%d\n%d\n' "$name" "$i" $((side / 2)) $((side - 8))
  done
} >answers.txt
"$CELBIND" -s -p <answers.txt >build.log
"$INSPECT" extract --png anim.kpx pngs >/dev/null
echo "celbind-inspect: $INSPECT"
echo "convert: $(convert -version | head -n 1)"
echo "$frames frames of $side x $side; best of $BENCH_REPEAT runs, peak memory the largest seen."
echo

for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
  bench_log "run $((rep + 1))"
  timed /dev/null anim.log "$INSPECT" anim --force --delay 100 anim.kpx 1 celbind.gif
  best anim "$T_NS" "$RSS_KB" "$CPU_NS"
  rm -rf pngs
  timed /dev/null extract.log "$INSPECT" extract --png anim.kpx pngs
  best extract "$T_NS" "$RSS_KB" "$CPU_NS"
  timed /dev/null convert.log convert -dispose Background -delay 10 -loop 0 \
    -page "$((side + 2))x$((side + 2))+1+1" pngs/sprite-*.png convert.gif
  best convert "$T_NS" "$RSS_KB" "$CPU_NS"
done

row() { printf '%-34s %9s %9s %9s %11s\n' "$@"; }
row "" "wall ms" "CPU ms" "peak MiB" "GIF bytes"
row "celbind-inspect anim" "$(ms "${BEST_NS[anim]}")" "$(ms "${BEST_CPU[anim]}")" "$(mib "${BEST_RSS[anim]}")" \
  "$(stat -c %s celbind.gif)"
row "convert, from the extracted PNGs" "$(ms "${BEST_NS[convert]}")" "$(ms "${BEST_CPU[convert]}")" \
  "$(mib "${BEST_RSS[convert]}")" "$(stat -c %s convert.gif)"
row "(extract --png, before convert)" "$(ms "${BEST_NS[extract]}")" "$(ms "${BEST_CPU[extract]}")" \
  "$(mib "${BEST_RSS[extract]}")" "-"
echo
echo "GIF size against convert's: $(ratio "$(stat -c %s celbind.gif)" "$(stat -c %s convert.gif)")"
echo "convert takes $(ratio "${BEST_NS[convert]}" "${BEST_NS[anim]}") times anim's wall time," \
  "$(ratio "${BEST_CPU[convert]}" "${BEST_CPU[anim]}") times its processor time"
identify -format '%W x %H\n' celbind.gif | head -n 1 | sed 's/^/celbind canvas: /'
identify -format '%W x %H\n' convert.gif | head -n 1 | sed 's/^/convert canvas: /'
