#!/usr/bin/env bash
# Runs ctest in the current build folder once; then, only if every test that
# failed printed nothing at all, runs those tests once more.
#
#   bash scripts/ctest-retry-silent.sh [ctest options...]
#
# Under load a Wine start has been seen to fail with no output at all; that
# is the one failure worth a second run, and each test so retried is named
# in the log. A test that failed with any output, or ran out of time, is a
# real failure: the run fails at once, with nothing retried.
set -uo pipefail

first_run=$(mktemp) || exit 2
trap 'rm -f "$first_run"' EXIT
ctest --output-on-failure "$@" 2>&1 | tee "$first_run"
status=${PIPESTATUS[0]}
[ $status -ne 0 ] || exit 0

failed_list=Testing/Temporary/LastTestsFailed.log
log=Testing/Temporary/LastTest.log
if [ ! -f "$failed_list" ] || [ ! -f "$log" ]; then
  echo "ctest failed (status $status) before running tests: nothing retried"
  exit $status
fi

# The names of the tests ctest's log shows as failed with an empty output;
# the log tells a test out of time as failed, so its summary line counts too.
timed_out=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Timeout)$/\1/p' "$first_run")
silent=$(awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name) }
  /^Output:$/ { getline; inside = 1; lines = 0; next }
  inside && /^<end of output>$/ { inside = 0; empty = (lines == 0); next }
  inside { ++lines; next }
  /^Test Failed\.$/ && empty { print name }
' "$log")

retry=()
real=()
while IFS= read -r entry; do
  name=${entry#*:}
  if grep -qxF -- "$name" <<<"$silent" && ! grep -qxF -- "$name" <<<"$timed_out"; then
    retry+=("$name")
  else
    real+=("$name")
  fi
done <"$failed_list"

if [ ${#real[@]} -gt 0 ]; then
  printf 'failed with output or out of time, not retried: %s\n' "${real[@]}"
  exit $status
fi
printf 'retrying, as it failed with no output at all: %s\n' "${retry[@]}"
ctest --output-on-failure --rerun-failed "$@"
