#!/usr/bin/env bash
# Auto-crop benchmark over sets of sprites of the sizes people crop, all
# 8-bit PCX made by celbind-mkpcx:
#
#   small   20000 sprites of 32x32, a border of 2 zero pixels
#   bench   20000 sprites of 40x40 to 160x160, a border of 4 (the set the
#           other benchmarks use)
#   sprite  2000 sprites of 256x256 with a sprite's content: a shape in a
#           border of zeros, runs of equal pixels, some noise
#   frame   300 frames of 640x480 with a sprite's content
#   large   100 images of 1024x1024 with a sprite's content
#   real    real game art from Debian packages, at its real sizes, made
#           8-bit PCX (bench/real_art.sh; BENCH_CROP_SCALE does not apply)
#
# For each set it times, interleaved and best of BENCH_REPEAT, the plain
# run (`celbind -s`), the crop run (`celbind -s -c`), the crop run held to
# one core (`taskset -c 0`: the crops made ahead share the core with the
# run) and Pillow doing getbbox, crop and PCX save into memory over the same
# files in one process, and runs celbind-crop-stages over the same files.
# It prints:
#   crop ns/pixel   (crop run - plain run) / pixels of the images cropped
#   floor ns/pixel  the image library alone on the same images: load,
#                   sub-bitmap, save into memory (celbind-crop-stages)
#   outside         share of the crop outside the library's load and save
#                   (celbind-crop-stages; its own stage figures follow)
#   / Pillow        crop run / Pillow run, whole processes
#   1 core / 2      the crop run on one core / the crop run on all
#
#   bench/crop_bench.sh                        # every set
#   BENCH_CROP_SETS="sprite frame" bench/crop_bench.sh
#   BENCH_CROP_SCALE=10 bench/crop_bench.sh    # a tenth of each set's files
#
# Other settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR,
# BENCH_REPEAT, BENCH_KEEP): see bench/bench_lib.sh; BENCH_PYTHON: the
# interpreter for the Pillow run (default /usr/bin/python3).
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"
source "$(dirname "$0")/real_art.sh"

read -r -a sets <<<"${BENCH_CROP_SETS:-small bench sprite frame large real}"
scale=${BENCH_CROP_SCALE:-100}

bench_need_time
bench_need_pillow
bench_build
STAGES=$(dirname "$CELBIND")/celbind-crop-stages
[ -x "$STAGES" ] || { echo "celbind-crop-stages not found beside $CELBIND" >&2; exit 1; }
bench_scratch
bench_pillow_script "$WORK/pillow.py"

# set_files SET: the count and the celbind-mkpcx arguments of a set.
set_files() {
  case $1 in
    small) echo 20000 32x32 --border 2 ;;
    bench) echo 20000 40 160 --border 4 ;;
    sprite) echo 2000 256x256 --border 8 --shape ;;
    frame) echo 300 640x480 --border 24 --shape ;;
    large) echo 100 1024x1024 --border 40 --shape ;;
    real) echo 0 ;;
    *) echo "unknown set: $1 (small, bench, sprite, frame, large, real)" >&2; exit 2 ;;
  esac
}

echo "celbind: $CELBIND"
echo "Pillow: $("$PYTHON" -c 'import PIL; print(PIL.__version__)')"
echo "Best of $BENCH_REPEAT runs per command, interleaved; page cache warm."
echo
declare -A ROW=()
declare -A STAGE_LINE=()
for set in "${sets[@]}"; do
  read -r -a making <<<"$(set_files "$set")"
  data=$WORK/$set
  if [ "$set" = real ]; then
    bench_log "real: fetching and converting the art"
    bench_real_art "$data"
    n=$REAL_ART_COUNT
  else
    n=$((making[0] * scale / 100))
    [ "$n" -ge 1 ] || n=1
    bench_log "$set: making $n files"
    "$MKPCX" --batch "$data" "$n" "${making[@]:1}" >/dev/null
  fi
  bench_answers "$WORK/answers-$set.txt" "$WORK/out.kpx" "$n"
  bench_list "$WORK/list-$set.txt" "$n"

  cd "$data"
  bench_log "$set: timing"
  commands=(plain crop crop1 pillow)
  for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
    for ((k = 0; k < ${#commands[@]}; k++)); do
      what=${commands[$(((rep + k) % ${#commands[@]}))]}
      rm -f "$WORK/out.kpx"
      case $what in
        plain) timed "$WORK/answers-$set.txt" "$WORK/log-plain" "$CELBIND" -s ;;
        crop) timed "$WORK/answers-$set.txt" "$WORK/log-crop" "$CELBIND" -s -c ;;
        crop1) timed "$WORK/answers-$set.txt" "$WORK/log-crop1" taskset -c 0 "$CELBIND" -s -c ;;
        pillow) timed "$WORK/list-$set.txt" "$WORK/log-pillow" "$PYTHON" "$WORK/pillow.py" crop ;;
      esac
      best "$set-$what" "$T_NS" "$RSS_KB"
    done
  done
  bench_check_stored "$n" plain crop crop1
  rm -f "$WORK/out.kpx"
  "$STAGES" 3 <"$WORK/list-$set.txt" >"$WORK/stages-$set"
  cd "$WORK"

  pixels_each=$(awk 'NR == 1 { print $3 }' "$WORK/stages-$set")
  pixels=$(awk -v n="$n" -v p="$pixels_each" 'BEGIN { printf "%.0f", n * p }')
  crop_ns=$(awk -v c="${BEST_NS[$set-crop]}" -v p="${BEST_NS[$set-plain]}" -v px="$pixels" \
    'BEGIN { printf "%.2f", (c - p) / px }')
  floor_ns=$(awk '/^ns\/pixel/ { for (i = 2; i < NF; i++) if ($i == "floor") print $(i + 1) }' \
    "$WORK/stages-$set")
  outside=$(awk '/^outside/ { print $7 }' "$WORK/stages-$set")
  ROW[$set]=$(printf '%-7s %6s %9s %10s %10s %10s %8s %8s %8s' "$set" "$n" "$pixels_each" \
    "$(per_image_us "${BEST_NS[$set-crop]}" "$n")" "$(per_image_us "${BEST_NS[$set-plain]}" "$n")" \
    "$(per_image_us "${BEST_NS[$set-pillow]}" "$n")" "$crop_ns" "$floor_ns" "$outside")
  ROW[$set]+=$(printf ' %8s %8s' "$(ratio "${BEST_NS[$set-crop]}" "${BEST_NS[$set-pillow]}")" \
    "$(ratio "${BEST_NS[$set-crop1]}" "${BEST_NS[$set-crop]}")")
  STAGE_LINE[$set]=$(sed -n 2p "$WORK/stages-$set")
done

echo "Whole runs, microseconds an image; crop and floor in nanoseconds a pixel."
printf '%-7s %6s %9s %10s %10s %10s %8s %8s %8s %8s %8s\n' set files px/image "crop us" "plain us" \
  "Pillow us" "crop ns" "floor ns" outside "/ Pillow" "1 core/2"
for set in "${sets[@]}"; do echo "${ROW[$set]}"; done
echo
echo "Stages in one process (celbind-crop-stages), nanoseconds a pixel:"
for set in "${sets[@]}"; do printf '%-7s %s\n' "$set" "${STAGE_LINE[$set]#ns/pixel:}"; done
