#!/usr/bin/env bash
# Writes the PNG fuzzer's seed corpus: small files of every kind the
# conversion reads or refuses, and a few damaged ones.
# Usage: make_png_seeds.sh path/to/celbind-mkpcx SEED_DIR
set -euo pipefail
mkpcx=$1
dir=$2
mkdir -p "$dir"
n=0
for kind in indexed1 indexed2 indexed4 indexed8 grey1 grey2 grey4 grey8 rgb rgba rgb16; do
  n=$((n + 1))
  "$mkpcx" "$dir/$kind.png" 13x7 --png "$kind" --border 1 --seed "$n" --palette-seed "$n"
done
"$mkpcx" "$dir/one.png" 1x1 --png indexed8
"$mkpcx" "$dir/wide.png" 300x2 --png rgba --seed 5
# A frame of a shared-palette archive as another editor saves it: the
# palette in another order, and a tRNS chunk making index 5 the clear one.
"$mkpcx" "$dir/shared_frame.png" 13x7 --png indexed8 --border 1 --seed 3 --rotate-palette 7 \
  --transparent-index 5
for damage in truncated bad-crc huge bad-index zero-width; do
  "$mkpcx" "$dir/damaged_$damage.png" 9x5 --png indexed4 --damage "$damage"
done
