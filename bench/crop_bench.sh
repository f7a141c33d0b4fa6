#!/usr/bin/env bash
# Auto-crop benchmark: builds an archive of N bench sprites (8-bit PCX,
# 40x40 to 160x160 with a border of zero pixels) with `celbind -s -c` and
# compares it, in the same run, with the plain run (`celbind -s`) and with
# Pillow doing getbbox, crop and PCX save into memory over the same files in
# one process (each file read once). Each command runs BENCH_REPEAT times,
# interleaved, best time kept; times are wall times of the whole process.
#
#   bench/crop_bench.sh                 # N = 20000
#   BENCH_CROP_SIZE=5000 bench/crop_bench.sh
#
# Other settings (BENCH_BIN_DIR, BENCH_BUILD_DIR, BENCH_WORK_DIR,
# BENCH_REPEAT, BENCH_KEEP): see bench/bench_lib.sh; BENCH_PYTHON: the
# interpreter for the Pillow run (default /usr/bin/python3).
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"

n=${BENCH_CROP_SIZE:-20000}

bench_need_time
bench_need_pillow
bench_build
bench_scratch

data=$WORK/data
bench_make_sprites "$data" "$n"
bench_answers "$WORK/answers.txt" "$WORK/out.kpx" "$n"
bench_list "$WORK/list.txt" "$n"
bench_pillow_script "$WORK/pillow.py"

echo "celbind: $CELBIND"
echo "Pillow: $("$PYTHON" -c 'import PIL; print(PIL.__version__)')"
echo "$n sprite files, $(du -sm "$data" | cut -f1) MiB; best of $BENCH_REPEAT runs per command, interleaved."
echo

cd "$data"
commands=(plain crop pillow)
for ((rep = 0; rep < BENCH_REPEAT; rep++)); do
  for ((k = 0; k < 3; k++)); do
    what=${commands[$(((rep + k) % 3))]}
    rm -f "$WORK/out.kpx"
    case $what in
      plain) timed "$WORK/answers.txt" "$WORK/log-plain" "$CELBIND" -s ;;
      crop) timed "$WORK/answers.txt" "$WORK/log-crop" "$CELBIND" -s -c ;;
      pillow) timed "$WORK/list.txt" "$WORK/log-pillow" "$PYTHON" "$WORK/pillow.py" crop ;;
    esac
    best "$what" "$T_NS" "$RSS_KB"
  done
done
bench_check_stored "$n" plain crop
rm -f "$WORK/out.kpx"

printf '%-28s %10s %12s %10s\n' "run" "total ms" "us / image" "peak MiB"
for what in plain crop pillow; do
  case $what in
    plain) label="celbind -s (plain)" ;;
    crop) label="celbind -s -c (crop)" ;;
    pillow) label="Pillow getbbox+crop+save" ;;
  esac
  printf '%-28s %10s %12s %10s\n' "$label" "$(ms "${BEST_NS[$what]}")" \
    "$(per_image_us "${BEST_NS[$what]}" "$n")" "$(mib "${BEST_RSS[$what]}")"
done
echo
echo "crop / plain:  $(ratio "${BEST_NS[crop]}" "${BEST_NS[plain]}")   (target at most 6)"
echo "crop / Pillow: $(ratio "${BEST_NS[crop]}" "${BEST_NS[pillow]}")   (target at most 0.7)"
echo "crop per image: $(per_image_us "${BEST_NS[crop]}" "$n") us   (target at most 100)"
grep "saved by" "$WORK/log-crop" | sed 's/^ */crop run summary: /'
