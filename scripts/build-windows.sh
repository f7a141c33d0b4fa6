#!/usr/bin/env bash
# Cross-builds the Windows executables (64-bit, statically linked) on Debian
# and packs them with their own README.txt, the pages for users and the
# examples (scripts/pack-windows.sh):
#
#   bash scripts/build-windows.sh          build, leave dist/celbind-VERSION-win64.zip
#   bash scripts/build-windows.sh --test   the same, then every test under Wine
#
# Everything lands in build-windows/: the downloaded Debian sources
# (sources/), the cross-built static libraries (prefix/, kept between runs:
# a library already built is not built again) and the tool's own build
# (celbind/). Needs root (or sudo) for the packages on the first run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

run_tests=0
for arg in "$@"; do
  case $arg in
    --test) run_tests=1 ;;
    *) echo "usage: build-windows.sh [--test]" >&2; exit 2 ;;
  esac
done

work=$root/build-windows
sources=$work/sources
prefix=$work/prefix
toolchain=$root/cmake/mingw-w64.cmake
triple=x86_64-w64-mingw32
jobs=$(nproc)
started=$SECONDS

step() { echo "== $* ($((SECONDS - started)) s)"; }

# --- Packages, and the deb-src line apt-get source needs --------------------
# The native build's packages come too: --test compares the example archive
# with the native build's.
step "packages"
bash "$root/scripts/install-deps.sh" --windows

# --- Debian sources: the original tarball, checked against the .dsc ---------
# Only the upstream tarball is used: Debian's patches (none of which touch PCX)
# are left out, and a failed download of the .debian.tar does not matter.
fetch_source() {
  local package=$1
  mkdir -p "$sources"
  (cd "$sources" && apt-get source --download-only "$package" >/dev/null 2>&1) || true
  local dsc
  dsc=$(ls -t "$sources/${package}_"*.dsc 2>/dev/null | head -n 1)
  [ -n "$dsc" ] || { echo "could not download the source of $package" >&2; exit 1; }
  local line sum tarball
  line=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "$dsc" | grep -E '\.orig\.tar\.[a-z0-9]+$' | head -n 1)
  sum=$(awk '{print $1}' <<<"$line")
  tarball=$sources/$(awk '{print $3}' <<<"$line")
  [ -n "$sum" ] && [ -f "$tarball" ] || { echo "no original tarball for $package" >&2; exit 1; }
  if ! echo "$sum  $tarball" | sha256sum --quiet -c -; then
    echo "checksum mismatch: $tarball" >&2
    exit 1
  fi
  local top
  top=$(tar tf "$tarball" | head -n 1 | cut -d/ -f1)
  rm -rf "${sources:?}/$top"
  tar xf "$tarball" -C "$sources"
  echo "$sources/$top"
}

cross_cmake() {
  cmake -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
}

build_allegro() {
  local src
  src=$(fetch_source allegro4.4)
  cross_cmake -S "$src" -B "$work/deps/allegro" -DSHARED=OFF \
    -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF \
    -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF
  cmake --build "$work/deps/allegro" -j "$jobs"
  cmake --install "$work/deps/allegro"
  # Allegro writes no pkg-config file on Windows: this one carries the static
  # link and the Windows libraries the library calls into.
  cat >"$prefix/lib/pkgconfig/allegro.pc" <<EOF
prefix=$prefix
Name: allegro
Description: Allegro 4.4, static, for Windows
Version: 4.4
Cflags: -I\${prefix}/include -DALLEGRO_STATICLINK
Libs: -L\${prefix}/lib -lalleg -lkernel32 -luser32 -lgdi32 -lcomdlg32 -lole32 -ldinput -lddraw -ldxguid -lwinmm -ldsound
EOF
}

# libspng is one C file; its own CMake build cannot make the static library
# alone in this version, so it is compiled directly.
build_spng() {
  local src
  src=$(fetch_source libspng)
  local objects=$work/deps/spng
  mkdir -p "$objects" "$prefix/include"
  $triple-gcc-posix -O2 -DSPNG_STATIC -c "$src/spng/spng.c" -o "$objects/spng.o"
  rm -f "$prefix/lib/libspng.a"
  $triple-ar rcs "$prefix/lib/libspng.a" "$objects/spng.o"
  cp "$src/spng/spng.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/spng.pc" <<EOF
prefix=$prefix
Name: spng
Description: libspng, static, for Windows
Version: 0.7
Cflags: -I\${prefix}/include -DSPNG_STATIC
Libs: -L\${prefix}/lib -lspng -lz
EOF
}

# xxHash is used through its header alone (inlined whole), so only the
# header is installed, with a pkg-config file that names where it is.
build_xxhash() {
  local src
  src=$(fetch_source xxhash)
  mkdir -p "$prefix/include"
  cp "$src/xxhash.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/libxxhash.pc" <<EOF
prefix=$prefix
Name: xxhash
Description: xxHash, header only, for Windows
Version: 0.8
Cflags: -I\${prefix}/include
Libs:
EOF
}

# nlohmann-json is a header library: its single header is installed, with
# a pkg-config file as for xxHash.
build_nlohmann_json() {
  local src
  src=$(fetch_source nlohmann-json3)
  mkdir -p "$prefix/include/nlohmann"
  cp "$src/single_include/nlohmann/json.hpp" "$prefix/include/nlohmann/"
  cat >"$prefix/lib/pkgconfig/nlohmann_json.pc" <<EOF
prefix=$prefix
Name: nlohmann_json
Description: JSON for Modern C++, header only, for Windows
Version: 3
Cflags: -I\${prefix}/include
Libs:
EOF
}

# Debian's security patches (named CVE-* in its series) applied to a
# package's unpacked source, from the Debian tarball its .dsc names and
# checksums.
apply_security_patches() {
  local package=$1 src=$2
  local dsc debian line sum
  dsc=$(ls -t "$sources"/"$package"_*.dsc | head -n 1)
  line=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "$dsc" | grep -E '\.debian\.tar\.[a-z0-9]+$' | head -n 1)
  sum=$(awk '{print $1}' <<<"$line")
  debian=$sources/$(awk '{print $3}' <<<"$line")
  [ -n "$sum" ] && [ -f "$debian" ] || { echo "no Debian tarball for $package" >&2; exit 1; }
  echo "$sum  $debian" | sha256sum --quiet -c - || { echo "checksum mismatch: $debian" >&2; exit 1; }
  rm -rf "$sources/$package-debian"
  mkdir -p "$sources/$package-debian"
  tar xf "$debian" -C "$sources/$package-debian"
  local patch
  for patch in $(grep -iE '^cve-' "$sources/$package-debian/debian/patches/series"); do
    patch -d "$src" -p1 --quiet <"$sources/$package-debian/debian/patches/$patch"
  done
}

# giflib: the library's C files compiled directly (its Makefile builds the
# utilities and documentation too). Unlike the others, Debian's security
# patches (CVE-*) are applied: they mend the library's own files.
build_giflib() {
  local src
  src=$(fetch_source giflib)
  apply_security_patches giflib "$src"
  local objects=$work/deps/giflib
  rm -rf "$objects"
  mkdir -p "$objects" "$prefix/include" "$prefix/lib"
  local file
  for file in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray; do
    $triple-gcc-posix -O2 -c "$src/$file.c" -o "$objects/$file.o"
  done
  rm -f "$prefix/lib/libgif.a"
  $triple-ar rcs "$prefix/lib/libgif.a" "$objects"/*.o
  cp "$src/gif_lib.h" "$prefix/include/"
}

# cpp-httplib: Debian builds it as a library with TLS and compression; the
# studio needs neither, so its one header is used alone (header-only), with
# Debian's security patches applied, as giflib's are.
build_httplib() {
  local src
  src=$(fetch_source cpp-httplib)
  apply_security_patches cpp-httplib "$src"
  mkdir -p "$prefix/include"
  cp "$src/httplib.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$prefix
Name: cpp-httplib
Description: cpp-httplib, header only, for Windows
Version: 0.11
Cflags: -I\${prefix}/include
Libs: -lws2_32
EOF
}

# libimagequant: its C files compiled directly, with the flags Debian's own
# build gives them (SSE, OpenMP, -O3), so that Windows reduces colours as
# Linux does. Its OpenMP comes from the compiler's static libgomp.
build_imagequant() {
  local src
  src=$(fetch_source libimagequant)
  local objects=$work/deps/imagequant
  rm -rf "$objects"
  mkdir -p "$objects" "$prefix/include" "$prefix/lib"
  local file
  for file in pam mediancut blur mempool kmeans nearest libimagequant; do
    $triple-gcc-posix -std=c99 -O3 -DNDEBUG -DUSE_SSE=1 -msse -mfpmath=sse -fopenmp -fexcess-precision=fast \
      -c "$src/$file.c" -o "$objects/$file.o"
  done
  rm -f "$prefix/lib/libimagequant.a"
  $triple-ar rcs "$prefix/lib/libimagequant.a" "$objects"/*.o
  cp "$src/libimagequant.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/imagequant.pc" <<EOF
prefix=$prefix
Name: imagequant
Description: libimagequant, static, for Windows
Version: 2.17
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -limagequant -fopenmp
EOF
}

build_googletest() {
  cross_cmake -S /usr/src/googletest -B "$work/deps/googletest" -DBUILD_GMOCK=OFF
  cmake --build "$work/deps/googletest" -j "$jobs"
  cmake --install "$work/deps/googletest"
}

# Rebuilt when missing or when Debian's version of its source has changed.
build_once() {
  local name=$1 version=$2 builder=$3
  local stamp=$prefix/.built-$name
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    step "$name $version: already built"
    return
  fi
  step "building $name $version"
  mkdir -p "$prefix/lib/pkgconfig" "$work/logs"
  # The libraries' own warnings go to a log, shown only when the build fails.
  local log=$work/logs/$name.log
  # Not in a condition: there, set -e would be off inside the builder.
  local status
  set +e
  (set -e; "$builder") >"$log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    tail -n 40 "$log"
    echo "building $name failed; the whole log: $log" >&2
    exit 1
  fi
  echo "$version" >"$stamp"
}
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1
}
build_once allegro4.4 "$(source_version allegro4.4)" build_allegro
build_once libspng "$(source_version libspng)" build_spng
build_once xxhash "$(source_version xxhash)" build_xxhash
build_once nlohmann-json3 "$(source_version nlohmann-json3)" build_nlohmann_json
build_once giflib "$(source_version giflib)" build_giflib
build_once libimagequant "$(source_version libimagequant)" build_imagequant
build_once cpp-httplib "$(source_version cpp-httplib)" build_httplib
build_once googletest "$(dpkg-query -W -f='${Version}' googletest)" build_googletest

# --- The tool ---------------------------------------------------------------
step "building celbind for Windows"
cmake -S "$root" -B "$work/celbind" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCELBIND_WINDOWS_PREFIX="$prefix" >/dev/null
cmake --build "$work/celbind" -j "$jobs"

# --- The package ------------------------------------------------------------
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/celbind/CMakeCache.txt")
name=celbind-${version:-0}-win64
step "packing dist/$name.zip"
bash "$root/scripts/pack-windows.sh" "$work/celbind" "$root/dist/$name.zip" "$sources"

if [ $run_tests -eq 1 ]; then
  if [ ! -x "$root/build/bin/celbind" ]; then
    step "building the native tools (the example archive is compared with theirs)"
    bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  step "testing under Wine"
  bash "$root/scripts/test-windows.sh" "$work/celbind"
fi
step "done"
