#!/usr/bin/env bash
# Takes the README's picture of the viewer (viewer/screenshot.png): the
# bundled example built afresh from examples/ into a scratch folder, written
# as a page by `celbind-inspect view`, shown in Debian's headless chromium
# with group 1 chosen; then the picture of its axis mode (docs/axis-mode.png).
# Run it again whenever the example's art or the page changes.
# Needs a build in build/ (scripts/run-example.sh or scripts/test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/celbind-screenshot.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -r examples/. "$scratch/"
rm -f "$scratch"/*.kpx
(cd "$scratch" && "$root/build/bin/celbind" -c -f -p <answers.txt >/dev/null)
"$root/build/bin/celbind-inspect" view --groups "$scratch/groups.txt" "$scratch/example.kpx" "$scratch/example.html" >/dev/null
if [ ! -d tests/browser/node_modules/playwright-core ]; then
  (cd tests/browser && npm ci --no-audit --no-fund)
fi
node scripts/viewer_screenshot.mjs "$scratch/example.html" viewer/screenshot.png
echo "wrote viewer/screenshot.png"
node scripts/viewer_screenshot.mjs "$scratch/example.html" docs/axis-mode.png axis
echo "wrote docs/axis-mode.png"
