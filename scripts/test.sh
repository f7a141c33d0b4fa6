#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in a normal
# build and under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j "$(nproc)")

bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCELBIND_SANITIZE=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$(nproc)")

bash scripts/check-install.sh

# --- Windows stage --------------------------------------------------------
# Cross-builds the Windows executables and runs the tests under Wine (see the
# README's "Windows executables"). Switch it on for CI by changing "off" to
# "on"; CELBIND_WINDOWS=1 runs it once from the command line.
windows_stage=off
if [ "$windows_stage" = on ] || [ "${CELBIND_WINDOWS:-}" = 1 ]; then
  bash scripts/build-windows.sh --test
fi
