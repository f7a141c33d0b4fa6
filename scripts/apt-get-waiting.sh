#!/usr/bin/env bash
# Runs apt-get with the arguments given, as root (through sudo otherwise),
# and waits for a package manager that another job holds busy, rather than
# failing at once: a fresh machine often runs a package job of its own at
# boot.
#
#   bash scripts/apt-get-waiting.sh update
#   bash scripts/apt-get-waiting.sh install -y PACKAGE...
#
# apt itself waits on the dpkg lock for what is left of the bound
# (DPkg::Lock::Timeout); a run that still ends on a lock (the package lists'
# lock of `update`, the dpkg lock, the download cache's) is tried again
# every CELBIND_APT_RETRY seconds (5), with a line saying what holds it
# (then one every half minute), until CELBIND_APT_WAIT seconds (600) have passed; then it stops with one
# line naming the lock and status 1. Any other failure is apt-get's own
# message and status, at once.
set -uo pipefail

wait_seconds=${CELBIND_APT_WAIT:-600}
retry_seconds=${CELBIND_APT_RETRY:-5}
for setting in "$wait_seconds" "$retry_seconds"; do
  case $setting in
    '' | *[!0-9]*) echo "apt-get-waiting.sh: CELBIND_APT_WAIT and CELBIND_APT_RETRY are whole seconds" >&2
                   exit 2 ;;
  esac
done

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

# What apt says when another process holds one of its locks (its messages
# are read in the C locale, where they have these words).
lock_message='Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock (the )?(administration |list )?directory'

errors=$(mktemp "${TMPDIR:-/tmp}/celbind-apt.XXXXXX") || exit 1
trap 'rm -f "$errors"' EXIT

started=$SECONDS
said=-1
while :; do
  left=$((wait_seconds - (SECONDS - started)))
  [ $left -gt 0 ] || left=0
  # Standard error is kept to tell a busy lock from any other failure, and
  # shown unless it only said that a lock is busy.
  "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
    apt-get -o "DPkg::Lock::Timeout=$left" "$@" 2>"$errors"
  status=$?
  held=""
  [ $status -eq 0 ] || held=$(grep -E -m 1 "$lock_message" "$errors")
  if [ -z "$held" ]; then
    cat "$errors" >&2
    exit $status
  fi
  waited=$((SECONDS - started))
  if [ $waited -ge "$wait_seconds" ]; then
    echo "apt-get-waiting.sh: the package manager stayed busy for $wait_seconds s: $held;" \
         "let that job finish (or stop it), then run this command again." >&2
    exit 1
  fi
  # One line at the start of the wait, then one every half minute.
  if [ $said -lt 0 ] || [ $((waited - said)) -ge 30 ]; then
    echo "waiting for the package manager: $held ($waited s of $wait_seconds s)" >&2
    said=$waited
  fi
  sleep "$retry_seconds"
done
