#!/usr/bin/env bash
# Builds the crop fuzzer (clang, libFuzzer, AddressSanitizer) with its seed
# corpus and runs it.
#
#   fuzz/run_crop_fuzzer.sh                 # 60 seconds
#   FUZZ_SECONDS=1800 fuzz/run_crop_fuzzer.sh
#
#   FUZZ_BUILD_DIR   build tree (default <repo>/build-fuzz)
#   FUZZ_CORPUS_DIR  the growing corpus, kept between runs
#                    (default <build tree>/crop_corpus)
#   FUZZ_SECONDS     run time (default 60)
# Extra arguments go to the fuzzer (for example -jobs=2 or a crash file to
# replay). Crashes are written as crash-* into the corpus folder's parent.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$repo/build-fuzz}
corpus=${FUZZ_CORPUS_DIR:-$build/crop_corpus}
seconds=${FUZZ_SECONDS:-60}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCELBIND_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target crop_fuzzer crop_fuzz_seeds >/dev/null
mkdir -p "$corpus"
exec "$build/bin/crop_fuzzer" -max_len=16384 -max_total_time="$seconds" \
  -print_final_stats=1 -artifact_prefix="$(dirname "$corpus")/" \
  "$corpus" "$build/fuzz/crop_seeds" "$@"
