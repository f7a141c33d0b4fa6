#!/usr/bin/env bash
# scripts/apt-get-waiting.sh against a stand-in apt-get (and sudo) on PATH
# that answers as apt does while another job holds a lock: it waits and
# tries again on a lock, saying so once (not at every try), gives up with a
# clear line at its bound, and passes any other failure through at once.
set -u
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/apt-get-waiting.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/celbind-apt-test.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"

# The stand-in: call N (counted in $scratch/calls) prints the Nth line of
# $scratch/script: "ok", "lock MESSAGE" (status 100) or "fail MESSAGE"
# (status 100); past the last line it says ok. Each call's arguments and
# DEBIAN_FRONTEND are logged.
cat >"$scratch/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
dir=$(dirname "$0")/..
n=$(( $(cat "$dir/calls" 2>/dev/null || echo 0) + 1 ))
echo $n >"$dir/calls"
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$dir/log"
line=$(sed -n "${n}p" "$dir/script")
case $line in
  lock*) echo "E: ${line#lock }" >&2; exit 100 ;;
  fail*) echo "E: ${line#fail }" >&2; exit 100 ;;
  *) echo "Reading package lists... Done"; exit 0 ;;
esac
STUB
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin/apt-get" "$scratch/bin/sudo"

failures=0
# run_with NAME WAIT EXPECTED_STATUS EXPECTED_CALLS SCRIPT_LINES...
# then the checks on $out and $err, given as grep patterns after "--".
check() {
  local name=$1 wait=$2 want_status=$3 want_calls=$4
  shift 4
  local lines=()
  while [ "$1" != -- ]; do lines+=("$1"); shift; done
  shift
  printf '%s\n' "${lines[@]}" >"$scratch/script"
  rm -f "$scratch/calls" "$scratch/log"
  PATH="$scratch/bin:$PATH" CELBIND_APT_WAIT=$wait CELBIND_APT_RETRY=0 \
    bash "$script" install -y somepackage >"$scratch/out" 2>"$scratch/err"
  local status=$? calls
  calls=$(cat "$scratch/calls")
  local ok=1
  [ "$status" = "$want_status" ] || { echo "$name: status $status, expected $want_status"; ok=0; }
  [ "$calls" = "$want_calls" ] || { echo "$name: apt-get ran $calls times, expected $want_calls"; ok=0; }
  while [ $# -gt 0 ]; do
    local file=$1 pattern=$2 count=$3
    shift 3
    local found
    found=$(grep -c -E -- "$pattern" "$scratch/$file")
    [ "$found" = "$count" ] || { echo "$name: $file has $found lines matching '$pattern', expected $count"; ok=0; }
  done
  if [ $ok -eq 0 ]; then
    failures=$((failures + 1))
    echo "--- $name: standard output"; cat "$scratch/out"
    echo "--- $name: standard error"; cat "$scratch/err"
    echo "--- $name: calls"; cat "$scratch/log"
  fi
}

frontend='E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 812 (apt-get)'
lists='E: Could not get lock /var/lib/apt/lists/lock. It is held by process 77 (apt-get)'
dir_lock='E: Unable to lock directory /var/lib/apt/lists/'

check "a lock that is let go: tried again until it passes" 600 0 3 \
  "lock ${frontend#E: }" "lock ${lists#E: }" ok -- \
  err '^waiting for the package manager: E: Could not get lock /var/lib/dpkg/lock-frontend\. It is held by process 812 \(apt-get\) \([0-9]+ s of 600 s\)$' 1 \
  err '^waiting for the package manager: E: Could not get lock /var/lib/apt/lists/lock\.' 0 \
  err '^E: Could not get lock' 0 \
  out '^Reading package lists\.\.\. Done$' 1 \
  log '^DEBIAN_FRONTEND=noninteractive -o DPkg::Lock::Timeout=[0-9]+ install -y somepackage$' 3

check "the lists directory's lock, older wording" 600 0 2 \
  "lock ${dir_lock#E: }" ok -- \
  err '^waiting for the package manager: E: Unable to lock directory /var/lib/apt/lists/ ' 1

check "a lock held past the bound: one clear line, status 1" 0 1 1 \
  "lock ${frontend#E: }" -- \
  err '^apt-get-waiting\.sh: the package manager stayed busy for 0 s: E: Could not get lock /var/lib/dpkg/lock-frontend\. It is held by process 812 \(apt-get\); let that job finish' 1 \
  err '^waiting' 0 \
  log 'DPkg::Lock::Timeout=0 ' 1

check "any other failure: apt's message and status at once" 600 100 1 \
  "fail Unable to locate package somepackage" -- \
  err '^E: Unable to locate package somepackage$' 1 \
  err 'waiting|stayed busy' 0

exit $((failures > 0))
