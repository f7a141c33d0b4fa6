#!/usr/bin/env bash
# Rewrites the expectations of every case (or of the cases given) from the
# current program. Use it only after a deliberate change of output, and read
# `git diff tests/cli` before committing: every changed line must be intended.
#
#   bash tests/cli/update_all.sh BIN_DIR [CASE.sh ...]
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -lt 1 ]; then
  echo "usage: update_all.sh BIN_DIR [CASE.sh ...]" >&2
  exit 2
fi
bin_dir=$1
shift
if [ $# -eq 0 ]; then
  mapfile -t cases < <(find "$here/cases" -name '*.sh' | sort)
else
  cases=("$@")
fi
status=0
for c in "${cases[@]}"; do
  CELBIND_UPDATE_EXPECTED=1 bash "$here/run_case.sh" "$bin_dir" "$c" || status=1
done
exit $status
