#!/usr/bin/env bash
# Cross-compiles the web edition against a native build that has its issue built, and lays
# the site out. Usage: scripts/web-build.sh NATIVE_BUILD WASM_BUILD SITE_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(cd "$1" && pwd) wasm=$2 site=$3
# Debian's emscripten runs its JavaScript optimizer under node, which must find Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S web -B "$wasm" -G Ninja -DDH_NATIVE_BUILD="$native" \
  -DDH_SITE_DIR="$(mkdir -p "$site" && cd "$site" && pwd)" >/dev/null 2>&1
log="$wasm/build.log"
if ! cmake --build "$wasm" -j "$(nproc)" >"$log" 2>&1; then
  grep -E "error|Error" -A5 "$log" | head -40 >&2
  echo "web: the build failed (all of it in $log)" >&2
  exit 1
fi
echo "web: the site is in $site"
