#!/usr/bin/env bash
# Packs the Windows build into the zip a Windows user unpacks and reads:
#
#   bash scripts/pack-windows.sh BUILD_DIR ZIP [SOURCES_DIR]
#
# The zip holds one folder, celbind-VERSION-win64, with the programs
# (stripped; each may import only DLLs every Windows has), README.txt (the
# zip's own, tools/windows/README.txt), the manual's pages for users
# (docs/*.md but those about building and testing) with the pictures they
# show, the manual pages as plain text (man/*.txt), the viewer page, the
# examples, the programs' licence and that of every library compiled into
# them, from the sources they were built from (SOURCES_DIR, by default
# build-windows/sources, where scripts/build-windows.sh puts them). Every
# text file has Windows line ends, so Notepad shows its lines;
# tests/windows/zip_check.sh checks that every page's link resolves inside
# the zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
zip_file=$2
sources=${3:-$root/build-windows/sources}
triple=x86_64-w64-mingw32

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=celbind-${version:-0}-win64
work=$(mktemp -d "${TMPDIR:-/tmp}/celbind-pack.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/$name
mkdir -p "$stage/docs" "$stage/man" "$stage/examples"

crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }

# The programs (a new one goes here and in README.txt's table of commands);
# each may import only what every Windows has.
programs=(celbind celbind-inspect celbind-script celbind-studio celbind-mkpcx)
system_dlls=" msvcrt.dll kernel32.dll user32.dll gdi32.dll ole32.dll winmm.dll ddraw.dll dsound.dll advapi32.dll shell32.dll ws2_32.dll "
for exe in "${programs[@]}"; do
  cp "$build/bin/$exe.exe" "$stage/"
  $triple-strip "$stage/$exe.exe"
  for dll in $($triple-objdump -p "$stage/$exe.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case $system_dlls in
      *" $dll "*) ;;
      *) echo "pack-windows.sh: $exe.exe imports $dll, which Windows does not have and the zip does not carry" >&2
         exit 1 ;;
    esac
  done
done

sed "s/@VERSION@/${version:-0}/g" "$root/tools/windows/README.txt" >"$work/README.txt"
crlf "$work/README.txt" "$stage/README.txt"

# The licence of the programs, and of every library compiled into them,
# from the sources they were built from (the runtime's from its package).
crlf "$root/LICENSE" "$stage/LICENSE.txt"
mkdir -p "$stage/licences"
licence_of() {  # NAME FILE: one library's licence text, Windows line ends
  [ -f "$2" ] || { echo "pack-windows.sh: no licence text for $1: $2" >&2; exit 1; }
  crlf "$2" "$stage/licences/$1.txt"
}
source_dir() { tar tf "$(ls -t "$sources/${1}_"*.orig.tar.* | head -n 1)" | head -n 1 | cut -d/ -f1; }
licence_of libimagequant "$sources/$(source_dir libimagequant)/COPYRIGHT"
licence_of allegro "$sources/$(source_dir allegro4.4)/docs/txt/license.txt"
licence_of libspng "$sources/$(source_dir libspng)/LICENSE"
licence_of giflib "$sources/$(source_dir giflib)/COPYING"
licence_of xxhash "$sources/$(source_dir xxhash)/LICENSE"
licence_of nlohmann-json "$sources/$(source_dir nlohmann-json3)/LICENSE.MIT"
licence_of cpp-httplib "$sources/$(source_dir cpp-httplib)/LICENSE"
licence_of zlib /usr/share/doc/libz-mingw-w64-dev/copyright
licence_of mingw-w64-runtime /usr/share/doc/mingw-w64-common/copyright
licence_of gcc-runtime /usr/share/doc/gcc-mingw-w64-base/copyright

# The pages for users; those about building, installing, testing and
# measuring belong to the sources.
for page in "$root"/docs/*.md; do
  case ${page##*/} in
    installing.md | performance.md | testing.md | windows.md) continue ;;
  esac
  crlf "$page" "$stage/docs/${page##*/}"
done
# The pictures the pages show, where the pages expect them.
for picture in $(cat "$stage"/docs/*.md | grep -o '\]([^)]*\.\(png\|gif\))' | sed 's/^](//; s/)$//' | sort -u); do
  source=$(realpath -m "$root/docs/$picture")
  target=$(realpath -m "$stage/docs/$picture")
  case $target in "$stage"/*) ;; *) echo "pack-windows.sh: $picture lies outside the zip" >&2; exit 1 ;; esac
  [ -f "$source" ] || { echo "pack-windows.sh: no picture $picture for the pages" >&2; exit 1; }
  mkdir -p "$(dirname "$target")"
  cp "$source" "$target"
done

# The manual pages as plain text: no bold, underline or overstrike.
for page in "$build"/man/*.1; do
  base=${page##*/}
  GROFF_NO_SGR=1 groff -man -Tascii -P-cbou "$page" >"$work/${base%.1}.txt"
  crlf "$work/${base%.1}.txt" "$stage/man/${base%.1}.txt"
done

cp -r "$root/examples/." "$stage/examples/"
rm -f "$stage"/examples/*.kpx
for text in "$root"/examples/*.txt; do crlf "$text" "$stage/examples/${text##*/}"; done
# The viewer page, which opens any archive chosen or dropped on it.
cp "$build/viewer/viewer.html" "$stage/"

mkdir -p "$(dirname "$zip_file")"
zip_file=$(cd "$(dirname "$zip_file")" && pwd)/$(basename "$zip_file")
rm -f "$zip_file"
(cd "$work" && zip -qr -X "$zip_file" "$name")
echo "$zip_file"
