#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: each GoogleTest program once and
# every end-to-end case through scripts that run the .exe files.
#
#   bash scripts/test-windows.sh BUILD_DIR [ctest options...]
#
# One Wine server stays up for the whole run (a Wine start without one costs
# seconds). The Wine prefix is kept in build-windows/wine and made once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift

export WINEPREFIX=$root/build-windows/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or browser installer prompts
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

# Every Wine command gets /dev/null for the streams it does not need, so that
# no Wine process left in the background keeps a pipe of ours open.
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null 2>&1 || true  # fails when one is up already
trap '"$wineserver" -k </dev/null >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix $WINEPREFIX"
  /usr/lib/wine/wine64 wineboot.exe -i </dev/null >/dev/null 2>&1
fi
# The first Wine program of a session starts Wine's own background services,
# which inherit its standard streams and outlive it. Started here, with
# /dev/null, they hold none of ctest's pipes: started by a test, they would
# keep its output open and ctest would wait for it forever. This also waits
# for a prefix just made to be ready.
/usr/lib/wine/wine64 cmd.exe /c exit </dev/null >/dev/null 2>&1

cd "$build"
# A test that still hangs under Wine fails after 15 minutes instead of
# holding the run. Under load a Wine start has been seen to fail once with no
# output at all: only a test that failed so is run once more, named in the
# log; any other failure fails the stage the first time.
# Under Wine a case with thousands of sprites takes close to a minute of
# process starts and file calls on a loaded machine: its own limit is
# widened to 10 minutes, the test's stays at 15.
export CELBIND_CASE_SECONDS=600
# The programs the emulator ended at their start, each started once more by
# the tools' wrappers (tests/windows/run_exe.sh.in), are listed at the end.
export CELBIND_WINE_RESTARTS=$build/wine-restarts.log
rm -f "$CELBIND_WINE_RESTARTS"
status=0
bash "$root/scripts/ctest-retry-silent.sh" --timeout 900 -j "$(nproc)" "$@" || status=$?
if [ -s "$CELBIND_WINE_RESTARTS" ]; then
  echo "started again after ending silently at their start under Wine:"
  cat "$CELBIND_WINE_RESTARTS"
fi
exit $status
