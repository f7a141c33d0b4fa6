#!/usr/bin/env bash
# The example archive made by the Windows celbind.exe equals the native one.
#
#   bash example_identical.sh NATIVE_BIN WINDOWS_BIN EXAMPLES_DIR
#
# Each build runs `celbind -c -f -p < answers.txt` in its own copy of the
# examples folder; the two archives must not differ in one byte.
set -u
native=$1 windows=$2 examples=$3
[ -x "$native/celbind" ] || { echo "no native celbind in $native (build it first)"; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/celbind-example.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
for side in native windows; do
  mkdir "$scratch/$side"
  cp "$examples"/* "$scratch/$side/"
  rm -f "$scratch/$side"/*.kpx
done
(cd "$scratch/native" && "$native/celbind" -c -f -p <answers.txt >../native.out) || exit 1
(cd "$scratch/windows" && "$windows/celbind" -c -f -p <answers.txt >../windows.out) || exit 1
made=0
for archive in "$scratch"/native/*.kpx; do
  name=${archive##*/}
  cmp "$archive" "$scratch/windows/$name" || { echo "$name differs"; exit 1; }
  echo "$name: $(wc -c <"$archive") bytes, identical"
  made=1
done
[ $made -eq 1 ] || { echo "no archive was made"; exit 1; }
if ! cmp "$scratch/native.out" "$scratch/windows.out"; then
  echo "the printed output differs"
  diff "$scratch/native.out" "$scratch/windows.out" | cat -A | head -20
  exit 1
fi
echo "printed output identical"
