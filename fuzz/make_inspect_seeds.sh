#!/usr/bin/env bash
# Writes the archive reader fuzzer's seed corpus: archives that celbind
# itself builds, covering stored, linked, cropped and palette-less sprites,
# both palette types, an empty archive and one a failed run left unfinished.
# Usage: make_inspect_seeds.sh BIN_DIR SEED_DIR   (BIN_DIR holds celbind and
# celbind-mkpcx)
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
seeds=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bin/celbind-mkpcx" a.pcx 20x12 --border 3 --seed 2
"$bin/celbind-mkpcx" b.pcx 16x16 --seed 3
cp b.pcx b2.pcx
"$bin/celbind-mkpcx" c.pcx 10x10 --box 0,0,5,5 --palette-seed 4
"$bin/celbind-mkpcx" d.pcx 9x7 --box 2,1,7,3 --palette-seed 4
"$bin/celbind-mkpcx" rgb.pcx 6x4 --depth 24

sprite() { printf '%s\n%s\n%s\n%s\n%s\n' "$@"; }

{
  printf '#\n1\n2\nshared.kpx\n'
  sprite a.pcx 1 0 10 20
  printf '#\n1\n1\n'; sprite c.pcx 1 1 0 0
  sprite b.pcx 2 0 -4 7
  sprite a.pcx 3 0 10 20
  printf '#\n1\n1\n'; sprite d.pcx 2 1 5 5
  sprite b2.pcx 2 2 1 1
  sprite rgb.pcx 4 0 0 0
} | "$bin/celbind" -c -p -f -q >/dev/null

{
  printf 'individual.kpx\n'
  printf '#\n1\n2\n'; sprite a.pcx 0 0 1 2
  sprite b.pcx 0 1 3 4
  sprite c.pcx 1 0 5 6
  printf '#\n2\n2\n'; sprite c.pcx 1 1 7 8
  sprite c.pcx 1 2 9 10
} | "$bin/celbind" -p -q >/dev/null

printf 'empty.kpx\n\n' | "$bin/celbind" -q >/dev/null

# A graphic file that is missing ends the run and leaves the placeholder.
{
  printf 'unfinished.kpx\n'
  sprite a.pcx 0 0 0 0
  sprite a.pcx 0 1 0 0
  sprite missing.pcx 0 2 0 0
} | "$bin/celbind" -q >/dev/null || true

cp shared.kpx individual.kpx empty.kpx unfinished.kpx "$seeds/"
