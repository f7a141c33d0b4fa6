# Helpers shared by the benchmark scripts (sourced, not run).
#
# Environment read here:
#   BENCH_BIN_DIR    use the celbind, celbind-inspect and celbind-mkpcx found
#                    there; no build
#   BENCH_BUILD_DIR  Release build tree (default: <repo>/build-release)
#   BENCH_WORK_DIR   scratch folder (default: a new mktemp -d folder in /tmp);
#                    everything the scripts write goes there and is removed
#                    at the end unless BENCH_KEEP=1
#   BENCH_REPEAT     runs of each command, best taken (default 5)

bench_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH_REPEAT=${BENCH_REPEAT:-5}

# Progress on standard error, with the time of day.
bench_log() { echo "[$(date +%T)] $*" >&2; }

# Installs GNU time (peak memory) when it is missing.
bench_need_time() {
  if [ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1; then
    return
  fi
  echo "Installing GNU time (for the peak memory)..." >&2
  bash "$bench_repo/scripts/apt-get-waiting.sh" update >/dev/null
  bash "$bench_repo/scripts/apt-get-waiting.sh" install -y time >/dev/null
}

# The Pillow peer's interpreter: Debian's, the one python3-pil installs into
# (a python3 earlier on PATH, such as a pyenv shim, would not see it).
# BENCH_PYTHON overrides.
PYTHON=${BENCH_PYTHON:-/usr/bin/python3}

# Installs Pillow (Debian python3-pil) for the peer measurements when missing.
bench_need_pillow() {
  if "$PYTHON" -c 'import PIL.Image' >/dev/null 2>&1; then return; fi
  echo "Installing python3-pil (the peer measurement)..." >&2
  bash "$bench_repo/scripts/apt-get-waiting.sh" update >/dev/null
  bash "$bench_repo/scripts/apt-get-waiting.sh" install -y python3-pil >/dev/null
}

# bench_pillow_script OUT: writes the Pillow peer. It reads file names on
# standard input, each file once into memory, and saves each image as PCX
# into memory: with the argument `crop` first cut to its non-zero pixels (an
# empty image to its bottom-right pixel), with `convert` as it is.
bench_pillow_script() {
  cat >"$1" <<'PY'
import io, sys
from PIL import Image

crop = sys.argv[1] == "crop"
total = 0
for name in sys.stdin.read().split():
    with open(name, "rb") as f:
        data = f.read()
    image = Image.open(io.BytesIO(data))
    if crop:
        box = image.getbbox() or (image.width - 1, image.height - 1, image.width, image.height)
        image = image.crop(box)
    out = io.BytesIO()
    image.save(out, format="PCX")
    total += out.tell()
print("bytes written", total)
PY
}

# Builds celbind, celbind-inspect, celbind-script, celbind-studio and celbind-mkpcx in Release (incremental,
# so a no-op when up to date) and sets CELBIND, INSPECT and MKPCX.
bench_build() {
  local bin
  if [ -n "${BENCH_BIN_DIR:-}" ]; then
    bin=$BENCH_BIN_DIR
  else
    local dir=${BENCH_BUILD_DIR:-$bench_repo/build-release}
    if [ ! -f "$dir/CMakeCache.txt" ]; then
      bash "$bench_repo/scripts/install-deps.sh" >&2
      cmake -S "$bench_repo" -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    local log
    log=$(mktemp)
    if ! cmake --build "$dir" -j "$(nproc)" --target celbind celbind-inspect celbind-script celbind-studio celbind-mkpcx celbind-crop-stages celbind-pcx-decode-times >"$log" 2>&1; then
      cat "$log" >&2
      rm -f "$log"
      exit 1
    fi
    rm -f "$log"
    bin=$dir/bin
  fi
  CELBIND=$bin/celbind
  INSPECT=$bin/celbind-inspect
  SCRIPT=$bin/celbind-script
  MKPCX=$bin/celbind-mkpcx
  if [ ! -x "$CELBIND" ] || [ ! -x "$INSPECT" ] || [ ! -x "$MKPCX" ]; then
    echo "celbind, celbind-inspect or celbind-mkpcx not found in $bin" >&2
    exit 1
  fi
}

# Creates the scratch folder WORK and removes it on exit.
bench_scratch() {
  if [ -n "${BENCH_WORK_DIR:-}" ]; then
    mkdir -p "$BENCH_WORK_DIR"
    WORK=$(mktemp -d "$BENCH_WORK_DIR/celbind-bench.XXXXXX")
  else
    WORK=$(mktemp -d /tmp/celbind-bench.XXXXXX)
  fi
  if [ "${BENCH_KEEP:-0}" != 1 ]; then
    trap 'bench_log "removing $WORK"; rm -rf "$WORK"' EXIT
  fi
}

# timed STDIN STDOUT COMMAND...: runs COMMAND in the current folder with the
# given standard input and output; sets T_NS (wall time, nanoseconds),
# CPU_NS (user + system time of the command, nanoseconds, millisecond
# precision) and RSS_KB (peak resident memory of the command, KiB). What the
# command writes on standard error is passed on. A failing command ends the
# benchmark.
timed() {
  local input=$1 output=$2
  shift 2
  local t0 t1 status=0 TIMEFORMAT='%3U %3S'
  t0=$(date +%s%N)
  { time /usr/bin/time -f %M -o "$WORK/rss" "$@" <"$input" >"$output" 2>"$WORK/stderr" ||
    status=$?; } 2>"$WORK/times"
  t1=$(date +%s%N)
  if [ -s "$WORK/stderr" ]; then cat "$WORK/stderr" >&2; fi
  if [ "$status" -ne 0 ]; then
    echo "command failed with status $status: $*" >&2
    tail -n 5 "$output" >&2 || true
    exit 1
  fi
  T_NS=$((t1 - t0))
  CPU_NS=$(tail -n 1 "$WORK/times" | awk '{ printf "%.0f", ($1 + $2) * 1e9 }')
  RSS_KB=$(tail -n 1 "$WORK/rss")
}

# best KEY NANOSECONDS [RSS_KIB [CPU_NANOSECONDS]]: keeps under KEY the
# smallest wall time (BEST_NS), the largest peak memory (BEST_RSS) and the
# smallest CPU time (BEST_CPU) seen.
declare -A BEST_NS=()
declare -A BEST_RSS=()
declare -A BEST_CPU=()
best() {
  local key=$1 ns=$2 rss=${3:-0} cpu=${4:-}
  if [ -z "${BEST_NS[$key]:-}" ] || [ "$ns" -lt "${BEST_NS[$key]}" ]; then
    BEST_NS[$key]=$ns
  fi
  if [ -z "${BEST_RSS[$key]:-}" ] || [ "$rss" -gt "${BEST_RSS[$key]}" ]; then
    BEST_RSS[$key]=$rss
  fi
  if [ -n "$cpu" ] && { [ -z "${BEST_CPU[$key]:-}" ] || [ "$cpu" -lt "${BEST_CPU[$key]}" ]; }; then
    BEST_CPU[$key]=$cpu
  fi
}

# bench_check_stored N LOG...: ends the benchmark unless every celbind run
# whose output is WORK/log-LOG stored N sprites.
bench_check_stored() {
  local n=$1 log
  shift
  for log in "$@"; do
    if ! grep -q "Total number of images:  $n\$" "$WORK/log-$log"; then
      echo "celbind ($log) did not store $n sprites:" >&2
      tail -n 5 "$WORK/log-$log" >&2
      exit 1
    fi
  done
}

# per_image_us NANOSECONDS N: microseconds an image, one decimal.
per_image_us() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.1f", t / n / 1000 }'; }

# ms NANOSECONDS: milliseconds with one decimal.
ms() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }

# ratio A B: A / B with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# mib KIB: mebibytes with one decimal.
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# bench_largest N...: the largest of the numbers given.
bench_largest() {
  local largest=0 n
  for n in "$@"; do
    if [ "$n" -gt "$largest" ]; then largest=$n; fi
  done
  echo "$largest"
}

# Writes COUNT sprite files DIR/s000000.pcx ... (8-bit PCX, 40x40 to
# 160x160 pixels, 4 blank pixels round the content). The batch is
# deterministic and every prefix of a larger batch is a smaller batch, so
# one batch of the largest size serves every size.
bench_make_sprites() {
  local dir=$1 count=$2
  "$MKPCX" --batch "$dir" "$count" 40 160 --border 4 >/dev/null
}

# bench_answers OUT ARCHIVE COUNT [REPEAT_EVERY]: the answer script for the
# files s000000.pcx ... of one batch, run from inside its folder. Groups
# vary as in a real character: 8 images per group, about 250 groups, image
# numbers 0..7, the axis at the sprite's feet. With REPEAT_EVERY=2, every
# second sprite names again a file answered earlier (half of the sprites
# repeat names), so the batch needs only COUNT/2 files.
bench_answers() {
  local out=$1 archive=$2 count=$3 repeat=${4:-0}
  awk -v archive="$archive" -v count="$count" -v repeat="$repeat" 'BEGIN {
    print "; benchmark answers: " count " sprites"
    print archive
    file = 0
    for (i = 0; i < count; i++) {
      if (repeat == 2 && i % 2 == 1) {
        # an earlier file, spread over everything stored so far
        name = sprintf("s%06d.pcx", (i * 7919) % file)
      } else {
        name = sprintf("s%06d.pcx", file)
        file++
      }
      print name
      print int(i / 8) % 250
      print i % 8
      print 50
      print 150
    }
  }' >"$out"
}

# The list of the first COUNT files of a batch, one a line, for xargs cat.
bench_list() {
  local out=$1 count=$2
  awk -v count="$count" 'BEGIN { for (i = 0; i < count; i++) printf "s%06d.pcx\n", i }' >"$out"
}
