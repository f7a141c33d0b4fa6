#!/usr/bin/env bash
# Writes the crop fuzzer's seed corpus: small valid 8-bit and 24-bit PCX
# files of the shapes the crop cares about (borders, single pixels, empty
# images, touching edges, odd widths).
# Usage: make_crop_seeds.sh path/to/celbind-mkpcx SEED_DIR
set -euo pipefail
mkpcx=$1
dir=$2
mkdir -p "$dir"
"$mkpcx" "$dir/one.pcx" 1x1
"$mkpcx" "$dir/one_zero.pcx" 1x1 --zero
"$mkpcx" "$dir/zero.pcx" 9x4 --zero
"$mkpcx" "$dir/full.pcx" 7x5 --seed 3
"$mkpcx" "$dir/border.pcx" 16x16 --border 3 --palette-seed 5
"$mkpcx" "$dir/odd.pcx" 31x7 --box 30,2,1,1 --seed 9
"$mkpcx" "$dir/box.pcx" 40x24 --box 10,5,20,19 --seed 4 --palette-seed 2
"$mkpcx" "$dir/wide.pcx" 130x3 --border 1 --seed 11
"$mkpcx" "$dir/rgb.pcx" 6x4 --depth 24
"$mkpcx" "$dir/rgb_border.pcx" 9x9 --depth 24 --border 2 --seed 7
