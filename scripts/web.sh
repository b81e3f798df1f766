#!/usr/bin/env bash
# Builds the web edition: the magazine compiled to WebAssembly with the browser host, and the
# site around it, in BUILD_DIR/site (default build-web/site): index.html at its root and
# everything it needs inside that folder.
#
#   scripts/web.sh [--issue DIR] [BUILD_DIR]           build the site
#   scripts/web.sh --serve [--port N] [BUILD_DIR]      build it, then serve it on loopback with
#                                                      the nginx block of docs/serving-on-the-web.md
#
# A native build in BUILD_DIR/native makes what needs the native tools first (the screen
# tables, the data file, the pictures); emscripten then compiles the program for the page.
set -euo pipefail
serve=0 port=8080 issue="" dir=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --serve) serve=1 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --issue) issue=${2:?--issue needs a folder}; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "web.sh: unknown option $1" >&2; exit 2 ;;
    *) dir=$1 ;;
  esac
  shift
done
# DIR and BUILD_DIR are taken from where the command runs; the default build-web is the kit's.
if [[ -n $issue ]]; then
  [[ -f $issue/issue.toml ]] || { echo "web.sh: $issue has no issue.toml" >&2; exit 2; }
  issue=$(cd "$issue" && pwd -P)
fi
if [[ -n $dir ]]; then
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd -P)
fi
cd "$(dirname "$0")/.."
dir=${dir:-build-web}
scripts/install-deps.sh

native_args=(-DDH_TESTS=OFF -DDH_BENCH=OFF -DCMAKE_BUILD_TYPE=Release)
[[ -n $issue ]] && native_args+=("-DDH_ISSUE_SOURCE=$issue")
cmake -S . -B "$dir/native" -G Ninja "${native_args[@]}" >/dev/null
cmake --build "$dir/native" -j "$(nproc)" --target issue dh_menu >/dev/null
scripts/web-build.sh "$dir/native" "$dir/wasm" "$dir/site"

if [[ $serve -eq 1 ]]; then
  exec scripts/web-serve.sh "$dir/site" "$port"
fi
