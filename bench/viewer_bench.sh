#!/usr/bin/env bash
# Viewer benchmark: one page written by `celbind-inspect view` over an
# archive of N bench sprites (8-bit PCX, 16 to 64 pixels a side, 8 images a
# group), opened in Debian's headless chromium. Prints the time to the first
# painted grid (goal: under 1 s, and within 1.5x of the installed page
# opening the same archive), the JavaScript PCX decoder's nanoseconds a
# pixel against the C++ decoder's over the same sprites (goal: within 2x),
# the page's memory after scrolling through every group; then a page of L
# links to one SxS sprite: its opening and each arrow key (goal: under 1 s).
#
#   bench/viewer_bench.sh                    # N = 20000, L = 19999, S = 4000
#   BENCH_VIEWER_SPRITES=2000 BENCH_VIEWER_LINKS=4999 BENCH_VIEWER_LINK_SIDE=2000 bench/viewer_bench.sh
#
# Needs the browser tests' packages (cd tests/browser && npm ci). Other
# settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR, BENCH_REPEAT,
# BENCH_KEEP): see bench/bench_lib.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"

count=${BENCH_VIEWER_SPRITES:-20000}
links=${BENCH_VIEWER_LINKS:-19999}
link_side=${BENCH_VIEWER_LINK_SIDE:-4000}
bench_build
DECODE_TIMES=$(dirname "$CELBIND")/celbind-pcx-decode-times
bench_scratch
if [ ! -d "$bench_repo/tests/browser/node_modules/playwright-core" ]; then
  (cd "$bench_repo/tests/browser" && npm ci --no-audit --no-fund >&2)
fi

bench_log "generating $count sprite files"
"$MKPCX" --batch "$WORK/data" "$count" 16 64 --border 2 >/dev/null
bench_answers "$WORK/answers.txt" "$WORK/viewer.kpx" "$count"
bench_log "building the archive"
(cd "$WORK/data" && "$CELBIND" -s <"$WORK/answers.txt" >/dev/null)
"$INSPECT" view "$WORK/viewer.kpx" "$WORK/viewer.html" >/dev/null
echo "archive: $count sprites, $(( $(stat -c %s "$WORK/viewer.kpx") / 1024 )) KiB; page: $(( $(stat -c %s "$WORK/viewer.html") / 1024 )) KiB"
echo "chromium: $(/usr/bin/chromium --version 2>/dev/null | head -n 1)"

bench_log "the C++ decoder"
echo "C++ decoder (the contact sheet's): $("$DECODE_TIMES" "$WORK/viewer.kpx" "$BENCH_REPEAT")"
bench_log "the page"
echo "machine: $(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
node "$bench_repo/bench/viewer_bench.mjs" "$WORK/viewer.html" "$(dirname "$CELBIND")/../viewer/viewer.html" \
  "$WORK/viewer.kpx" "$BENCH_REPEAT"

# Many links to one large sprite: every selection and key must cost one
# decoding at most, whatever the links (goal: under 1 s each).
bench_log "$links links to one ${link_side}x${link_side} sprite"
mkdir -p "$WORK/links"
"$MKPCX" "$WORK/links/one.pcx" "${link_side}x${link_side}" --seed 3 >/dev/null
awk -v n="$links" 'BEGIN { print "links.kpx"; for (i = 0; i <= n; i++) print "one.pcx\n0\n" i "\n0\n0"; print "" }' >"$WORK/links.txt"
(cd "$WORK/links" && "$CELBIND" -s <"$WORK/links.txt" >/dev/null)
"$INSPECT" view "$WORK/links/links.kpx" "$WORK/links.html" >/dev/null
echo "$links links to one ${link_side}x${link_side} sprite, all in one group ($(( $(stat -c %s "$WORK/links/links.kpx") / 1024 )) KiB):"
node "$bench_repo/bench/viewer_bench.mjs" --keys "$WORK/links.html" "$BENCH_REPEAT"
