#!/usr/bin/env bash
# Writes the reduction fuzzer's seed corpus: the settings bytes, then bytes
# for the frames (a generator carries on past their end).
# Usage: make_reduction_seeds.sh SEED_DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"
seed() {  # NAME COLOURS FLAGS [MORE BYTES...]: each byte as a number
  local name=$1
  shift
  printf "$(printf '\\%03o' "$@")" >"$dir/$name"
}
# 255 colours, four frames; 16 dithered with a matte, two frames; 2 colours
# at alpha 200 with three fixed colours, one frame; 64 with a palette of
# eight, three frames, one frame wide and soft.
seed many 253 48 200 10 17 30 220 40 5
seed dither_matte 14 19 90 60 0 255 128 3 63 2
seed two_fixed 0 12 199 2 4 4 0 0 0 255 255 255 7 1 2 3 4 5 6 7 8 9
seed palette_eight 62 40 7 24 1 200 100 50 10 20 30 0 8
