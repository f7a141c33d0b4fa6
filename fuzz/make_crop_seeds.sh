#!/usr/bin/env bash
# Writes the crop fuzzer's seed corpus: small valid PCX files of every kind
# (8-bit, 24-bit and the kinds stored whole) of the shapes the crop cares about (borders, single pixels, empty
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
"$mkpcx" "$dir/bits1.pcx" 13x3 --kind 1x1 --border 1
"$mkpcx" "$dir/bits2.pcx" 7x4 --kind 2x1 --seed 5
"$mkpcx" "$dir/bits4.pcx" 9x5 --kind 4x1 --border 1 --seed 6
"$mkpcx" "$dir/planes4.pcx" 17x3 --kind 1x4 --seed 8
"$mkpcx" "$dir/rgba.pcx" 5x4 --kind 8x4 --seed 10
