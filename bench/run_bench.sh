#!/usr/bin/env bash
# Plain archive benchmark: builds an archive of N sprite files with
# `celbind -s` and compares its wall time with `cat` of the same files into
# one file, measured in the same run (each command BENCH_REPEAT times,
# interleaved, best time kept). Also prints the peak memory, the growth of
# the time with N, and the cost of -p (palette check) against the plain run.
#
#   bench/run_bench.sh                      # N = 2000, 20000, 100000
#   BENCH_SIZES="2000 20000" bench/run_bench.sh
#
# Other settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR,
# BENCH_REPEAT, BENCH_KEEP): see bench/bench_lib.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"

read -r -a sizes <<<"${BENCH_SIZES:-2000 20000 100000}"
largest=$(bench_largest "${sizes[@]}")

bench_need_time
bench_build
bench_scratch

data=$WORK/data
bench_log "generating $largest sprite files"
t0=$(date +%s%N)
bench_make_sprites "$data" "$largest"
t1=$(date +%s%N)
echo "Generated $largest sprite files in $(ms $((t1 - t0))) ms ($(du -sm "$data" | cut -f1) MiB on disk)"
echo "celbind: $CELBIND"
echo "Best of $BENCH_REPEAT runs per command, interleaved; page cache warm for every command."
echo

cd "$data"
declare -A BYTES=()
for n in "${sizes[@]}"; do
  bench_log "timing $n files"
  bench_answers "$WORK/answers-$n.txt" "$WORK/out.kpx" "$n"
  bench_list "$WORK/list-$n.txt" "$n"
  BYTES[$n]=$(xargs -a "$WORK/list-$n.txt" cat | wc -c)

  commands=(cat plain palette)
  for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
    # Rotate the order so that no command always runs first.
    for ((k = 0; k < 3; k++)); do
      what=${commands[$(((rep + k) % 3))]}
      rm -f "$WORK/out.kpx" "$WORK/cat.out"
      case $what in
        cat) timed /dev/null "$WORK/cat.out" xargs -a "$WORK/list-$n.txt" cat ;;
        plain) timed "$WORK/answers-$n.txt" "$WORK/log-plain" "$CELBIND" -s ;;
        palette) timed "$WORK/answers-$n.txt" "$WORK/log-palette" "$CELBIND" -s -p ;;
      esac
      best "$what-$n" "$T_NS" "$RSS_KB" "$CPU_NS"
    done
  done
  if ! grep -q "Total number of images:  $n\$" "$WORK/log-plain"; then
    echo "celbind did not store $n sprites:" >&2
    cat "$WORK/log-plain" >&2
    exit 1
  fi
  rm -f "$WORK/out.kpx" "$WORK/cat.out"
done

row() { printf '%7s %8s | %8s %9s %6s | %7s %7s %6s | %6s %7s | %8s\n' "$@"; }
echo "Wall time (best of $BENCH_REPEAT) and, for a figure less disturbed by other work on"
echo "the machine, CPU time (user + system, best of $BENCH_REPEAT):"
echo
row "" "data" "wall ms" "" "" "CPU ms" "" "" "-p / plain" "" "peak"
row "files" "MiB" "cat" "celbind" "x cat" "cat" "celbind" "x cat" "wall" "CPU" "MiB"
for n in "${sizes[@]}"; do
  row "$n" "$(mib $((BYTES[$n] / 1024)))" \
    "$(ms "${BEST_NS[cat-$n]}")" "$(ms "${BEST_NS[plain-$n]}")" \
    "$(ratio "${BEST_NS[plain-$n]}" "${BEST_NS[cat-$n]}")" \
    "$(ms "${BEST_CPU[cat-$n]}")" "$(ms "${BEST_CPU[plain-$n]}")" \
    "$(ratio "${BEST_CPU[plain-$n]}" "${BEST_CPU[cat-$n]}")" \
    "$(ratio "${BEST_NS[palette-$n]}" "${BEST_NS[plain-$n]}")" \
    "$(ratio "${BEST_CPU[palette-$n]}" "${BEST_CPU[plain-$n]}")" \
    "$(mib "${BEST_RSS[plain-$n]}")"
done
echo
echo "Targets: celbind at most 1.00 x cat at 20000 and 100000 files; t(100000) at most 5.5 x t(20000);"
echo "peak memory independent of N apart from the names kept; -p about 1.00 x plain."
echo "(cat here is GNU cat through xargs, which copies with copy_file_range when it can.)"
echo "(The batch shares one palette, so under -p every palette after the first is"
echo "left out: 768 bytes less written per sprite and one printed line per sprite.)"
echo
prev=""
for n in "${sizes[@]}"; do
  if [ -n "$prev" ]; then
    echo "Growth $prev -> $n files ($(ratio "$n" "$prev") x the files):" \
      "wall x $(ratio "${BEST_NS[plain-$n]}" "${BEST_NS[plain-$prev]}")," \
      "CPU x $(ratio "${BEST_CPU[plain-$n]}" "${BEST_CPU[plain-$prev]}")," \
      "peak memory +$(awk -v a="${BEST_RSS[plain-$n]}" -v b="${BEST_RSS[plain-$prev]}" \
        -v n="$n" -v p="$prev" 'BEGIN { printf "%.0f", (a - b) * 1024 / (n - p) }') bytes per added file"
  fi
  prev=$n
done
