#!/usr/bin/env bash
# "Align to reference" (the viewer page's automatic axis alignment): the
# time of one frame pair at typical sprite sizes, against decoding that
# pair in the page's own reader, in one run (bench/align_bench.mjs).
#
#   bench/align_bench.sh
#   BENCH_REPEAT=9 bench/align_bench.sh
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"
echo "machine: $(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
node "$bench_repo/bench/align_bench.mjs" "$BENCH_REPEAT"
