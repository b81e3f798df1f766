#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB) from a build tree, configuring and building it as
# needed, and prints the package's path. Usage: scripts/package.sh [build-dir] [cmake args]
# Best from a Release tree without tests:
#   scripts/package.sh build-release -DCMAKE_BUILD_TYPE=Release -DDH_TESTS=OFF -DDH_BENCH=OFF
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
scripts/install-deps.sh >&2
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target duskharbor dh_packer dh_checker issue >&2
out=$(cd "$dir" && pwd)/package
rm -rf "$out"
cpack --config "$dir/CPackConfig.cmake" -G DEB -B "$out" >&2
ls "$out"/*.deb
