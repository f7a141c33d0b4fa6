#!/usr/bin/env bash
# Records the expectations of every case (or of the cases given) from the
# current program, for use after a deliberate change of output.
#
#   bash tests/cli/update_all.sh [--write] BIN_DIR [CASE.sh ...]
#
# Without --write nothing is written: each expectation the run would change is
# shown as a diff (--- recorded, +++ this run), for a person to read line by
# line. With --write, after that reading, the changes are written. Patterns a
# recorded line states (see expect.sh) stay where this run's line still meets
# them.
#
# A run is never recorded when it ended by a signal or ran out of time, or
# when it printed on standard error and the case has no CASE.sh.stderr.exp
# (create an empty one first for a case that is meant to print there).
#
# Exit status: 0 when every expectation already holds (or was written),
# 1 when some would change (nothing written), 2 when a run was refused.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/expect.sh"

write=0
if [ "${1:-}" = --write ]; then
  write=1
  shift
fi
if [ $# -lt 1 ]; then
  echo "usage: update_all.sh [--write] BIN_DIR [CASE.sh ...]" >&2
  exit 2
fi
bin_dir=$(cd "$1" && pwd) || exit 2
shift
if [ $# -eq 0 ]; then
  mapfile -t cases < <(find "$here/cases" -name '*.sh' | sort)
else
  cases=("$@")
fi

actual=$(mktemp -d "${TMPDIR:-/tmp}/celbind-cli-out.XXXXXX") || exit 2
trap 'rm -rf "$actual"' EXIT

# record_one EXPECTED ACTUAL: shows and (with --write) makes the change that
# brings EXPECTED to ACTUAL, patterns kept; a missing EXPECTED stands for
# nothing, and an empty ACTUAL for the stderr file's removal. False when
# something would change and was not written.
record_one() {
  local expected=$1 name=${1##*/}
  output_matches "$expected" "$2" && return 0
  show_output_diff "$name" "$expected" "$2"
  [ $write -eq 1 ] || return 1
  local patterns_before
  patterns_before=$(grep -cF '{{' "$expected" 2>/dev/null)
  if [[ $expected == *.stderr.exp ]] && [ ! -s "$2" ]; then
    rm -f "$expected"
  else
    with_patterns_kept "$expected" "$2" >"$expected.new"
    mv "$expected.new" "$expected"
  fi
  if [ "$(grep -cF '{{' "$expected" 2>/dev/null)" != "$patterns_before" ]; then
    echo "note: $name: its lines moved, so its patterns were not kept; state them again"
  fi
  echo "written: $name"
}

status=0
for c in "${cases[@]}"; do
  case_file=$(cd "$(dirname "$c")" && pwd)/$(basename "$c")
  run_case_into "$bin_dir" "$case_file" "$actual"
  run_status=$(cat "$actual/status")
  if why=$(abnormal_end "$run_status"); then
    echo "refused: ${case_file#$here/}: $why"
    status=2
    continue
  fi
  if [ -s "$actual/stderr" ] && [ ! -f "$case_file.stderr.exp" ]; then
    echo "refused: ${case_file#$here/}: it printed on standard error, which the case does not expect:"
    cat -A "$actual/stderr"
    status=2
    continue
  fi
  echo "$run_status" >"$actual/exit"
  changed=0
  record_one "$case_file.stdout.exp" "$actual/stdout" || changed=1
  record_one "$case_file.stderr.exp" "$actual/stderr" || changed=1
  record_one "$case_file.exit.exp" "$actual/exit" || changed=1
  if [ $changed -ne 0 ] && [ $status -eq 0 ]; then
    status=1
  fi
done
[ $status -ne 1 ] || echo "nothing written; after reading the diffs, run again with --write"
exit $status
