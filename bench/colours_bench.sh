#!/usr/bin/env bash
# unify --colours 255 against the pngquant workaround, side by side, on
# real frame sets of thousands of colours with soft edges: SuperTux's
# characters (supertux-data, one folder of PNG frames each) and Flare's
# enemies (flare-game, each sheet cut into frames by its animation file
# through `slice`, its frames' pivots the axes). Both sides get the same
# frames, their alpha cut at 128 (unify's default with --colours). The
# workaround appends every frame into one picture, runs
# `pngquant --nofs 255` on it (at its best setting, --speed 1, for the
# quality, and at its default, for the time) and cuts it apart again.
#
# Per set: the mean and worst frame's PSNR over its opaque pixels (Pillow
# measures both sides the same way), and the times (best of BENCH_REPEAT,
# interleaved), as ratios in one run: against pngquant's default on every
# core, as it runs, and on one (OMP_NUM_THREADS=1); unify chooses its three
# palettes on three threads.
#
#   bench/colours_bench.sh
#
# Packages are fetched with `apt-get download` into the scratch folder
# (never installed, never committed); pngquant and Pillow are installed
# when missing. BENCH_* settings: see bench/bench_lib.sh.
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"
bench_need_time
bench_need_pillow
if ! command -v pngquant >/dev/null; then
  echo "Installing pngquant (the peer)..." >&2
  bash "$bench_repo/scripts/apt-get-waiting.sh" install -y pngquant >/dev/null
fi
bench_build
work=${BENCH_WORK_DIR:-$(mktemp -d /tmp/celbind-colours.XXXXXX)}
mkdir -p "$work"
[ "${BENCH_KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
script=$SCRIPT

bench_log "fetching supertux-data and flare-game"
mkdir -p "$work/debs" "$work/x"
# A kept scratch folder (BENCH_KEEP=1) holds them from an earlier run.
if ! ls "$work"/debs/supertux-data_*.deb "$work"/debs/flare-game_*.deb >/dev/null 2>&1; then
  (cd "$work/debs" && apt-get download supertux-data flare-game >/dev/null 2>&1) || {
    bash "$bench_repo/scripts/apt-get-waiting.sh" update >/dev/null
    (cd "$work/debs" && apt-get download supertux-data flare-game >/dev/null)
  }
fi
for deb in "$work"/debs/*.deb; do dpkg-deb -x "$deb" "$work/x"; done
tux=$work/x/usr/share/games/supertux2/images/creatures
flare=$work/x/usr/share/games/flare/mods/fantasycore

rm -rf "$work/sets" "$work/prep"  # from an earlier run in a kept folder
mkdir -p "$work/sets"
for c in tux/big tux/small yeti owl; do
  mkdir -p "$work/sets/supertux-${c//\//-}"
  cp "$tux/$c"/*.png "$work/sets/supertux-${c//\//-}/"
done
# Flare's animation files: frame=INDEX,DIRECTION,X,Y,W,H,OX,OY, as the
# array form of a packer's JSON data with each frame's pivot.
for enemy in goblin skeleton antlion minotaur; do
  sheet=$flare/images/enemies/$enemy.png
  size=$(/usr/bin/python3 -c "from PIL import Image; print(*Image.open('$sheet').size)")
  awk -v size="$size" -v image="$enemy.png" '
    /^\[/ { section = substr($0, 2, length($0) - 2) }
    /^frame=/ { split(substr($0, 7), f, ",")
      printf "%s{\"filename\":\"%s_d%d_%02d\",\"frame\":{\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d},\"pivot\":{\"x\":%.6f,\"y\":%.6f}}",
             n++ ? ",\n" : "{\"frames\":[\n", section, f[2], f[1], f[3], f[4], f[5], f[6], f[7] / f[5], f[8] / f[6] }
    END { split(size, s, " "); printf "\n],\"meta\":{\"image\":\"%s\",\"size\":{\"w\":%d,\"h\":%d}}}\n", image, s[1], s[2] }' \
    "$flare/animations/enemies/$enemy.txt" >"$work/$enemy.json"
  "$script" slice "$sheet" --data "$work/$enemy.json" "$work/sets/flare-$enemy" >/dev/null
  rm -f "$work/sets/flare-$enemy/axes.csv"
done

threads=${OMP_NUM_THREADS:+ (OMP_NUM_THREADS=$OMP_NUM_THREADS for pngquant)}
echo "machine: $(nproc --all) cores$threads, load $(cut -d' ' -f1-3 /proc/loadavg) (other work shares it)"
printf '%-22s %7s %7s | %-13s %-13s | %-13s | %8s %8s %8s %6s %6s\n' set frames colours "ours mean/worst" "pq -s1" \
  "pq default" "ours s" "pq s" "pq 1t s" ratio "ratio 1t"
for set in "$work"/sets/*; do
  name=${set##*/}
  s=$work/prep/$name
  mkdir -p "$s"
  "$PYTHON" "$bench_repo/bench/colours_frames.py" prepare "$set" "$s/bin" "$s/tall.png"
  best_ours=999 best_pq=999 best_pq1=999
  for ((r = 0; r < BENCH_REPEAT; r++)); do
    rm -rf "$s/ours"
    /usr/bin/time -f %e -o "$s/t" "$script" unify --colours 255 "$s/bin" "$s/ours" >"$s/report.txt"
    best_ours=$(awk -v a="$best_ours" -v b="$(cat "$s/t")" 'BEGIN { print (b < a ? b : a) }')
    /usr/bin/time -f %e -o "$s/t" pngquant -f --nofs 255 -o "$s/q4.png" "$s/tall.png"
    best_pq=$(awk -v a="$best_pq" -v b="$(cat "$s/t")" 'BEGIN { print (b < a ? b : a) }')
    OMP_NUM_THREADS=1 /usr/bin/time -f %e -o "$s/t" pngquant -f --nofs 255 -o "$s/q4.png" "$s/tall.png"
    best_pq1=$(awk -v a="$best_pq1" -v b="$(cat "$s/t")" 'BEGIN { print (b < a ? b : a) }')
  done
  pngquant -f --nofs --speed 1 255 -o "$s/q1.png" "$s/tall.png"
  read -r ours q1 q4 frames < <("$PYTHON" "$bench_repo/bench/colours_frames.py" measure "$s/bin" "$s/ours" "$s/q1.png" "$s/q4.png" |
    sed -E 's/ \| / /g; s/[()]//g; s/ frames//')
  colours=$(sed -n 's/^\([0-9]*\) colours in all.*/\1/p' "$s/report.txt")
  printf '%-22s %7s %7s | %-13s %-13s | %-13s | %8s %8s %8s %6.2f %6.2f\n' "$name" "$frames" "$colours" "$ours" "$q1" \
    "$q4" "$best_ours" "$best_pq" "$best_pq1" "$(awk -v a="$best_ours" -v b="$best_pq" 'BEGIN { print a / b }')" \
    "$(awk -v a="$best_ours" -v b="$best_pq1" 'BEGIN { print a / b }')"
done
echo "machine after: load $(cut -d' ' -f1-3 /proc/loadavg)"
