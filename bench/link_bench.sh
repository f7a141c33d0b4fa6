#!/usr/bin/env bash
# Duplicate linking benchmark: `celbind -s -f` against the plain `celbind -s`
# of the same answers, measured in the same run (each command BENCH_REPEAT
# times, interleaved, best time kept), on three sets of sprites:
#   (a) the sprites of bench/run_bench.sh (a mix of sizes), N of BENCH_SIZES;
#   (b) LINK_REPEAT_SPRITES sprites (default 100000) of which every second
#       names again a file answered earlier (half the sprites repeat names);
#   (c) LINK_SAME_COUNT distinct files (default 3000) of one identical size
#       (LINK_SAME_SIZE bytes, default 5000, random bytes), and then the same
#       files plus one copy under another name of every tenth file: with
#       strace, the reads of file data are counted (each file once, plus one
#       confirming read of the stored file per link).
#
#   bench/link_bench.sh                      # (a) at N = 2000, 20000, 100000
#   BENCH_SIZES="20000" LINK_REPEAT_SPRITES=20000 bench/link_bench.sh
#
# Other settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR,
# BENCH_REPEAT, BENCH_KEEP): see bench/bench_lib.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"

read -r -a sizes <<<"${BENCH_SIZES:-2000 20000 100000}"
repeat_sprites=${LINK_REPEAT_SPRITES:-100000}
same_count=${LINK_SAME_COUNT:-3000}
same_size=${LINK_SAME_SIZE:-5000}

largest=$(bench_largest $((repeat_sprites / 2 + 1)) "${sizes[@]}")

bench_need_time
bench_build
bench_scratch

data=$WORK/data
bench_log "generating $largest sprite files"
bench_make_sprites "$data" "$largest"
echo "Generated $largest sprite files ($(du -sm "$data" | cut -f1) MiB on disk)"

same=$WORK/same
bench_log "generating $same_count files of $same_size bytes"
mkdir -p "$same"
(cd "$same" && head -c $((same_count * same_size)) /dev/urandom |
  split -b "$same_size" -a 6 -d - u && for f in u*; do mv "$f" "$f.pcx"; done)
copies=0
for ((i = 0; i < same_count; i += 10)); do
  cp "$same/$(printf 'u%06d.pcx' "$i")" "$same/$(printf 'c%06d.pcx' "$i")"
  copies=$((copies + 1))
done
echo "Generated $same_count files of $same_size bytes and $copies copies under other names"
echo "celbind: $CELBIND"
echo "Best of $BENCH_REPEAT runs per command, interleaved; page cache warm for every command."
echo

# compare KEY FOLDER ANSWERS: plain against -f, interleaved.
compare() {
  local key=$1 folder=$2 answers=$3 rep
  bench_log "timing $key"
  for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
    for what in plain link; do
      if [ $((rep % 2)) -eq 1 ]; then
        what=$([ "$what" = plain ] && echo link || echo plain)
      fi
      rm -f "$WORK/out.kpx"
      cd "$folder"
      case $what in
        plain) timed "$answers" "$WORK/log-plain" "$CELBIND" -s ;;
        link) timed "$answers" "$WORK/log-link" "$CELBIND" -s -f ;;
      esac
      cd "$WORK"
      best "$what-$key" "$T_NS" "$RSS_KB" "$CPU_NS"
    done
  done
  rm -f "$WORK/out.kpx"
}

rows=()
summary_line() { grep -h "$2" "$WORK/log-$1" | head -n 1 | sed 's/^[^:]*:  *//'; }

for n in "${sizes[@]}"; do
  bench_answers "$WORK/answers-a-$n.txt" "$WORK/out.kpx" "$n"
  compare "a-$n" "$data" "$WORK/answers-a-$n.txt"
  rows+=("(a) bench sprites|$n|a-$n|1.20|$(summary_line link 'unique images')")
done

bench_answers "$WORK/answers-b.txt" "$WORK/out.kpx" "$repeat_sprites" 2
compare b "$data" "$WORK/answers-b.txt"
rows+=("(b) half repeat names|$repeat_sprites|b|1.00|$(summary_line link 'unique images')")

awk -v archive="$WORK/out.kpx" -v count="$same_count" 'BEGIN {
  print archive
  for (i = 0; i < count; i++) printf "u%06d.pcx\n%d\n%d\n0\n0\n", i, int(i / 8), i % 8
}' >"$WORK/answers-c.txt"
compare c "$same" "$WORK/answers-c.txt"
rows+=("(c) one size, distinct|$same_count|c|reads|$(summary_line link 'unique images')")

row() { printf '%-23s %7s | %8s %8s %6s | %7s %7s %6s | %6s %7s\n' "$@"; }
echo "Wall time (best of $BENCH_REPEAT) and, for a figure less disturbed by other work on"
echo "the machine, CPU time (user + system, best of $BENCH_REPEAT):"
echo
row "" "" "wall ms" "" "" "CPU ms" "" "" "" ""
row "set" "sprites" "plain" "-f" "ratio" "plain" "-f" "ratio" "target" "unique"
for r in "${rows[@]}"; do
  IFS='|' read -r label count key target unique <<<"$r"
  row "$label" "$count" \
    "$(ms "${BEST_NS[plain-$key]}")" "$(ms "${BEST_NS[link-$key]}")" \
    "$(ratio "${BEST_NS[link-$key]}" "${BEST_NS[plain-$key]}")" \
    "$(ms "${BEST_CPU[plain-$key]}")" "$(ms "${BEST_CPU[link-$key]}")" \
    "$(ratio "${BEST_CPU[link-$key]}" "${BEST_CPU[plain-$key]}")" \
    "$target" "$unique"
done
echo "(ratio: -f / plain; target: the largest ratio allowed, for (c) the read count below;"
echo " unique: unique images of the -f run)"
echo

# Reads of file data under -f: the distinct same-size files, then a copy of
# every tenth file under another name (each linked by content).
awk -v archive="$WORK/out.kpx" -v count="$same_count" 'BEGIN {
  print archive
  for (i = 0; i < count; i++) printf "u%06d.pcx\n%d\n%d\n0\n0\n", i, int(i / 8), i % 8
  for (i = 0; i < count; i += 10) printf "c%06d.pcx\n999\n%d\n0\n0\n", i, i / 10
}' >"$WORK/answers-c2.txt"
if command -v strace >/dev/null; then
  bench_log "counting reads"
  rm -f "$WORK/out.kpx"
  cd "$same"
  # Only the reads are traced (seccomp filter), so the run keeps its speed.
  strace -f -qq --seccomp-bpf -o "$WORK/strace.txt" -e trace=read,pread64 \
    "$CELBIND" -s -f <"$WORK/answers-c2.txt" >"$WORK/log-c2"
  opens="(perf not available)"
  if command -v perf >/dev/null && perf stat -x, -e syscalls:sys_enter_openat -o "$WORK/perf.txt" \
    "$CELBIND" -s -f <"$WORK/answers-c2.txt" >/dev/null 2>&1; then
    opens=$(grep sys_enter_openat "$WORK/perf.txt" | cut -d, -f1)
    opens="$opens (all openat calls of the run, libraries included)"
  fi
  cd "$WORK"
  # Reads of a whole graphic file: exactly the files' size.
  reads=$(awk -v size="$same_size" '/(pread64|read)\(/ {
      n = $0; sub(/.*= /, "", n); if (n + 0 == size) reads++ }
    END { print reads + 0 }' "$WORK/strace.txt")
  sprites=$((same_count + copies))
  unique=$(summary_line c2 'unique images')
  echo "Reads under -f: $same_count distinct files of $same_size bytes, then $copies copies under other names"
  echo "  sprites answered:   $sprites"
  echo "  unique images:      $unique (so $((sprites - unique)) links)"
  verdict="target met"
  if [ "$reads" -ne $((sprites + copies)) ]; then verdict="target MISSED"; fi
  echo "  whole-file reads:   $reads (each file once + one confirming read per link = $((sprites + copies)): $verdict)"
  echo "  files opened:       $opens"
  rm -f "$WORK/out.kpx"
else
  echo "(strace not installed: read count skipped)"
fi
