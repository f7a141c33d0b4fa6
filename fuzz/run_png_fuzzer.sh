#!/usr/bin/env bash
# Builds the PNG fuzzer (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) with its seed corpus and runs it.
#
#   fuzz/run_png_fuzzer.sh                 # 60 seconds
#   FUZZ_SECONDS=1800 fuzz/run_png_fuzzer.sh
#
#   FUZZ_BUILD_DIR   build tree (default <repo>/build-fuzz)
#   FUZZ_CORPUS_DIR  the growing corpus, kept between runs
#                    (default <build tree>/png_corpus)
#   FUZZ_SECONDS     run time (default 60)
#   FUZZ_SPNG_SOURCE the PNG library's spng.c, compiled in with the fuzzer's
#                    instrumentation (same version as the system's, e.g.
#                    from `apt-get source libspng`); without it the system
#                    library is linked and its branches are not seen
# Extra arguments go to the fuzzer (for example -jobs=2 or a crash file to
# replay). Crashes are written as crash-* into the corpus folder's parent.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$repo/build-fuzz}
corpus=${FUZZ_CORPUS_DIR:-$build/png_corpus}
seconds=${FUZZ_SECONDS:-60}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCELBIND_FUZZ=ON -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ -n "${FUZZ_SPNG_SOURCE:-}" ]; then
  cmake "$build" -DCELBIND_FUZZ_SPNG_SOURCE="$FUZZ_SPNG_SOURCE" >/dev/null
fi
cmake --build "$build" --target png_fuzzer png_fuzz_seeds >/dev/null
mkdir -p "$corpus"
# -rss_limit_mb: the largest image allowed (32,000,000 pixels) is decoded
# to RGBA twice, by the conversion and by the reference.
exec "$build/bin/png_fuzzer" -max_len=65536 -max_total_time="$seconds" -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$(dirname "$corpus")/" \
  "$corpus" "$build/fuzz/png_seeds" "$@"
