#!/usr/bin/env bash
# The work done ahead on a second thread, under ThreadSanitizer: builds the
# unit tests in build-tsan/ and runs those that crop and convert PNG, and
# those of the colour reduction (its palettes chosen on threads of their
# own, each calling the quantization library), two copies at once so that
# both cores are busy and the threads meet at other moments in each
# repeat. Then the studio (its server's threads, its build
# loop, unify's frames read on the machine's cores) under its server's and
# page's tests (tests/browser, after npm ci there). Any report of a data
# race fails the run.
#
#   bash scripts/thread-check.sh [REPEATS]      (10 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
repeats=${1:-10}
build=$root/build-tsan

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCELBIND_THREAD_SANITIZER=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target celbind_unit_tests celbind-studio celbind-inspect

tests='WorkAhead*:AnswersAhead*:CropRun*:AutoCrop*:PngRun*:ColourReduction*:ColourQuantizer*'
# A studio that a data race ended says so in its exit status, which its
# tests check.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
run_copy() {
  "$build/src/celbind_unit_tests" --gtest_filter="$tests" --gtest_repeat="$repeats" \
    --gtest_brief=1 >"$build/thread-check-$1.log" 2>&1
}
status=0
run_copy 1 & first=$!
run_copy 2 & second=$!
wait $first || status=1
wait $second || status=1
for copy in 1 2; do
  if [ $status -ne 0 ]; then cat "$build/thread-check-$copy.log"; fi
done
if [ $status -ne 0 ]; then
  echo "thread check failed"
  exit 1
fi
if ! (cd "$root/tests/browser" && CELBIND_BUILD=$build node --test studio_server.test.mjs studio.test.mjs \
        >"$build/thread-check-studio.log" 2>&1); then
  cat "$build/thread-check-studio.log"
  echo "thread check failed: the studio"
  exit 1
fi
echo "thread check: the crop, PNG, work-ahead and colour reduction tests passed $repeats times in two copies" \
     "at once, the studio's tests passed, no data race reported"
