#!/usr/bin/env bash
# Builds the magazine and its issue, then starts it in the issue directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target duskharbor issue >/dev/null
cd build/issue
exec ../duskharbor
