#!/usr/bin/env bash
# Installs what is missing, builds the tool and builds the example archive
# from the bundled sprites and answer script (examples/), with every size
# reduction on. The archive is left at examples/example.kpx, its contact
# sheet at examples/example-sheet.png and its walking group (group 1) as an
# animated GIF at examples/example-walk.gif, named by examples/groups.txt;
# both pictures are made anew on every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd examples
"$root/build/bin/celbind" -c -f -p < answers.txt
echo
echo "Archive written: $root/examples/example.kpx ($(wc -c < example.kpx) bytes)"
"$root/build/bin/celbind-inspect" sheet --force --groups groups.txt example.kpx example-sheet.png
"$root/build/bin/celbind-inspect" anim --force --scale 2 --delay 150 --groups groups.txt example.kpx walk example-walk.gif
