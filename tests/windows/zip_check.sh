#!/usr/bin/env bash
# The zip as a Windows user gets it, packed afresh from this build
# (scripts/pack-windows.sh) and unpacked into an empty folder:
#   - every text file has Windows line ends, so Notepad shows its lines;
#   - every link of its pages (docs/*.md) and every file README.txt names
#     resolves inside the unpacked zip;
#   - README.txt's quick start for cmd, read from README.txt itself, runs
#     as written, pasted line by line into one cmd session under the
#     emulator, and makes what it says: the frames on one palette, answers
#     that check clean, the archive, its viewer page. The two lines the
#     PowerShell quick start sends through cmd /c run too.
#
#   bash tests/windows/zip_check.sh BUILD_DIR EMULATOR
set -u
if [ $# -ne 2 ]; then echo "usage: zip_check.sh BUILD_DIR EMULATOR" >&2; exit 2; fi
build=$(cd "$1" && pwd) || exit 2
emulator=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
export LC_ALL=C

scratch=$(mktemp -d "${TMPDIR:-/tmp}/celbind-zip.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
bash "$root/scripts/pack-windows.sh" "$build" "$scratch/celbind.zip" >/dev/null || exit 1
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && unzip -q ../celbind.zip) || exit 1
zip_root=$(echo "$scratch"/unpacked/celbind-*-win64)
[ -d "$zip_root" ] || { echo "the zip holds no celbind-VERSION-win64 folder"; exit 1; }
cd "$zip_root" || exit 2

faults=0
fault() { echo "$*"; faults=$((faults + 1)); }

# Windows line ends on every line of every text file.
for text in README.txt LICENSE.txt licences/*.txt docs/*.md man/*.txt examples/*.txt; do
  [ -f "$text" ] || { fault "the zip holds no $text"; continue; }
  bare=$(grep -c $'[^\r]$\|^$' "$text")
  [ "$bare" = 0 ] || fault "$text: $bare lines without a Windows line end"
done

# The pages' links, as the documentation's own check reads them.
links=$(CELBIND_LINK_PAGES='docs/*.md' bash "$root/tests/docs/check_links.sh" "$zip_root" 2>&1) ||
  fault "links of the zip's pages:"$'\n'"$links"

# Every file README.txt names (docs\..., man\..., examples\..., licences\,
# the programs, the viewer page, the licence) is in the zip.
tr -d '\r' <README.txt |
  grep -oE '(docs|man|examples|licences)\\([A-Za-z0-9_.\\-]*[A-Za-z0-9_])?|[a-z-]+\.exe|viewer\.html|LICENSE[.a-z]*' | sort -u |
  while read -r named; do
    file=$(printf '%s' "$named" | tr '\\' /)
    [ -e "$file" ] || echo "README.txt names $named, which the zip does not hold"
  done >"$scratch/named"
[ ! -s "$scratch/named" ] || fault "$(cat "$scratch/named")"

# The quick start for cmd: the first block of indented lines of its section.
quick_start() {
  tr -d '\r' <README.txt | awk -v section="$1" '
    /^[0-9]+\. / { inside = index($0, section) == 1; if (taken) exit; next }
    inside && /^    [^ ]/ { sub(/^    /, ""); print; taken = 1; next }
    inside && taken { exit }'
}
mapfile -t commands < <(quick_start "2. Quick start in cmd")
[ ${#commands[@]} -gt 0 ] || fault "README.txt: no commands under '2. Quick start in cmd'"
# The PowerShell lines that go through cmd /c, as cmd runs them.
mapfile -t through_cmd < <(quick_start "3. Quick start in PowerShell" | sed -n 's/^cmd \/c "\(.*\)"$/\1/p')
[ ${#through_cmd[@]} -eq 2 ] || fault "README.txt: not two cmd /c lines in the PowerShell quick start"

# One cmd session, each line as pasted, then its status.
{
  for line in "${commands[@]}" "${through_cmd[@]}"; do
    printf '%s\r\necho ==status %%ERRORLEVEL%%==\r\n' "$line"
  done
} >"$scratch/pasted.txt"
export WINEDEBUG=-all
LC_ALL=C.UTF-8 "$emulator" cmd.exe <"$scratch/pasted.txt" >"$scratch/said.txt" 2>"$scratch/errors.txt"
mapfile -t statuses < <(tr -d '\r' <"$scratch/said.txt" | sed -n 's/.*==status \([0-9]*\)==$/\1/p')
all=("${commands[@]}" "${through_cmd[@]}")
for i in "${!all[@]}"; do
  [ "${statuses[$i]:-none}" = 0 ] || fault "'${all[$i]}' ended with status ${statuses[$i]:-none} in cmd"
done
if [ -s "$scratch/errors.txt" ]; then
  fault "cmd wrote on standard error:"
  sed 's/^/    /' "$scratch/errors.txt"
fi
said=$(tr -d '\r' <"$scratch/said.txt")
frames=$(ls examples/*.pcx examples/jump_up.png | wc -l)
pcx=$(ls unified/*.pcx 2>/dev/null | wc -l)
[ "$pcx" = "$frames" ] || fault "unified holds $pcx PCX frames, not the $frames copied"
for f in unified/*.pcx; do
  [ -f "$f" ] || continue
  tail -c 768 "$f" | cmp -s - unified/palette.act || fault "$f is not on unified/palette.act"
done
grep -q "^$frames sprites, 0 problems\$" <<<"$said" || fault "check did not end with '$frames sprites, 0 problems'"
grep -q "^Total number of images:  $frames\$" <<<"$said" || fault "celbind's summary does not count $frames images"
grep -q "wrote unified.html ($frames sprites)" <<<"$said" || fault "view did not write unified.html"
[ -s unified.kpx ] && [ -s unified.html ] || fault "no unified.kpx and unified.html"

if [ $faults -gt 0 ]; then
  echo "the quick start, as run in cmd:"; printf '    %s\n' "${all[@]}"
  echo "cmd said:"; sed 's/^/    /' <<<"$said"
  exit 1
fi
echo "the zip: every page's link inside it; the cmd quick start ran as written (${#all[@]} lines, $frames frames)"
