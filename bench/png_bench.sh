#!/usr/bin/env bash
# PNG conversion benchmark: builds an archive of N bench sprites given as
# PNG files (`celbind -s`, each converted to PCX) and compares it, in the
# same run, with the same images given as PCX files (`celbind -s`, stored as
# they are, and `celbind -s -c`, the crop), and with Pillow opening each PNG
# and saving it as PCX into memory in one process (each file read once).
# The sprites are the crop benchmark's (8-bit, 40x40 to 160x160, a border
# of zero pixels), written as 8-bit indexed PNG; an RGBA set of the same
# images (index 0 transparent) measures the colour-matching path, with and
# without -c. Each command runs BENCH_REPEAT times, interleaved, best time
# kept; times are wall times of the whole process.
#
#   bench/png_bench.sh                 # N = 20000
#   BENCH_PNG_SIZE=5000 bench/png_bench.sh
#
# Other settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR,
# BENCH_REPEAT, BENCH_KEEP): see bench/bench_lib.sh; BENCH_PYTHON: the
# interpreter for the Pillow run (default /usr/bin/python3).
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"

n=${BENCH_PNG_SIZE:-20000}

bench_need_time
bench_need_pillow
bench_build
bench_scratch

bench_log "generating $n sprites as PCX, indexed PNG and RGBA PNG"
"$MKPCX" --batch "$WORK/pcx" "$n" 40 160 --border 4 >/dev/null
"$MKPCX" --batch "$WORK/png" "$n" 40 160 --border 4 --png indexed8 >/dev/null
"$MKPCX" --batch "$WORK/rgba" "$n" 40 160 --border 4 --png rgba >/dev/null
bench_answers "$WORK/answers-pcx.txt" "$WORK/out.kpx" "$n"
sed 's/\.pcx$/.png/' "$WORK/answers-pcx.txt" >"$WORK/answers-png.txt"
awk -v count="$n" 'BEGIN { for (i = 0; i < count; i++) printf "s%06d.png\n", i }' >"$WORK/list.txt"
bench_pillow_script "$WORK/pillow.py"

echo "celbind: $CELBIND"
echo "Pillow: $("$PYTHON" -c 'import PIL; print(PIL.__version__)')"
echo "$n sprites: PCX $(du -sm "$WORK/pcx" | cut -f1) MiB, indexed PNG $(du -sm "$WORK/png" | cut -f1) MiB," \
  "RGBA PNG $(du -sm "$WORK/rgba" | cut -f1) MiB on disk; best of $BENCH_REPEAT runs per command, interleaved."
echo

commands=(pcx crop png png_crop rgba rgba_crop pillow)
count=${#commands[@]}
for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
  for ((k = 0; k < count; k++)); do
    what=${commands[$(((rep + k) % count))]}
    rm -f "$WORK/out.kpx"
    case $what in
      pcx) cd "$WORK/pcx" && timed "$WORK/answers-pcx.txt" "$WORK/log-$what" "$CELBIND" -s ;;
      crop) cd "$WORK/pcx" && timed "$WORK/answers-pcx.txt" "$WORK/log-$what" "$CELBIND" -s -c ;;
      png) cd "$WORK/png" && timed "$WORK/answers-png.txt" "$WORK/log-$what" "$CELBIND" -s ;;
      png_crop) cd "$WORK/png" && timed "$WORK/answers-png.txt" "$WORK/log-$what" "$CELBIND" -s -c ;;
      rgba) cd "$WORK/rgba" && timed "$WORK/answers-png.txt" "$WORK/log-$what" "$CELBIND" -s ;;
      rgba_crop) cd "$WORK/rgba" && timed "$WORK/answers-png.txt" "$WORK/log-$what" "$CELBIND" -s -c ;;
      pillow) cd "$WORK/png" && timed "$WORK/list.txt" "$WORK/log-$what" "$PYTHON" "$WORK/pillow.py" convert ;;
    esac
    best "$what" "$T_NS" "$RSS_KB" "$CPU_NS"
  done
done
bench_check_stored "$n" pcx crop png png_crop rgba rgba_crop
rm -f "$WORK/out.kpx"

printf '%-34s %10s %10s %12s %10s\n' "run" "total ms" "CPU ms" "us / image" "peak MiB"
for what in "${commands[@]}"; do
  case $what in
    pcx) label="celbind -s, PCX files" ;;
    crop) label="celbind -s -c, PCX files (crop)" ;;
    png) label="celbind -s, indexed PNG" ;;
    png_crop) label="celbind -s -c, indexed PNG" ;;
    rgba) label="celbind -s, RGBA PNG" ;;
    rgba_crop) label="celbind -s -c, RGBA PNG" ;;
    pillow) label="Pillow open PNG + save PCX" ;;
  esac
  printf '%-34s %10s %10s %12s %10s\n' "$label" "$(ms "${BEST_NS[$what]}")" "$(ms "${BEST_CPU[$what]}")" \
    "$(per_image_us "${BEST_NS[$what]}" "$n")" "$(mib "${BEST_RSS[$what]}")"
done
echo
echo "indexed PNG / Pillow:        $(ratio "${BEST_NS[png]}" "${BEST_NS[pillow]}")   (target at most 0.5)"
echo "indexed PNG / PCX files:     $(ratio "${BEST_NS[png]}" "${BEST_NS[pcx]}")"
echo "conversion per image: $(per_image_us $((BEST_NS[png] - BEST_NS[pcx])) "$n") us," \
  "crop per image: $(per_image_us $((BEST_NS[crop] - BEST_NS[pcx])) "$n") us   (target: conversion at most the crop)"
echo "RGBA conversion per image: $(per_image_us $((BEST_NS[rgba] - BEST_NS[pcx])) "$n") us"
