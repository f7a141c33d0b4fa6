#!/usr/bin/env bash
# Draws the bundled example again: builds the tools, has celbind-mkexample
# (tools/example/) write the character's sprites and answers.txt into
# examples/, then builds the archive and its contact sheet as
# scripts/run-example.sh does. Look at examples/example-sheet.png before
# committing the files; a test (example/art_committed) keeps the committed
# sprites what the generator draws.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
build/bin/celbind-mkexample examples
bash scripts/run-example.sh
