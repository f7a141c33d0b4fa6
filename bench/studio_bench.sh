#!/usr/bin/env bash
# Studio benchmark: celbind-studio on a character of N frames of 640x512
# RGBA PNG (a figure drawn on a transparent canvas, every frame in the same
# few dozen colours), the page open in Debian's headless chromium. Prints:
#   - the first grid from the studio's start (goal: under 1 s);
#   - a saved frame whose colours the palette holds, from the file's write
#     to the page's repaint, with each stage's share (goal: under 150 ms);
#   - a saved frame with a new colour (the palette made again, every frame
#     mapped anew) against a full build of the folder by the README's
#     commands (unify, new, celbind -c -f -p) (goal: no longer);
#   - an axis fix in the page to axes.csv on disk, and to the rebuilt archive
#     shown (goal: under 100 ms).
#
#   bench/studio_bench.sh                 # N = 300
#   BENCH_STUDIO_FRAMES=60 bench/studio_bench.sh
#
# Needs the browser tests' packages (cd tests/browser && npm ci). Other
# settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR, BENCH_REPEAT,
# BENCH_KEEP): see bench/bench_lib.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"

frames=${BENCH_STUDIO_FRAMES:-300}
bench_build
bench_scratch
if [ ! -d "$bench_repo/tests/browser/node_modules/playwright-core" ]; then
  (cd "$bench_repo/tests/browser" && npm ci --no-audit --no-fund >&2)
fi
echo "machine: $(nproc --all) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg) (other jobs may share it)"
echo "chromium: $(/usr/bin/chromium --version 2>/dev/null | head -n 1)"
node "$bench_repo/bench/studio_bench.mjs" "$(dirname "$CELBIND")" "$WORK" "$frames" "$BENCH_REPEAT"
echo "machine after: load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
