#!/usr/bin/env bash
# Contact sheet benchmark: `celbind-inspect sheet` over the archives of N
# bench sprites (8-bit PCX, 40x40 to 160x160, 8 images per group, about 250
# groups, as bench/run_bench.sh builds them), at the default scale. Prints,
# per archive: the wall time (best of BENCH_REPEAT), the sheet's size in
# megapixels, milliseconds per megapixel (wall and processor time), the
# share of the processor time spent in PNG encoding (the command's own
# count, CELBIND_SHEET_TIMES=1) and the peak memory. On a machine shared
# with other work the processor times are the steadier figures. The peak must not grow with the archive: the sheet is drawn one
# band of cells at a time and encoded row by row.
#
#   bench/sheet_bench.sh                      # N = 2000 and 20000
#   BENCH_SHEET_SIZES="2000" bench/sheet_bench.sh
#
# Other settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR,
# BENCH_REPEAT, BENCH_KEEP): see bench/bench_lib.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"

read -r -a sizes <<<"${BENCH_SHEET_SIZES:-2000 20000}"
largest=$(bench_largest "${sizes[@]}")

bench_need_time
bench_build
if [ -z "${BENCH_BIN_DIR:-}" ]; then
  cmake --build "${BENCH_BUILD_DIR:-$bench_repo/build-release}" -j "$(nproc)" --target celbind-inspect >/dev/null
fi
INSPECT=$(dirname "$CELBIND")/celbind-inspect
bench_scratch

data=$WORK/data
bench_log "generating $largest sprite files"
bench_make_sprites "$data" "$largest"
cd "$data"
echo "celbind-inspect: $INSPECT"
echo "Best of $BENCH_REPEAT runs per archive; peak memory the largest seen."
echo

declare -A PIXELS=() ENCODE_MS=() DRAW_MS=() SCALE=() PARTS=() ARCHIVE_MIB=()
for n in "${sizes[@]}"; do
  bench_log "building the archive of $n sprites"
  bench_answers "$WORK/answers-$n.txt" "$WORK/bench-$n.kpx" "$n"
  "$CELBIND" -s <"$WORK/answers-$n.txt" >"$WORK/build-$n.log"
  ARCHIVE_MIB[$n]=$(mib $(($(stat -c %s "$WORK/bench-$n.kpx") / 1024)))
  for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
    bench_log "sheet of $n sprites, run $((rep + 1))"
    rm -f "$WORK"/sheet-"$n"*.png
    CELBIND_SHEET_TIMES=1 timed /dev/null "$WORK/sheet-$n.log" \
      "$INSPECT" sheet "$WORK/bench-$n.kpx" "$WORK/sheet-$n.png" 2>"$WORK/times-$n"
    if [ -z "${BEST_CPU[sheet-$n]:-}" ] || [ "$CPU_NS" -lt "${BEST_CPU[sheet-$n]}" ]; then
      DRAW_MS[$n]=$(sed -n 's/.*drawing \([0-9]*\) ms.*/\1/p' "$WORK/times-$n")
      ENCODE_MS[$n]=$(sed -n 's/.*PNG encoding \([0-9]*\) ms.*/\1/p' "$WORK/times-$n")
    fi
    best "sheet-$n" "$T_NS" "$RSS_KB" "$CPU_NS"
  done
  PIXELS[$n]=$(awk '/^wrote / { gsub(/[()]/, ""); total += $3 * $5 } END { print total }' "$WORK/sheet-$n.log")
  PARTS[$n]=$(grep -c '^wrote ' "$WORK/sheet-$n.log")
  SCALE[$n]=$(sed -n 's/.* at scale \([0-9]*\)$/\1/p' "$WORK/sheet-$n.log")
  rm -f "$WORK"/sheet-"$n"*.png
done

row() { printf '%7s %8s %6s %6s %9s | %9s %8s | %8s %8s | %9s | %8s\n' "$@"; }
row "sprites" "archive" "scale" "files" "sheet" "wall ms" "CPU ms" "wall ms" "CPU ms" "PNG share" "peak"
row "" "MiB" "" "" "MP" "" "" "per MP" "per MP" "of CPU" "MiB"
for n in "${sizes[@]}"; do
  mp=$(awk -v p="${PIXELS[$n]}" 'BEGIN { printf "%.1f", p / 1e6 }')
  per_mp=$(awk -v t="${BEST_NS[sheet-$n]}" -v p="${PIXELS[$n]}" 'BEGIN { printf "%.1f", t / 1e6 / (p / 1e6) }')
  cpu_per_mp=$(awk -v t="${BEST_CPU[sheet-$n]}" -v p="${PIXELS[$n]}" 'BEGIN { printf "%.1f", t / 1e6 / (p / 1e6) }')
  share=$(awk -v e="${ENCODE_MS[$n]}" -v t="${BEST_CPU[sheet-$n]}" 'BEGIN { printf "%.0f%%", 100 * e / (t / 1e6) }')
  row "$n" "${ARCHIVE_MIB[$n]}" "${SCALE[$n]}" "${PARTS[$n]}" "$mp" "$(ms "${BEST_NS[sheet-$n]}")" \
    "$(ms "${BEST_CPU[sheet-$n]}")" "$per_mp" "$cpu_per_mp" "$share" "$(mib "${BEST_RSS[sheet-$n]}")"
done
if [ "${#sizes[@]}" -gt 1 ]; then
  first=${sizes[0]}
  echo
  echo "peak memory, $largest against $first sprites: $(ratio "${BEST_RSS[sheet-$largest]}" "${BEST_RSS[sheet-$first]}") x" \
    "(the archive: $(ratio "${ARCHIVE_MIB[$largest]}" "${ARCHIVE_MIB[$first]}") x)"
fi
