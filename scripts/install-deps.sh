#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
#
#   bash scripts/install-deps.sh             the Linux build and its checks
#   bash scripts/install-deps.sh --windows   also the Windows build's packages
#                                            and the deb-src line its sources
#                                            come from (scripts/build-windows.sh)
#
# Whatever is missing comes in after one apt-get update at most. Each apt-get
# call waits for a package manager another job holds busy
# (scripts/apt-get-waiting.sh; CELBIND_APT_WAIT bounds the wait).
set -euo pipefail
apt_get_waiting="$(dirname "$0")/apt-get-waiting.sh"

windows=0
for arg in "$@"; do
  case $arg in
    --windows) windows=1 ;;
    *) echo "usage: install-deps.sh [--windows]" >&2; exit 2 ;;
  esac
done

# man-db and groff-base check the manual pages; dpkg-dev (dpkg-shlibdeps) and
# file let cpack work out the package's Depends; imagemagick's convert is the
# decoder that is not the project's own, which the art-in cases judge by;
# libcpp-httplib-dev is the studio's HTTP server.
packages=(g++ make cmake pkg-config liballegro4-dev libspng-dev libgif-dev zlib1g-dev libgtest-dev
          libxxhash-dev nlohmann-json3-dev libimagequant-dev libcpp-httplib-dev man-db groff-base dpkg-dev file imagemagick)
# The cross compiler with POSIX threads, MinGW zlib, Wine, GoogleTest's
# sources (cross-built), zip and patch (giflib's security patches); without
# their recommends, which for Wine are many.
windows_packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  libz-mingw-w64-dev wine64 wine googletest zip patch)
# Debian source packages the Windows build compiles (apt-get source).
windows_sources=(allegro4.4 libspng xxhash nlohmann-json3 giflib libimagequant cpp-httplib)

not_installed() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      echo "$package"
    fi
  done
}
# The viewer page's tests: node runs them, driving Debian's chromium, and a
# smoke set in Debian's Firefox (ESR). A node that came with its own npm
# (another vendor's package) is kept.
packages+=(nodejs chromium firefox-esr)
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi
mapfile -t missing < <(not_installed "${packages[@]}")
windows_missing=()
if [ $windows -eq 1 ]; then
  mapfile -t windows_missing < <(not_installed "${windows_packages[@]}")
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
need_update=0
if [ ${#missing[@]} -gt 0 ] || [ ${#windows_missing[@]} -gt 0 ]; then need_update=1; fi

# A deb-src line for the release this machine runs, beside its deb lines.
if [ $windows -eq 1 ]; then
  if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "Adding a deb-src line for $codename"
    $sudo tee /etc/apt/sources.list.d/celbind-deb-src.sources >/dev/null <<EOT
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOT
    need_update=1
  elif [ -z "$(apt-cache showsrc "${windows_sources[0]}" 2>/dev/null)" ]; then
    need_update=1
  fi
fi

if [ $need_update -eq 1 ]; then
  bash "$apt_get_waiting" update
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  bash "$apt_get_waiting" install -y "${missing[@]}"
fi
if [ ${#windows_missing[@]} -gt 0 ]; then
  echo "Installing: ${windows_missing[*]}"
  bash "$apt_get_waiting" install -y --no-install-recommends "${windows_missing[@]}"
fi
