#!/usr/bin/env bash
# -f with names written the Windows way: the Windows build's `celbind -q -f`
# under Wine on WINDOWS_NAMES_COUNT distinct frames of one size (default
# 300), answered three ways in the same run (each BENCH_REPEAT times,
# interleaved, best time kept): `frames/f0000.pcx`, `frames\f0000.pcx` and
# the full path with its drive, `Z:\...\frames\f0000.pcx`. Every frame of
# one size is a candidate for each new one, so a stored file that must be
# opened again for every sprite makes the run grow with the square of the
# count; the ratios against the slash names show whether it does.
#
#   bash scripts/build-windows.sh && bash bench/windows_names_bench.sh
#
# BENCH_WINDOWS_BIN: the folder of celbind.exe (default
# build-windows/celbind/bin). The frames come from the native celbind-mkpcx
# (BENCH_BIN_DIR, BENCH_BUILD_DIR). Other settings: see bench/bench_lib.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"

count=${WINDOWS_NAMES_COUNT:-300}
windows_bin=${BENCH_WINDOWS_BIN:-$bench_repo/build-windows/celbind/bin}
[ -f "$windows_bin/celbind.exe" ] || { echo "no celbind.exe in $windows_bin: bash scripts/build-windows.sh" >&2; exit 1; }
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=${WINEPREFIX:-$bench_repo/build-windows/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

bench_need_time
bench_build
bench_scratch

frames=$WORK/frames
mkdir -p "$frames"
# The same pixels on a palette of their own each: files of one length that
# differ, so every stored frame is a candidate for each new one.
bench_log "generating $count frames of 64x64"
for ((i = 0; i < count; i++)); do
  "$MKPCX" "$frames/$(printf 'f%04d.pcx' "$i")" 64x64 --palette-seed $((i + 1)) >/dev/null
done
[ "$(wc -c "$frames"/*.pcx | awk '$2 != "total" { print $1 }' | sort -u | wc -l)" = 1 ] ||
  { echo "the frames are not of one length" >&2; exit 1; }
# One Wine server for the whole run, as the tests keep it.
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
"$wineserver" -p </dev/null >/dev/null 2>&1 || true
trap '"$wineserver" -k </dev/null >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT
"$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1

drive=$(printf 'Z:%s' "$WORK" | tr / '\\')
declare -A folder=([slash]="frames/" [backslash]='frames\' [drive]="$drive\\frames\\")
for form in slash backslash drive; do
  # The folder through the environment: awk -v would read its backslashes
  # as escapes.
  PREFIX=${folder[$form]} awk -v count="$count" 'BEGIN {
    print "out.kpx"
    for (i = 0; i < count; i++) printf "%sf%04d.pcx\n%d\n%d\n0\n0\n", ENVIRON["PREFIX"], i, int(i / 8), i % 8
  }' >"$WORK/answers-$form.txt"
done
echo "celbind.exe: $windows_bin/celbind.exe under $("$wine" --version)"
echo "$count distinct frames of 64x64, files of one length ($(wc -c <"$frames/f0000.pcx") bytes); best of $BENCH_REPEAT runs, interleaved."
echo "Machine: $(nproc --all) cores, load $(uptime | sed 's/.*load average: //') (other work shares it)"
echo

cd "$WORK"
forms=(slash backslash drive)
for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
  for ((k = 0; k < ${#forms[@]}; k++)); do
    form=${forms[$(((k + rep) % ${#forms[@]}))]}
    bench_log "run $((rep + 1)): $form"
    rm -f out.kpx
    timed "$WORK/answers-$form.txt" "$WORK/log-$form" "$wine" "$windows_bin/celbind.exe" -q -f
    best "$form" "$T_NS" "$RSS_KB" "$CPU_NS"
    cp out.kpx "archive-$form.kpx"
  done
done
for form in backslash drive; do
  cmp -s archive-slash.kpx "archive-$form.kpx" || { echo "the $form archive differs from the slash one" >&2; exit 1; }
done

declare -A label=([slash]="frames/f0000.pcx" [backslash]='frames\f0000.pcx' [drive]='Z:\...\frames\f0000.pcx')
printf '%-26s %9s %7s\n' "names" "wall ms" "ratio"
for form in slash backslash drive; do
  printf '%-26s %9s %7s\n' "${label[$form]}" "$(ms "${BEST_NS[$form]}")" \
    "$(ratio "${BEST_NS[$form]}" "${BEST_NS[slash]}")"
done
echo "(ratio: against the slash names; the three archives are identical)"
echo "Load after: $(uptime | sed 's/.*load average: //')"
