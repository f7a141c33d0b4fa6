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
# Expectations (byte for byte, save the patterns expect.sh describes):
#   CASE.sh.stdout.exp   everything the case printed on standard output
#   CASE.sh.stderr.exp   everything it printed on standard error; without
#                        this file, standard error must stay empty
#   CASE.sh.exit.exp     the case's exit status, one line
# update_all.sh records them.
set -u

if [ $# -ne 2 ]; then
  echo "usage: run_case.sh BIN_DIR CASE.sh" >&2
  exit 2
fi
bin_dir=$(cd "$1" && pwd) || exit 2
case_file=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
[ -f "$case_file" ] || { echo "no such case: $2" >&2; exit 2; }
if [ -n "${CELBIND_UPDATE_EXPECTED:-}" ]; then
  echo "run_case.sh no longer records; use tests/cli/update_all.sh" >&2
  exit 2
fi
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"

actual=$(mktemp -d "${TMPDIR:-/tmp}/celbind-cli-out.XXXXXX") || exit 2
trap 'rm -rf "$actual"' EXIT
run_case_into "$bin_dir" "$case_file" "$actual"


# The programs give the reason of a failed file call in their system's
# words: where CELBIND_SYSTEM_WORDS names a sed script (the Windows build's
# tests/windows/system_words.sed), it turns the recorded words into those.
stdout_exp=$case_file.stdout.exp
stderr_exp=$case_file.stderr.exp
if [ -n "${CELBIND_SYSTEM_WORDS:-}" ]; then
  for stream in stdout stderr; do
    if [ -f "$case_file.$stream.exp" ]; then
      sed -f "$CELBIND_SYSTEM_WORDS" "$case_file.$stream.exp" >"$actual/$stream.exp"
      printf -v "${stream}_exp" '%s' "$actual/$stream.exp"
    fi
  done
fi

fail=0
if [ ! -f "$case_file.stdout.exp" ] || [ ! -f "$case_file.exit.exp" ]; then
  echo "missing expectations for $case_file (record them with update_all.sh)"
  fail=1
else
  if ! output_matches "$stdout_exp" "$actual/stdout"; then
    show_output_diff stdout "$stdout_exp" "$actual/stdout"
    fail=1
  fi
  if ! output_matches "$stderr_exp" "$actual/stderr"; then
    show_output_diff stderr "$stderr_exp" "$actual/stderr"
    fail=1
  fi
  if [ "$(cat "$case_file.exit.exp")" != "$(cat "$actual/status")" ]; then
    echo "exit status: expected $(cat "$case_file.exit.exp"), actual $(cat "$actual/status")"
    fail=1
  fi
fi
exit $fail
