#!/usr/bin/env bash
# celbind-inspect benchmark: builds an archive of about 600 MB from bench
# sprites (8-bit PCX made by `celbind-mkpcx --batch`, 160x160 to 480x480
# pixels, so that the archive reaches its size with some 28,000 files) with
# `celbind -s`, then times `celbind-inspect list`, `list --csv`, `verify`,
# `extract --force` and `diff` of it against a copy with one axis moved
# (every byte read and hashed on both sides, one sprite found changed) and
# prints each one's wall time and peak memory, then diff's time against
# two list runs. Each command runs BENCH_REPEAT times (default 3 here), best time
# and largest peak kept; the page cache is warm.
#
#   bench/inspect_bench.sh
#   BENCH_INSPECT_SPRITES=5000 bench/inspect_bench.sh     # a smaller archive
#   BENCH_INSPECT_PEER=/old/bin/celbind-inspect bench/inspect_bench.sh
#
# BENCH_INSPECT_PEER: a second celbind-inspect (an older build, say) timed
# the same way on the same archive, side by side. Other settings
# (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR, BENCH_KEEP): see
# bench/bench_lib.sh. Needs about four times the archive's size on disk.
set -euo pipefail
BENCH_REPEAT=${BENCH_REPEAT:-3}
source "$(dirname "$0")/bench_lib.sh"

n=${BENCH_INSPECT_SPRITES:-28000}
peer=${BENCH_INSPECT_PEER:-}

bench_need_time
bench_build
bench_scratch

data=$WORK/data
bench_log "generating $n sprite files"
"$MKPCX" --batch "$data" "$n" 160 480 --border 4 >/dev/null
bench_answers "$WORK/answers.txt" "$WORK/bench.kpx" "$n"
bench_log "building the archive"
(cd "$data" && "$CELBIND" -s <"$WORK/answers.txt" >"$WORK/build.log")
archive=$WORK/bench.kpx
bytes=$(wc -c <"$archive")
rm -rf "$data"
# The same archive with sprite 0's axis X moved: its subheader's bytes 8-9.
moved=$WORK/moved.kpx
cp "$archive" "$moved"
printf '\x7b\x00' | dd of="$moved" bs=1 seek=$((512 + 8)) conv=notrunc status=none

echo "celbind-inspect: $INSPECT"
if [ -n "$peer" ]; then echo "peer: $peer"; fi
echo "archive: $n sprites, $bytes bytes ($(mib $((bytes / 1024))) MiB); best of $BENCH_REPEAT runs, page cache warm."
echo

tools=(new)
if [ -n "$peer" ]; then tools+=(peer); fi
commands=(list csv verify extract diff)
for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
  for tool in "${tools[@]}"; do
    bin=$INSPECT
    if [ "$tool" = peer ]; then bin=$peer; fi
    for what in "${commands[@]}"; do
      bench_log "run $((rep + 1)): $tool $what"
      case $what in
        list) timed /dev/null "$WORK/list.out" "$bin" list "$archive" ;;
        csv) timed /dev/null "$WORK/csv.out" "$bin" list --csv "$archive" ;;
        verify) timed /dev/null "$WORK/verify.out" "$bin" verify "$archive" ;;
        extract)
          rm -rf "$WORK/extracted"
          timed /dev/null "$WORK/extract.out" "$bin" extract --force "$archive" "$WORK/extracted"
          rm -rf "$WORK/extracted"
          ;;
        diff)
          # Status 1, "different", is the outcome expected here.
          timed /dev/null "$WORK/diff.out" bash -c '"$@"; [ $? -eq 1 ]' diff "$bin" diff "$archive" "$moved"
          ;;
      esac
      best "$tool-$what" "$T_NS" "$RSS_KB"
    done
  done
done

printf '%-28s %12s %14s' "command" "time (ms)" "peak (MiB)"
if [ -n "$peer" ]; then printf ' %12s %14s' "peer (ms)" "peer (MiB)"; fi
echo
for what in "${commands[@]}"; do
  case $what in
    list) label="list" ;;
    csv) label="list --csv" ;;
    verify) label="verify" ;;
    extract) label="extract --force" ;;
    diff) label="diff (one axis moved)" ;;
  esac
  printf '%-28s %12s %14s' "$label" "$(ms "${BEST_NS[new-$what]}")" "$(mib "${BEST_RSS[new-$what]}")"
  if [ -n "$peer" ]; then
    printf ' %12s %14s' "$(ms "${BEST_NS[peer-$what]}")" "$(mib "${BEST_RSS[peer-$what]}")"
  fi
  echo
done
echo
echo "diff / (2 x list): $(ratio "${BEST_NS[new-diff]}" $((2 * BEST_NS[new-list])))"
