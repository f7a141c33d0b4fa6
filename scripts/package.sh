#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, builds the `build`
# tree and runs cpack there. Leaves build/celbind_VERSION_ARCH.deb and
# prints its path on the last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
echo "$root/build/celbind_${version}_$(dpkg --print-architecture).deb"
