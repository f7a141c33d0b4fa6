#!/usr/bin/env bash
# Builds the reduction fuzzer (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) with its seed corpus and runs it.
#
#   fuzz/run_reduction_fuzzer.sh                 # 60 seconds
#   FUZZ_SECONDS=1800 fuzz/run_reduction_fuzzer.sh
#
#   FUZZ_BUILD_DIR   build tree (default <repo>/build-fuzz)
#   FUZZ_CORPUS_DIR  the growing corpus, kept between runs
#                    (default <build tree>/reduction_corpus)
#   FUZZ_SECONDS     run time (default 60)
# Extra arguments go to the fuzzer (for example -jobs=2 or a crash file to
# replay). Crashes are written as crash-* into the corpus folder's parent.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$repo/build-fuzz}
corpus=${FUZZ_CORPUS_DIR:-$build/reduction_corpus}
seconds=${FUZZ_SECONDS:-60}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCELBIND_FUZZ=ON -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target reduction_fuzzer reduction_fuzz_seeds >/dev/null
mkdir -p "$corpus"
# -max_len: the settings and four frames of 24x24 pixels with all their
# noise bytes fit well within it; longer inputs add nothing.
exec "$build/bin/reduction_fuzzer" -max_len=8192 -max_total_time="$seconds" -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$(dirname "$corpus")/" \
  "$corpus" "$build/fuzz/reduction_seeds" "$@"
