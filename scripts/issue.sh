#!/usr/bin/env bash
# The editor's kit: an issue of the magazine made from one folder (issue.toml and the files it
# names). docs/making-an-issue.md tells the rest.
#
#   scripts/issue.sh new DIR            a folder to start from: layout, articles, an advert,
#                                       screens, pictures and a README for editors
#   scripts/issue.sh check DIR          every problem of the layout and all its sources, each as
#                                       FILE:LINE:COLUMN; builds nothing, writes nothing
#   scripts/issue.sh build DIR [OUT]    the reader built with DIR's catalogue and the whole issue
#                                       laid out in OUT (default DIR/out): duskharbor, DHB1.DAT,
#                                       the picture viewer DHB2.DAT, the pictures
#   scripts/issue.sh preview DIR [ITEM] builds, then lists the items; with ITEM (MENU.ITEM, e.g.
#                                       2.1) opens that item straight away, as the reader shows it
#
# Environment: DH_JOBS (2) parallel compile jobs; DH_ISSUE_BUILD the issue's build tree
# (DIR/.build); DH_KIT_TOOLS the tree the kit's tools are built in (build-kit); DH_ISSUE_TOOL
# and DH_PICGEN ready-built dh_issue and picgen to use instead.
# Exit status: 0 done, 1 the issue has problems or did not build, 2 a bad command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${DH_JOBS:-2}
tools_tree=${DH_KIT_TOOLS:-$root/build-kit}

usage() {
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
}

die() {
  echo "issue.sh: $*" >&2
  exit 2
}

# Runs a build step quietly; on failure shows what it said.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# The path of a kit tool (tools/FOLDER/NAME), built in the tools tree unless given ready-built.
tool() {
  local folder=$1 name=$2 given=$3
  if [ -n "$given" ]; then
    echo "$given"
    return
  fi
  if [ ! -f "$tools_tree/build.ninja" ]; then
    quietly cmake -S "$root" -B "$tools_tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DDH_TESTS=OFF -DDH_BENCH=OFF >&2 || exit 1
  fi
  quietly cmake --build "$tools_tree" -j "$jobs" --target "$name" >&2 || exit 1
  echo "$tools_tree/tools/$folder/$name"
}

issue_tool() { tool issue dh_issue "${DH_ISSUE_TOOL:-}"; }

issue_dir() {
  [ -n "${1:-}" ] || die "no issue folder given (see scripts/issue.sh --help)"
  [ -d "$1" ] || die "'$1' is no folder"
  [ -f "$1/issue.toml" ] || die "'$1' has no issue.toml (scripts/issue.sh new DIR makes a folder to start from)"
  (cd "$1" && pwd)
}

cmd_new() {
  local dir=${1:-}
  [ -n "$dir" ] || die "new needs the folder to make"
  if [ -e "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
    die "'$dir' exists and is not empty; name a new folder"
  fi
  local picgen drawn
  picgen=$(tool picgen picgen "${DH_PICGEN:-}")
  mkdir -p "$dir/pictures"
  cp -R "$root/tools/issue/template/." "$dir/"
  drawn=$(mktemp -d)
  "$picgen" --named "$drawn"
  cp "$drawn/harbour-at-dusk.png" "$dir/pictures/intro.png"
  cp "$drawn/harbour-at-night.png" "$dir/pictures/exit.png"
  cp "$drawn/big-dusk.png" "$dir/pictures/feature.png"
  rm -rf "$drawn"
  echo "A new issue is in $dir. Edit $dir/issue.toml and the files beside it, then:"
  echo "  scripts/issue.sh check $dir      every problem at once"
  echo "  scripts/issue.sh preview $dir    build, and open an item"
  echo "  scripts/issue.sh build $dir      the issue, ready to read, in $dir/out"
}

cmd_check() {
  local dir checker
  dir=$(issue_dir "${1:-}")
  checker=$(issue_tool)
  "$checker" check "$dir"
}

# Builds the issue in DIR and lays it out in OUT; prints OUT.
build_issue() {
  local dir=$1 out=$2 tree checker
  tree=${DH_ISSUE_BUILD:-$dir/.build}
  checker=$(issue_tool) || return 1
  # Every problem first, in the layout's own words, before anything is compiled.
  "$checker" check "$dir" >/dev/null || return 1
  if [ ! -f "$tree/build.ninja" ] ||
     ! grep -qx "DH_ISSUE_SOURCE:PATH=$dir" "$tree/CMakeCache.txt" 2>/dev/null; then
    quietly cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDH_TESTS=OFF \
      -DDH_BENCH=OFF "-DDH_ISSUE_SOURCE=$dir" || return 1
  fi
  quietly cmake --build "$tree" -j "$jobs" --target duskharbor issue || return 1
  mkdir -p "$out"
  rm -f "$out"/DHB*.DAT "$out/duskharbor"
  cp -p "$tree"/issue/DHB*.DAT "$out/"
  cp -p "$tree/duskharbor" "$out/duskharbor"
}

cmd_build() {
  local dir out
  dir=$(issue_dir "${1:-}")
  out=${2:-$dir/out}
  [ $# -le 2 ] || die "build takes DIR and OUT, no more"
  local start=$SECONDS
  build_issue "$dir" "$out" || exit 1
  echo "The issue is in $out ($((SECONDS - start)) s). Read it with:"
  echo "  $out/duskharbor $out"
}

cmd_preview() {
  local dir out
  dir=$(issue_dir "${1:-}")
  out=$dir/out
  build_issue "$dir" "$out" || exit 1
  if [ -z "${2:-}" ]; then
    local checker
    checker=$(issue_tool)
    "$checker" list "$dir"
    echo "Open one with: scripts/issue.sh preview $1 MENU.ITEM (e.g. 1.1)"
    return
  fi
  exec "$out/duskharbor" --open "$2" "$out"
}

command=${1:-}
shift || true
case "$command" in
  new) cmd_new "$@" ;;
  check) cmd_check "$@" ;;
  build) cmd_build "$@" ;;
  preview) cmd_preview "$@" ;;
  -h | --help) usage ;;
  "") usage >&2; exit 2 ;;
  *) die "unknown command '$command' (new, check, build or preview)" ;;
esac
