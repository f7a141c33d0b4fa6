#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in a normal
# build and under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The Windows stage (at the end) cross-builds the Windows executables and
# runs the tests under Wine (see docs/windows.md);
# windows_stage=off leaves it out, CELBIND_WINDOWS=1 runs it anyway.
windows_stage=on
if [ "${CELBIND_WINDOWS:-}" = 1 ]; then windows_stage=on; fi

# Every package, the Windows stage's too, after one apt-get update at most.
if [ "$windows_stage" = on ]; then
  bash scripts/install-deps.sh --windows
else
  bash scripts/install-deps.sh
fi

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j "$(nproc)")

# The viewer page: its reading module under node, then the page in headless
# chromium (tests/browser; playwright-core as its lockfile pins it).
(cd tests/browser && npm ci --no-audit --no-fund && CELBIND_BUILD="$root/build" node --test)

bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCELBIND_SANITIZE=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$(nproc)")

# The work done ahead on a second thread, under ThreadSanitizer.
bash scripts/thread-check.sh

bash scripts/check-install.sh

if [ "$windows_stage" = on ]; then
  bash scripts/build-windows.sh --test
fi
