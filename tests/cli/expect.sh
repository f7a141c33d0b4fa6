# Running a case and holding its output to its expectations; loaded by
# run_case.sh and update_all.sh (not by the cases themselves).
#
# An expected line may state a value that varies from one build to another
# (a compressed file's length depends on the compression library's version)
# as a pattern between double braces: `sheet.png: present, {{[0-9]+}} bytes`.
# The text between the braces is an extended regular expression (it cannot
# contain "}}"); everything outside them is matched literally, the whole line.
# An expectation without "{{" is compared byte for byte.

# run_case_into BIN_DIR CASE_FILE OUT_DIR: runs the case in a fresh scratch
# folder (removed afterwards) with BIN_DIR first on PATH and the helpers of
# lib.sh loaded; leaves OUT_DIR/stdout, OUT_DIR/stderr and OUT_DIR/status.
run_case_into() {
  local bin_dir=$1 case_file=$2 out_dir=$3 lib scratch
  lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib.sh
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/celbind-cli.XXXXXX") || return 2
  mkdir "$scratch/work"
  (
    cd "$scratch/work" || exit 2
    export PATH="$bin_dir:$PATH"
    export LC_ALL=C
    unset DISPLAY
    # A case that hangs (a read that never ends) fails instead of blocking.
    # CELBIND_CASE_SECONDS widens the limit where every process start is
    # slow (the Windows build under an emulator).
    timeout "${CELBIND_CASE_SECONDS:-60}" bash -c 'source "$0" && source "$1"' "$lib" "$case_file" </dev/null
  ) >"$out_dir/stdout" 2>"$out_dir/stderr"
  echo $? >"$out_dir/status"
  chmod -R u+w "$scratch" 2>/dev/null
  rm -rf "$scratch"
}

# abnormal_end STATUS: why a case with that exit status did not end by itself
# (nothing, and a false status, when it did). A case ends with its tool's own
# status, so 124 is the time limit and above 128 a signal.
abnormal_end() {
  if [ "$1" -eq 124 ]; then
    echo "it ran out of time (${CELBIND_CASE_SECONDS:-60} s)"
  elif [ "$1" -gt 128 ]; then
    echo "it ended by signal $(($1 - 128)) ($(kill -l "$(($1 - 128))" 2>/dev/null))"
  else
    return 1
  fi
}

# ere_literal TEXT: TEXT with every character that is special in an extended
# regular expression escaped.
ere_literal() {
  printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g'
}

# line_matches EXPECTED_LINE ACTUAL_LINE
line_matches() {
  local rest=$1 re='^' pattern
  while [[ $rest == *'{{'*'}}'* ]]; do
    re+=$(ere_literal "${rest%%'{{'*}")
    rest=${rest#*'{{'}
    pattern=${rest%%'}}'*}
    rest=${rest#*'}}'}
    re+="($pattern)"
  done
  re+="$(ere_literal "$rest")\$"
  [[ $2 =~ $re ]]
}

# ends_in_newline FILE: whether FILE is empty or its last byte is a newline.
ends_in_newline() {
  [ ! -s "$1" ] || [ -z "$(tail -c 1 "$1")" ]
}

# with_patterns_kept EXPECTED ACTUAL: prints ACTUAL, except that where the
# two have as many lines, each expected line with a pattern that matches its
# actual line is printed instead. This is what a match would look like, so a
# diff against EXPECTED shows only the real differences, and a rewrite keeps
# the patterns the case states.
with_patterns_kept() {
  local -a expected actual
  local i
  if [ ! -f "$1" ] || ! grep -qF '{{' "$1"; then
    cat "$2"
    return
  fi
  mapfile -t expected <"$1"
  mapfile -t actual <"$2"
  if [ ${#expected[@]} -ne ${#actual[@]} ]; then
    cat "$2"
    return
  fi
  for ((i = 0; i < ${#actual[@]}; i++)); do
    if [[ ${expected[i]} == *'{{'*'}}'* ]] && line_matches "${expected[i]}" "${actual[i]}"; then
      printf '%s' "${expected[i]}"
    else
      printf '%s' "${actual[i]}"
    fi
    if [ $((i + 1)) -lt ${#actual[@]} ] || ends_in_newline "$2"; then
      echo
    fi
  done
}

# output_matches EXPECTED ACTUAL: whether ACTUAL meets EXPECTED (a missing
# EXPECTED means nothing at all).
output_matches() {
  if [ ! -f "$1" ]; then
    [ ! -s "$2" ]
  elif ! grep -qF '{{' "$1"; then
    cmp -s "$1" "$2"
  else
    with_patterns_kept "$1" "$2" | cmp -s "$1" -
  fi
}

# show_output_diff NAME EXPECTED ACTUAL: a unified diff (--- expected,
# +++ actual, patterns that match shown as expected), control characters
# made visible.
show_output_diff() {
  local expected=$2
  [ -f "$expected" ] || expected=/dev/null
  echo "$1 differs (--- expected, +++ actual):"
  with_patterns_kept "$expected" "$3" |
    diff -u --label expected --label actual "$expected" - | cat -A
}
