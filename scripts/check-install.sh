#!/usr/bin/env bash
# Checks what users get from the `build` tree: installs into a scratch
# prefix and runs the installed programs and manual pages, then builds the
# Debian package and looks inside it. Called by test.sh after the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export LC_ALL=C

fail() {
  echo "check-install: $*" >&2
  exit 1
}

prefix=$(mktemp -d "${TMPDIR:-/tmp}/celbind-prefix.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)

for file in bin/celbind bin/celbind-inspect bin/celbind-script bin/celbind-studio bin/celbind-mkpcx \
            share/man/man1/celbind.1.gz share/man/man1/celbind-inspect.1.gz \
            share/man/man1/celbind-script.1.gz share/man/man1/celbind-studio.1.gz \
            share/doc/celbind/README.md share/doc/celbind/CONTRIBUTING.md \
            share/doc/celbind/LICENSE share/doc/celbind/copyright \
            share/doc/celbind/docs/answer-scripts.md share/doc/celbind/docs/viewer.md \
            share/doc/celbind/viewer/screenshot.png share/doc/celbind/examples/answers.txt \
            share/doc/celbind/examples/stand.pcx share/doc/celbind/examples/jump_up.png \
            share/celbind/viewer.html; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
if find "$prefix/share/doc/celbind/examples" -name '*.kpx' | grep -q .; then
  fail "a built archive was installed with the example"
fi

# grep reads to the end (no -q), so no writer is cut off by a closed pipe.
"$prefix/bin/celbind" -h | grep '^Usage: celbind ' >/dev/null || fail "celbind -h"
"$prefix/bin/celbind-inspect" --help | grep '^usage: celbind-inspect ' >/dev/null || fail "celbind-inspect --help"
[ "$("$prefix/bin/celbind-inspect" --version | head -n 1)" = "celbind-inspect $version" ] || fail "celbind-inspect --version"
"$prefix/bin/celbind-inspect" --version | grep -q 'GPL-3.0-or-later' || fail "celbind-inspect --version names no licence"
"$prefix/bin/celbind-script" --help | grep '^usage: celbind-script ' >/dev/null || fail "celbind-script --help"
[ "$("$prefix/bin/celbind-script" --version | head -n 1)" = "celbind-script $version" ] || fail "celbind-script --version"
"$prefix/bin/celbind-script" --version | grep -q 'GPL-3.0-or-later' || fail "celbind-script --version names no licence"
"$prefix/bin/celbind-studio" --help | grep '^usage: celbind-studio ' >/dev/null || fail "celbind-studio --help"
[ "$("$prefix/bin/celbind-studio" --version | head -n 1)" = "celbind-studio $version" ] || fail "celbind-studio --version"
"$prefix/bin/celbind-studio" --version | grep -q 'GPL-3.0-or-later' || fail "celbind-studio --version names no licence"

for page in "$prefix"/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "warnings from ${page##*/}: $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep '^EXIT STATUS' >/dev/null || fail "${page##*/} does not render"
done

deb=$(bash scripts/package.sh | tail -n 1)
[ -f "$deb" ] || fail "no package: $deb"
[ "${deb##*/}" = "celbind_${version}_$(dpkg --print-architecture).deb" ] || fail "package name: $deb"
info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
grep -q 'liballegro4\.4' <<<"$depends" || fail "Depends lacks the Allegro runtime: $depends"
grep -q 'libimagequant0' <<<"$depends" || fail "Depends lacks the colour reduction's runtime: $depends"
grep -q 'libcpp-httplib' <<<"$depends" || fail "Depends lacks the HTTP library the studio runs on: $depends"
grep -qx " Version: $version" <<<"$info" || fail "package version"
contents=$(dpkg-deb -c "$deb")
for file in usr/bin/celbind usr/bin/celbind-inspect usr/bin/celbind-script usr/bin/celbind-studio \
            usr/bin/celbind-mkpcx usr/share/man/man1/celbind.1.gz usr/share/man/man1/celbind-inspect.1.gz \
            usr/share/man/man1/celbind-script.1.gz usr/share/man/man1/celbind-studio.1.gz \
            usr/share/doc/celbind/README.md usr/share/doc/celbind/docs/answer-scripts.md \
            usr/share/doc/celbind/copyright \
            usr/share/doc/celbind/examples/answers.txt \
            usr/share/celbind/viewer.html; do
  grep -q " \./$file\$" <<<"$contents" || fail "not in the package: $file"
done
echo "install and package checks passed: ${deb##*/} (Depends: $depends)"
