#!/usr/bin/env bash
# unify --colours under Wine gives the bytes the native build gives.
#
#   bash unify_identical.sh NATIVE_BIN WINDOWS_BIN
#
# Both builds bring the same frames of thousands of colours with soft
# edges onto one palette of 255 (and, dithered, of 32); every file written
# must be the same, byte for byte, and so must the report.
set -u
native=$1 windows=$2
[ -x "$native/celbind-script" ] || { echo "no native celbind-script in $native (build it first)"; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/celbind-unify.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir frames
for n in 1 2 3 4; do
  convert -size 96x64 xc: -sparse-color bilinear "0,0 #ff$((n * 20))00 95,0 #20$((n * 15))ff 0,63 #00ff$((n * 10)) 95,63 #ffff$((n * 20))" \
    \( -size 96x64 radial-gradient:white-black -level 0%,60% \) -alpha off -compose copy_opacity -composite \
    PNG32:frames/walk$n.png || exit 1
done
status=0
for options in "--colours 255" "--colours 32 --dither"; do
  for side in native windows; do
    bin=$native
    [ $side = windows ] && bin=$windows
    # The report names the frames the same way on both sides.
    "$bin/celbind-script" unify $options frames "out-$side" >"report-$side.txt" || { echo "$side: unify failed"; exit 1; }
  done
  for file in out-native/*; do
    name=${file#out-native/}
    [ "$name" = palette.gpl ] && continue  # titled after its folder
    cmp -s "$file" "out-windows/$name" || { echo "unify $options: $name differs"; status=1; }
  done
  # The report's lines, Windows line ends aside.
  if ! diff <(tr -d '\r' <report-native.txt | sed 's/out-native/OUT/') <(tr -d '\r' <report-windows.txt | sed 's/out-windows/OUT/') >/dev/null; then
    echo "unify $options: the report differs"; status=1
  fi
  [ $status -eq 0 ] && echo "unify $options: $(ls out-native | wc -l) files and the report identical"
  rm -rf out-native out-windows
done
exit $status
