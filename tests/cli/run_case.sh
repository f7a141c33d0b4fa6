#!/usr/bin/env bash
# Runs one end-to-end case and compares what it shows with its expectations.
#
#   bash tests/cli/run_case.sh BIN_DIR CASE.sh
#
# The case runs with bash in a fresh scratch folder (removed afterwards), with
# BIN_DIR first on PATH (celbind, celbind-mkpcx, celbind-inspect) and the
# helpers of lib.sh loaded. It makes its own fixtures, feeds celbind an answer
# script on standard input and prints what shows the archive.
#
# Exit status convention: a case ends with `exit $rc`, rc being the status of
# its (last) celbind run, so CASE.sh.exit.exp holds the tool's own status.
#
# Expectations, compared byte for byte:
#   CASE.sh.stdout.exp   everything the case printed on standard output
#   CASE.sh.exit.exp     the case's exit status, one line
# With CELBIND_UPDATE_EXPECTED=1 both files are (re)written instead.
set -u

if [ $# -ne 2 ]; then
  echo "usage: run_case.sh BIN_DIR CASE.sh" >&2
  exit 2
fi
bin_dir=$(cd "$1" && pwd) || exit 2
case_file=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib.sh
[ -f "$case_file" ] || { echo "no such case: $2" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/celbind-cli.XXXXXX") || exit 2
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT

actual_out=$scratch/.stdout
actual_err=$scratch/.stderr
mkdir "$scratch/work"
(
  cd "$scratch/work" || exit 2
  export PATH="$bin_dir:$PATH"
  export LC_ALL=C
  unset DISPLAY
  # A case that hangs (a read that never ends) fails instead of blocking.
  timeout 60 bash -c 'source "$0" && source "$1"' "$lib" "$case_file" </dev/null
) >"$actual_out" 2>"$actual_err"
actual_status=$?

exp_out=$case_file.stdout.exp
exp_status=$case_file.exit.exp

if [ "${CELBIND_UPDATE_EXPECTED:-}" = 1 ]; then
  cp "$actual_out" "$exp_out"
  echo "$actual_status" >"$exp_status"
  echo "updated: ${case_file##*/} (exit $actual_status)"
  exit 0
fi

fail=0
if [ ! -f "$exp_out" ] || [ ! -f "$exp_status" ]; then
  echo "missing expectations for $case_file (run with CELBIND_UPDATE_EXPECTED=1)"
  fail=1
else
  if ! cmp -s "$exp_out" "$actual_out"; then
    echo "stdout differs (--- expected, +++ actual):"
    diff -u --label expected --label actual "$exp_out" "$actual_out" | cat -A
    fail=1
  fi
  if [ "$(cat "$exp_status")" != "$actual_status" ]; then
    echo "exit status: expected $(cat "$exp_status"), actual $actual_status"
    fail=1
  fi
fi
if [ $fail -ne 0 ] && [ -s "$actual_err" ]; then
  echo "stderr of the case:"
  cat "$actual_err"
fi
exit $fail
