#!/usr/bin/env bash
# Runs the README's quick start as a newcomer would paste it, line by line,
# in one shell: in a scratch folder laid out as a clone after the set-up
# (a copy of examples/, the build's tools at build/bin), with the commands
# read from the README itself so that the page cannot drift from the tools.
# Then checks what they printed and left: no command failed or wrote on
# standard error, the frames came out on one palette, the answers check
# clean, the archive is sound with every frame in a shared palette, and the
# viewer page holds that archive byte for byte, and the groups file that
# names its actions.
#
#   bash tests/docs/quick_start.sh BUILD_DIR
#
# Status 77 (skipped) while the build lacks a command the quick start runs
# and tests/docs/coming.txt says it is on its way.
set -u
if [ $# -ne 1 ]; then echo "usage: quick_start.sh BUILD_DIR" >&2; exit 2; fi
build=$(cd "$1" && pwd) || exit 2
root=$(cd "$(dirname "$0")/../.." && pwd)
export LC_ALL=C

# The indented lines of the section "## Quick start...", up to the next section.
mapfile -t commands < <(awk '
  /^## / { inside = /^## Quick start/; next }
  inside && /^    [^ ]/ { sub(/^    /, ""); print }
' "$root/README.md")
[ ${#commands[@]} -gt 0 ] || { echo "README.md: no commands under '## Quick start'"; exit 1; }

# A command of the quick start that this build lacks, excused only while
# coming.txt names it; once it is here, its line must go.
while read -r program name; do
  [ -n "$program" ] || continue
  if "$build/bin/$program" --help 2>&1 | grep -qw -- "$program $name"; then
    echo "tests/docs/coming.txt: $program $name is here now: remove its line"
    exit 1
  fi
  if printf '%s\n' "${commands[@]}" | grep -qw -- "$program $name"; then
    echo "skipped: this build's $program has no '$name' yet (tests/docs/coming.txt)"
    exit 77
  fi
done < <(sed -n 's/^command //p' "$root/tests/docs/coming.txt" 2>/dev/null)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/celbind-quick-start.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
clone=$scratch/clone
mkdir "$clone" "$scratch/said"
cp -r "$root/examples" "$clone/examples"
rm -f "$clone"/examples/*.kpx
ln -s "$build" "$clone/build"

# One shell for every line, as pasted: what each prints is kept apart.
{
  for i in "${!commands[@]}"; do
    printf '{ %s\n} >%q 2>%q; echo $? >%q\n' "${commands[$i]}" \
      "$scratch/said/$i.out" "$scratch/said/$i.err" "$scratch/said/$i.status"
  done
} >"$scratch/pasted.sh"
(cd "$clone" && PATH=/usr/bin:/bin bash "$scratch/pasted.sh")

faults=0
fault() { echo "$*"; faults=$((faults + 1)); }
for i in "${!commands[@]}"; do
  status=$(cat "$scratch/said/$i.status" 2>/dev/null || echo "not run")
  [ "$status" = 0 ] || fault "'${commands[$i]}' ended with status $status"
  if [ -s "$scratch/said/$i.err" ]; then
    fault "'${commands[$i]}' wrote on standard error:"
    sed 's/^/    /' "$scratch/said/$i.err"
  fi
done

# find COMMAND: sets $at to the index of the first line that runs COMMAND
# (its program and, for celbind-script and celbind-inspect, its command).
find() {
  local i
  for i in "${!commands[@]}"; do
    read -r -a word <<<"${commands[$i]}"
    if [ "${word[*]:0:$#}" = "$*" ]; then at=$i; return 0; fi
  done
  fault "the quick start no longer runs '$*'"
  return 1
}
printed() { cat "$scratch/said/$at.out"; }

cd "$clone" || exit 2
frames=$(ls examples/*.pcx examples/jump_up.png | wc -l)

# unify FOLDER OUTDIR: every frame as an 8-bit PCX file, all with the
# palette the folder's palette.act holds.
if find celbind-script unify; then
  unified=${word[-1]}
  count=0
  for pcx in "$unified"/*.pcx; do
    [ -f "$pcx" ] || continue
    count=$((count + 1))
    [ "$(od -An -tx1 -N4 "$pcx" | tr -d ' ')" = 0a050108 ] ||
      fault "$pcx: not an 8-bit PCX file (header $(od -An -tx1 -N4 "$pcx"))"
    tail -c 768 "$pcx" | cmp -s - "$unified/palette.act" ||
      fault "$pcx: its palette is not $unified/palette.act"
  done
  [ "$count" = "$frames" ] || fault "$unified holds $count PCX frames, not the $frames copied"
  [ -f "$unified/palette.gpl" ] || fault "no $unified/palette.gpl"
fi

# new: an answer script for every frame, with a shared palette.
if find celbind-script new; then
  answers=${word[-1]}
  sprites=$(grep -c '\.pcx$' "$answers")
  [ "$sprites" = "$frames" ] || fault "$answers names $sprites frames, not $frames"
fi

if find celbind-script check; then
  printed | tail -n 1 | grep -qx "$frames sprites, 0 problems" ||
    fault "check did not end with '$frames sprites, 0 problems'"
fi

if find celbind; then
  printed | grep -q "^Total number of images:  $frames\$" ||
    fault "celbind's summary does not count $frames images"
fi

# view ARCHIVE OUT.html: a sound shared-palette archive of every frame, held
# by the page byte for byte.
if find celbind-inspect view; then
  archive=${word[-2]} page=${word[-1]}
  said=$(printed)
  [ "$said" = "wrote $page ($frames sprites)" ] || fault "view said: $said"
  verdict=$("$build/bin/celbind-inspect" verify "$archive" 2>&1)
  [ "$verdict" = "sound: $frames sprites" ] || fault "verify $archive: $verdict"
  "$build/bin/celbind-inspect" list "$archive" 2>&1 | grep -q 'paletteType 1 (shared)' ||
    fault "$archive: not a shared-palette archive"
  # The archive is carried deflated (zlib) in base64: node, which runs the
  # page's own tests, inflates it here.
  { tr -d '\n' <"$page"; } 2>/dev/null | sed -n 's/.*id="archive-data"[^>]*>\([^<]*\)<\/script>.*/\1/p' |
    base64 -d 2>/dev/null |
    node -e 'process.stdout.write(require("zlib").inflateSync(require("fs").readFileSync(0)))' 2>/dev/null |
    cmp -s - "$archive" ||
    fault "$page does not hold $archive"
  # --groups FILE: the page carries the groups file new wrote, byte for byte.
  for i in "${!word[@]}"; do
    [ "${word[$i]}" = --groups ] || continue
    groups=${word[$((i + 1))]}
    grep -q "^walk [0-9]" "$groups" 2>/dev/null || fault "$groups does not name the walk"
    { tr -d '\n' <"$page"; } 2>/dev/null | sed -n 's/.*id="groups-data"[^>]*>\([^<]*\)<\/script>.*/\1/p' |
      base64 -d 2>/dev/null | cmp -s - "$groups" || fault "$page does not hold $groups"
  done
fi

if [ $faults -gt 0 ]; then
  echo "the quick start, as run:"; printf '    %s\n' "${commands[@]}"
  exit 1
fi
echo "the quick start ran as written: ${#commands[@]} commands, $frames frames"
