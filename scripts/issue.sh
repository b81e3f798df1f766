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
#   scripts/issue.sh preview DIR [ITEM] [--watch]
#                                       builds, then lists the items; with ITEM (MENU.ITEM, e.g.
#                                       2.1) opens that item straight away, as the reader shows
#                                       it; --watch builds again on every saved change and
#                                       starts the reader again at the item
#   scripts/issue.sh publish DIR [OUT]  from one build, the three editions in OUT (default
#                                       DIR/publish): web/ the web site, package/ the Debian
#                                       package duskharbor-issueN, ssh/ the folder for SSH with
#                                       its launcher; installs the packages the build needs
#   scripts/issue.sh show DIR WHAT     one art item (MENU.ITEM) or screen (menu, reader, closer,
#                                       with its text lines) drawn alone, as the reader draws it
#   scripts/issue.sh serve DIR [--port N]
#                                       the web edition on loopback (a free port unless N),
#                                       rebuilt on every saved change of the folder, the open
#                                       page reloaded at the item whose file changed
#
# An issue folder may come from anyone, so the kit trusts nothing in it: its build trees
# live outside the folder (build-issues/ in the kit), a .build or any other file the folder
# brings is never run nor given to CMake or ninja, only the files issue.toml names are read
# (inside the folder), out/ is written only when the kit made it, and every name is printed
# with its control characters escaped.
#
# Environment: DH_JOBS (2) parallel compile jobs; DH_ISSUE_BUILD the issue's build tree
# (build-issues/NAME-HASH; never inside the folder); DH_KIT_TOOLS the tree the kit's tools are
# built in (build-kit); DH_ISSUE_TOOL, DH_ISSUE_SHOW and DH_PICGEN ready-built dh_issue,
# dh_issue_show and picgen to use;
# DH_PACKAGE_RELEASE (1) the release of the package publish makes: raise it to reissue.
# Exit status: 0 done, 1 the issue has problems or did not build, 2 a bad command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
jobs=${DH_JOBS:-2}
tools_tree=${DH_KIT_TOOLS:-$root/build-kit}

usage() {
  sed -n '2,/^# Exit status/p' "$0" | sed 's/^# \{0,1\}//'
}

# The sed program that escapes every control character (C0 but line ends, DEL, C1 in UTF-8)
# as \xNN or \uNNNN: names come from the folder, and a name must not move the
# cursor, set the window's title or forge a line of the report.
escape_program() {
  local b
  for b in $(seq 1 8) $(seq 11 31) 127; do
    printf 's/\\x%02x/\\\\x%02X/g\n' "$b" "$b"
  done
  printf 's/\\t/\\\\t/g\n'
  for b in $(seq 128 159); do
    printf 's/\\xc2\\x%02x/\\\\u%04X/g\n' "$b" "$b"
  done
}
escaper=$(escape_program)

# Text (a build's log) with its control characters escaped; line ends kept.
safe_lines() { LC_ALL=C sed -e "$escaper"; }

# One name, line ends escaped too.
safe() {
  printf '%s' "$1" | LC_ALL=C sed -z -e "$escaper" -e 's/\n/\\n/g'
}

die() {
  printf 'issue.sh: %s\n' "$*" >&2
  exit 2
}

# Refuses the run with status 1: the folder or what is in it cannot be used.
refuse() {
  printf 'issue.sh: %s\n' "$*" >&2
  exit 1
}

# Runs a build step quietly; on failure shows what it said, control characters escaped.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    safe_lines <"$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# A long build step that says how far it is: ninja's steps counted on one line of the
# terminal (a line each tenth when standard error is no terminal); on failure what it said.
with_progress() {
  local what=$1 log status start=$SECONDS
  shift
  log=$(mktemp)
  printf 'issue.sh: %s\n' "$what" >&2
  set +e
  "$@" 2>&1 | tee "$log" | LC_ALL=C sed -un 's/^\[\([0-9]*\)\/\([0-9]*\)\].*/\1 \2/p' |
    while read -r step total; do
      if [ -t 2 ]; then
        printf '\r  step %s of %s' "$step" "$total" >&2
      elif [ $((step * 10 / total)) -ne $(((step - 1) * 10 / total)) ]; then
        printf '  step %s of %s\n' "$step" "$total" >&2
      fi
    done
  status=${PIPESTATUS[0]}
  set -e
  [ ! -t 2 ] || printf '\r\033[K' >&2
  if [ "$status" -ne 0 ]; then
    safe_lines <"$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
  printf 'issue.sh: done in %s s\n' "$((SECONDS - start))" >&2
}

# The path of a kit tool (tools/FOLDER/NAME), built in the tools tree unless given ready-built.
# The first use configures that tree and says so; later ones only bring the tool up to date.
tool() {
  local folder=$1 name=$2 given=$3
  if [ -n "$given" ]; then
    echo "$given"
    return
  fi
  if [ ! -x "$tools_tree/tools/$folder/$name" ]; then
    if [ ! -f "$tools_tree/build.ninja" ]; then
      quietly cmake -S "$root" -B "$tools_tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DDH_TESTS=OFF -DDH_BENCH=OFF >&2 || exit 1
    fi
    with_progress "first use: building the kit's $name in $(safe "$tools_tree") (about half a minute)" \
      cmake --build "$tools_tree" -j "$jobs" --target "$name" || exit 1
  else
    quietly cmake --build "$tools_tree" -j "$jobs" --target "$name" >&2 || exit 1
  fi
  echo "$tools_tree/tools/$folder/$name"
}

issue_tool() { tool issue dh_issue "${DH_ISSUE_TOOL:-}"; }

# The issue folder's real path (symlinks resolved, so that "inside the folder" means one thing).
issue_dir() {
  [ -n "${1:-}" ] || die "no issue folder given (see scripts/issue.sh --help)"
  [ -d "$1" ] || die "'$(safe "$1")' is no folder"
  [ -f "$1/issue.toml" ] ||
    die "'$(safe "$1")' has no issue.toml (scripts/issue.sh new DIR makes a folder to start from)"
  (cd "$1" && pwd -P)
}

# Whether PATH is DIR or lies under it (both absolute, resolved).
inside() {
  case "$1/" in "$2"/*) return 0 ;; esac
  return 1
}

cmd_new() {
  local dir=${1:-}
  [ -n "$dir" ] || die "new needs the folder to make"
  if [ -e "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
    die "'$(safe "$dir")' exists and is not empty; name a new folder"
  fi
  local picgen drawn shown
  picgen=$(tool picgen picgen "${DH_PICGEN:-}")
  mkdir -p "$dir/pictures"
  cp -R "$root/tools/issue/template/." "$dir/"
  drawn=$(mktemp -d)
  "$picgen" --named "$drawn"
  cp "$drawn/harbour-at-dusk.png" "$dir/pictures/intro.png"
  cp "$drawn/harbour-at-night.png" "$dir/pictures/exit.png"
  cp "$drawn/big-dusk.png" "$dir/pictures/feature.png"
  rm -rf "$drawn"
  shown=$(safe "$dir")
  echo "A new issue is in $shown. Edit $shown/issue.toml and the files beside it, then:"
  echo "  scripts/issue.sh check $shown      every problem at once"
  echo "  scripts/issue.sh preview $shown    build, and open an item"
  echo "  scripts/issue.sh build $shown      the issue, ready to read, in $shown/out"
}

cmd_check() {
  local dir checker
  dir=$(issue_dir "${1:-}")
  checker=$(issue_tool)
  "$checker" check "$dir"
}

# The issue's build tree: the kit's own, outside the folder, one per folder. A tree inside
# the folder would be the sender's to prepare (a CMake cache naming a compiler launcher, a
# build.ninja with commands of its own), so none is used, whatever it holds.
build_tree() {
  local dir=$1 tree name
  if [ -n "${DH_ISSUE_BUILD:-}" ]; then
    tree=$DH_ISSUE_BUILD
  else
    name=$(basename "$dir")
    name=$(printf '%s' "$name" | LC_ALL=C tr -c 'A-Za-z0-9._-' '_')
    tree=$root/build-issues/$name-$(printf '%s' "$dir" | sha256sum | cut -c1-12)
  fi
  [ ! -L "$tree" ] || refuse "the build tree $(safe "$tree") is a symlink; name a folder of its own"
  mkdir -p "$tree" || refuse "cannot make the build tree $(safe "$tree")"
  tree=$(cd "$tree" && pwd -P)
  if inside "$tree" "$dir"; then
    refuse "the build tree $(safe "$tree") is inside the issue folder; the kit builds outside it"
  fi
  echo "$tree"
}

# OUT made ready to take the issue. Inside the folder (the default DIR/out), it must be a
# folder the kit made itself, as recorded in the build tree (outside the folder, so no
# folder can forge it), and reached without a symlink: an out/ that came with the folder
# could lead anywhere the editor can write. An OUT elsewhere is the editor's own choice.
prepare_out() {
  local dir=$1 out=$2 tree=$3 lexical real record=$tree/kit-out id
  lexical=$(realpath -ms -- "$out")
  real=$(realpath -m -- "$out")
  if ! inside "$lexical" "$dir" && ! inside "$real" "$dir"; then
    mkdir -p "$out" || refuse "cannot make $(safe "$out")"
    return
  fi
  if [ "$lexical" != "$real" ] || [ -L "$out" ]; then
    refuse "$(safe "$out") is a symlink (or reached through one); the kit writes the issue only" \
      "into a folder of its own: remove it, or name an OUT outside the issue folder"
  fi
  if [ -e "$out" ]; then
    id=$(stat -c '%d:%i' -- "$out")
    if [ ! -d "$out" ] || ! grep -qxF -- "$id $real" "$record" 2>/dev/null; then
      refuse "$(safe "$out") was not made by the kit (it came with the folder, or an older kit" \
        "made it): remove it and build again, or name an OUT outside the issue folder"
    fi
    return
  fi
  mkdir -- "$out" 2>/dev/null ||
    refuse "cannot make $(safe "$out") (a read-only folder?): name an OUT outside the issue folder"
  printf '%s %s\n' "$(stat -c '%d:%i' -- "$out")" "$real" >>"$record"
}

# Puts the built files into OUT: each copied beside its place under a temporary name first,
# then all renamed over their places at once, so a reader never meets a half-written file,
# an interrupted run leaves the last complete issue (and no temporary file), and a symlink
# already standing at a place is replaced, not followed.
staged=()
drop_staged() { [ ${#staged[@]} -eq 0 ] || rm -f -- "${staged[@]}"; }
install_files() {
  local out=$1 tree=$2 f part i
  local names=() parts=()
  trap 'drop_staged; exit 130' INT TERM
  for f in "$tree"/issue/DHB*.DAT "$tree/duskharbor"; do
    part=$(mktemp "$out/.$(basename "$f").XXXXXX")
    staged+=("$part")
    cp -p "$f" "$part" || { drop_staged; return 1; }
    names+=("$(basename "$f")")
    parts+=("$part")
  done
  for i in "${!parts[@]}"; do
    mv -fT "${parts[$i]}" "$out/${names[$i]}" || { drop_staged; return 1; }
  done
  staged=()
  trap - INT TERM
}

# The issue in DIR checked (every problem first, in the layout's own words, before anything is
# compiled) and its build tree chosen: sets tree.
check_issue() {
  local dir=$1 checker
  checker=$(issue_tool) || return 1
  "$checker" check "$dir" >/dev/null || return 1
  tree=$(build_tree "$dir") || return 1
  if [ -e "$dir/.build" ] || [ -L "$dir/.build" ]; then
    echo "issue.sh: note: $(safe "$dir")/.build is not used (the kit builds in $(safe "$tree")); delete it" >&2
  fi
}

# The reader compiled with DIR's catalogue, and the issue made, in the build tree.
compile_issue() {
  local dir=$1
  if [ ! -f "$tree/build.ninja" ] ||
     ! grep -qxF "DH_ISSUE_SOURCE:PATH=$dir" "$tree/CMakeCache.txt" 2>/dev/null; then
    quietly cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDH_TESTS=OFF \
      -DDH_BENCH=OFF "-DDH_ISSUE_SOURCE=$dir" || return 1
  fi
  if [ ! -x "$tree/duskharbor" ]; then
    with_progress "first build of this issue: compiling the reader in $(safe "$tree") (a few minutes on two cores; later builds take seconds)" \
      cmake --build "$tree" -j "$jobs" --target duskharbor issue || return 1
  else
    quietly cmake --build "$tree" -j "$jobs" --target duskharbor issue || return 1
  fi
}

# Builds the issue in DIR and lays it out in OUT.
build_issue() {
  local dir=$1 out=$2 f name
  check_issue "$dir" || return 1
  prepare_out "$dir" "$out" "$tree" || return 1
  compile_issue "$dir" || return 1
  # Checked again: the folder may have changed while the reader compiled.
  prepare_out "$dir" "$out" "$tree" || return 1
  install_files "$out" "$tree" || return 1
  # Pictures of an earlier layout with more of them.
  for f in "$out"/DHB*.DAT; do
    name=$(basename "$f")
    [ -e "$tree/issue/$name" ] || rm -f -- "$f"
  done
}

cmd_build() {
  local dir out
  dir=$(issue_dir "${1:-}")
  out=${2:-$dir/out}
  [ $# -le 2 ] || die "build takes DIR and OUT, no more"
  local start=$SECONDS
  build_issue "$dir" "$out" || exit 1
  echo "The issue is in $(safe "$out") ($((SECONDS - start)) s). Read it with:"
  echo "  $(safe "$out")/duskharbor $(safe "$out")"
}

cmd_preview() {
  local dir out watch=0 args=()
  while [ $# -gt 0 ]; do
    case $1 in
      --watch) watch=1 ;;
      -*) die "preview: unknown option '$(safe "$1")'" ;;
      *) args+=("$1") ;;
    esac
    shift
  done
  [ ${#args[@]} -ge 1 ] && [ ${#args[@]} -le 2 ] || die "preview takes DIR, an ITEM and --watch"
  set -- "${args[@]}"
  dir=$(issue_dir "${1:-}")
  out=$dir/out
  if [ $watch -eq 1 ]; then
    preview_watch "$dir" "$out" "${2:-}"
    return
  fi
  build_issue "$dir" "$out" || exit 1
  if [ -z "${2:-}" ]; then
    local checker
    checker=$(issue_tool)
    "$checker" list "$dir"
    echo "Open one with: scripts/issue.sh preview $(safe "$1") MENU.ITEM (e.g. 1.1)"
    return
  fi
  exec "$out/duskharbor" --open "$2" "$out"
}

# preview --watch: the reader at ITEM (or at the item whose file changed last), ended and
# started again on every saved change once the issue builds. The reader gives the terminal
# back whole when it is ended (SIGTERM), so the build's words show in between; its own end
# (the editor quits it) ends the watch.
reader=""
end_watch() {
  trap - INT TERM HUP EXIT
  if [ -n "$reader" ]; then
    kill -TERM "$reader" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
  fi
}

preview_watch() {
  local dir=$1 out=$2 item=$3 old new changed file found status
  [ -t 0 ] && [ -t 1 ] || die "preview --watch runs the reader, which needs a terminal"
  kit_checker=$(issue_tool) || exit 1
  trap 'end_watch; exit 130' INT TERM HUP
  trap end_watch EXIT
  old=$(snapshot "$dir")
  until build_issue "$dir" "$out"; do
    echo "issue.sh: fix the problems above and save; the reader starts once the issue builds" >&2
    old=$(wait_for_change "$dir" "$old")
  done
  while :; do
    # Standard input named: a job started with & would otherwise read /dev/null.
    if [ -n "$item" ]; then
      "$out/duskharbor" --open "$item" "$out" <&0 &
    else
      "$out/duskharbor" "$out" <&0 &
    fi
    reader=$!
    new=$old
    while kill -0 "$reader" 2>/dev/null; do
      sleep 0.3
      new=$(snapshot "$dir")
      [ "$new" = "$old" ] || break
    done
    if [ "$new" = "$old" ]; then
      # The editor ended the reader: so ends the watch.
      status=0
      wait "$reader" || status=$?
      reader=""
      trap - INT TERM HUP EXIT
      return "$status"
    fi
    kill -TERM "$reader" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
    reader=""
    new=$(settle "$dir" "$new")
    changed=$(changed_files "$old" "$new")
    old=$new
    while IFS= read -r file; do
      [ -n "$file" ] && [ "$file" != issue.toml ] || continue
      found=$(item_of "$dir" "$file")
      if [ -n "$found" ]; then item=$found; break; fi
    done <<<"$changed"
    printf 'issue.sh: changed: %s; building\n' "$(printf '%s\n' "$changed" | paste -sd ' ' | LC_ALL=C sed -e "$escaper")" >&2
    until build_issue "$dir" "$out"; do
      echo "issue.sh: fix the problems above and save; the reader starts again once the issue builds" >&2
      old=$(wait_for_change "$dir" "$old")
    done
  done
}

# The Debian packages the editor's commands need: the compilers and libraries of the reader,
# emscripten, Python and the console fonts for the web site, dpkg-dev and file for the package.
# The test toolchain (terminals, a browser, sanitizers, test frameworks) stays with the tests'
# scripts/install-deps.sh.
editor_packages=(build-essential cmake ninja-build pkg-config libpng-dev libtomlplusplus-dev
  libchafa-dev libglib2.0-dev python3 emscripten nodejs console-data console-setup-linux
  dpkg-dev file)

# Installs those of them that are missing (with apt-get; sudo when not root).
need_packages() {
  local p missing=() sudo_cmd=""
  command -v dpkg-query >/dev/null || return 0
  for p in "${editor_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "issue.sh: installing what the build needs: ${missing[*]}" >&2
  [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
  { $sudo_cmd apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends \
      "${missing[@]}"; } >&2 ||
    refuse "could not install ${missing[*]}: install them, then run the command again"
}

# The issue's number and name as the build compiled them in (the name from code page 437 into
# UTF-8): sets number and name.
issue_identity() {
  local header=$tree/generated/include/menu/issue_catalogue.h literal
  number=$(sed -n 's/^inline constexpr int kIssueNumber = \([0-9]*\);$/\1/p' "$header")
  literal=$(sed -n 's/^inline constexpr const char\* kIssueName = "\(.*\)";$/\1/p' "$header")
  [ -n "$number" ] && [ -n "$literal" ] || refuse "the build's catalogue names no issue number or name"
  # Printable ASCII but for octal escapes, so printf's format gives the bytes back.
  name=$(printf "${literal//%/%%}" | iconv -f CP437 -t UTF-8 | LC_ALL=C tr -d '\000-\037\177')
}

# The SSH folder's note for the operator.
ssh_readme() {
  cat <<EOF
Issue $1, ready to serve over SSH. Copy this folder to the server as it is, for example to
/srv/duskharbor-issue$1, and make its launcher the ForceCommand of the readers' account:

    Match User magazine
        ForceCommand exec /srv/duskharbor-issue$1/duskharbor-issue$1
        SetEnv LANG=C.UTF-8 LC_ALL=C.UTF-8 DUSKHARBOR_SESSIONS_PER_CLIENT=3

The launcher refuses sessions without a terminal and caps the sessions one client holds at
once (DUSKHARBOR_SESSIONS_PER_CLIENT, 3 by default); its locks need a private folder of the
account (XDG_RUNTIME_DIR from a login with pam_systemd, or DUSKHARBOR_RUN_DIR). The whole
account set-up is in the project's docs/serving-over-ssh.md. The package in ../package
installs the same launcher as /usr/bin/duskharbor-issue$1.

    duskharbor-issue$1   the launcher
    duskharbor          the reader, with this issue's catalogue compiled in
    issue/              the issue: DHB1.DAT (the data file), DHB2.DAT (the picture viewer),
                        DHB3.DAT on (the pictures)
EOF
}

# Each edition is made whole in a staging folder inside OUT, then renamed into place; the
# record of a complete publication, OUT/PUBLISHED, goes before the first rename and comes
# back after the last, so an interrupted run never leaves editions that look complete
# together, and the next run clears what it left.
stage=""

# web/, package/ and ssh/ are replaced only where publish put them (its mark in OUT): in an
# OUT of the editor's own they may be anyone's.
publish_out_ours() {
  local out=$1 part
  if [ -f "$out/.duskharbor-publish" ] && [ ! -L "$out/.duskharbor-publish" ]; then return 0; fi
  for part in web package ssh PUBLISHED; do
    if [ -e "$out/$part" ] || [ -L "$out/$part" ]; then
      refuse "$(safe "$out/$part") was not made by publish: name another OUT, or remove it"
    fi
  done
}

drop_stage() { [ -z "$stage" ] || rm -rf -- "$stage"; }

cmd_publish() {
  local dir out start=$SECONDS step number name deb part shown
  dir=$(issue_dir "${1:-}")
  out=${2:-$dir/publish}
  [ $# -le 2 ] || die "publish takes DIR and OUT, no more"
  need_packages
  check_issue "$dir" || exit 1
  prepare_out "$dir" "$out" "$tree" || exit 1
  out=$(cd "$out" && pwd -P)
  publish_out_ours "$out"
  rm -rf -- "$out"/.publish.*
  compile_issue "$dir" || exit 1
  issue_identity

  trap 'drop_stage; exit 130' INT TERM
  trap drop_stage EXIT
  stage=$(mktemp -d "$out/.publish.XXXXXX")

  # The tree names its installation and package by the issue.
  quietly cmake "$tree" "-DDH_EDITION_ISSUE=$number" "-DDH_EDITION_NAME=$name" \
    "-DDH_EDITION_RELEASE=${DH_PACKAGE_RELEASE:-1}" || exit 1

  step=$SECONDS
  if [ ! -f "$tree/wasm/build.ninja" ]; then
    echo "issue.sh: first web build of this issue: compiling the reader to WebAssembly in $(safe "$tree/wasm") (a few minutes)" >&2
  fi
  quietly "$root/scripts/web-build.sh" "$tree" "$tree/wasm" "$stage/web" || exit 1
  echo "issue.sh: the web site, $((SECONDS - step)) s" >&2

  step=$SECONDS
  quietly cpack --config "$tree/CPackConfig.cmake" -G DEB -B "$stage/cpack" || exit 1
  mkdir "$stage/package"
  mv -- "$stage"/cpack/*.deb "$stage/package/"
  rm -rf -- "$stage/cpack"
  deb=$(basename "$stage"/package/*.deb)
  echo "issue.sh: the Debian package $(safe "$deb"), $((SECONDS - step)) s" >&2

  step=$SECONDS
  quietly cmake --install "$tree" --prefix "$stage/root" --strip || exit 1
  mv -T -- "$stage/root/lib/duskharbor-issue$number" "$stage/ssh"
  rm -rf -- "$stage/root"
  ssh_readme "$number" >"$stage/ssh/README"
  echo "issue.sh: the folder for SSH, $((SECONDS - step)) s" >&2

  # Checked again before anything in OUT changes: the folder may have changed meanwhile.
  prepare_out "$dir" "$out" "$tree" || exit 1
  publish_out_ours "$out"
  printf 'made by scripts/issue.sh publish: its web/, package/ and ssh/ are replaced by the next\n' \
    >"$stage/mark"
  mv -T -- "$stage/mark" "$out/.duskharbor-publish"
  rm -f -- "$out/PUBLISHED"
  for part in web package ssh; do
    if [ -e "$out/$part" ] || [ -L "$out/$part" ]; then
      mv -T -- "$out/$part" "$stage/old-$part"
    fi
    mv -T -- "$stage/$part" "$out/$part"
  done
  printf 'issue %s of %s Magazine, published whole: web/, package/%s, ssh/\n' "$number" \
    "$name" "$deb" >"$stage/PUBLISHED"
  mv -T -- "$stage/PUBLISHED" "$out/PUBLISHED"
  drop_stage
  stage=""
  trap - INT TERM EXIT

  shown=$(safe "$out")
  echo "Issue $number is published in $shown ($((SECONDS - start)) s):"
  echo "  $shown/web       the web site: serve this folder (docs/serving-on-the-web.md)"
  echo "  $shown/package   $(safe "$deb"): sudo apt install $shown/package/$(safe "$deb")"
  echo "  $shown/ssh       for SSH: copy it to the server, its launcher duskharbor-issue$number"
  echo "                   the account's ForceCommand (its README, docs/serving-over-ssh.md)"
}

# One art item or screen drawn alone by the console device, and where the page shows it.
cmd_show() {
  local dir shower
  [ $# -eq 2 ] || die "show takes DIR and an art item (MENU.ITEM) or a screen (menu, reader or closer)"
  dir=$(issue_dir "$1")
  shower=$(tool issue dh_issue_show "${DH_ISSUE_SHOW:-}")
  "$shower" "$dir" "$2" || exit $?
  case $2 in
    menu) echo "In the page (scripts/issue.sh serve): the first screen after the intro, under the menus." ;;
    reader) echo "In the page (scripts/issue.sh serve): the frame around any article, e.g. at #1.1." ;;
    closer) echo "In the page (scripts/issue.sh serve): when the magazine ends (no link reaches it alone)." ;;
    *) echo "In the page: scripts/issue.sh serve $(safe "$1"), then open its link with #$2 at the end." ;;
  esac
}

# --- serve: the web edition, rebuilt on every saved change ---

# serve's own tree, inside the issue's build tree: the issue laid out with a room of its own for
# every record (dh_issue --room), so an edited article or advert changes the data file alone
# and the program, whose catalogue holds every record's place, is not compiled again. A new
# picture, screen or layout still compiles what it changes. Never a tree publish uses.
serve_room=65536

# Holds FILE's lock for the rest of the run, on descriptor 9 (never given to the server).
hold_lock() {
  exec 9>"$1" || return 1
  flock -n 9
}

# The folder as serve watches it: every file with its time and size, hidden files, backups
# and the kit's outputs left out.
snapshot() {
  find "$1" -mindepth 1 \( -name '.*' -o -name '*~' -o -path "$1/out" -o -path "$1/publish" \) \
    -prune -o \( -type f -o -type l \) -printf '%P\t%T@\t%s\n' 2>/dev/null | LC_ALL=C sort
}

# What is in the site (serve's page reloads only when it changed).
site_stamp() { find "$1" -type f -printf '%P %T@ %s\n' 2>/dev/null | LC_ALL=C sort | md5sum; }

# The item (MENU.ITEM) whose source is FILE (relative to DIR), or nothing.
item_of() {
  local dir=$1 file=$2
  "$kit_checker" list "$dir" 2>/dev/null | LC_ALL=C awk -v f="$file" '
    /^  [0-9]+\.[0-9]+  / {
      src = $0; sub(/.*\(/, "", src); sub(/\)$/, "", src); sub(/, [0-9]+x[0-9]+x[0-9]+$/, "", src)
      if (src == f) { print $1; exit }
    }'
}

# The folder's snapshot once a save settles (an editor may write a file in several steps).
settle() {
  local dir=$1 new=$2 again
  while sleep 0.3; do
    again=$(snapshot "$dir")
    [ "$again" != "$new" ] || break
    new=$again
  done
  printf '%s\n' "$new"
}

# The files that differ between two snapshots (made, changed or removed), one a line.
changed_files() {
  LC_ALL=C comm -3 <(printf '%s\n' "$1") <(printf '%s\n' "$2") | sed 's/^\t//' | cut -f1 |
    LC_ALL=C sort -u
}

# Waits for the folder to change from the snapshot OLD; prints the settled new one.
wait_for_change() {
  local dir=$1 old=$2 new
  while sleep 0.3; do
    new=$(snapshot "$dir")
    [ "$new" = "$old" ] || break
  done
  settle "$dir" "$new"
}

# One build of serve's tree: the issue checked first (its problems in its own words, nothing
# built while one is an error), then the web edition into the site. "full" configures the web
# build again (a layout change may add a picture); else ninja makes only what changed. A build
# that fails leaves the site as the last good one made it: the site is laid out only once the
# program is built.
serve_build() {
  local dir=$1 full=$2
  "$kit_checker" check "$dir" >/dev/null || return 1
  if [ ! -f "$stree/build.ninja" ] ||
     ! grep -qxF "DH_ISSUE_SOURCE:PATH=$dir" "$stree/CMakeCache.txt" 2>/dev/null; then
    quietly cmake -S "$root" -B "$stree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDH_TESTS=OFF \
      -DDH_BENCH=OFF "-DDH_ISSUE_SOURCE=$dir" "-DDH_ISSUE_ROOM=$serve_room" || return 1
  fi
  if [ ! -f "$stree/wasm/build.ninja" ]; then
    with_progress "first serve of this issue: building the issue's tools in $(safe "$stree")" \
      cmake --build "$stree" -j "$jobs" --target issue || return 1
    echo "issue.sh: first web build of this issue: compiling the reader to WebAssembly in $(safe "$stree/wasm") (a few minutes on two cores; later changes take seconds)" >&2
    quietly "$root/scripts/web-build.sh" "$stree" "$stree/wasm" "$stree/site" || return 1
    return
  fi
  quietly cmake --build "$stree" -j "$jobs" --target issue || return 1
  if [ "$full" = full ]; then
    quietly "$root/scripts/web-build.sh" "$stree" "$stree/wasm" "$stree/site" || return 1
  else
    NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} \
      quietly cmake --build "$stree/wasm" -j "$jobs" || return 1
  fi
}

# The page's state file: VERSION ITEM (- keeps the page's own item), replaced whole.
set_state() {
  printf '%s %s\n' "$1" "${2:--}" >"$stree/serve-state.new" && mv -f "$stree/serve-state.new" "$stree/serve-state"
}

server=""
end_serve() {
  trap - INT TERM EXIT
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  echo "issue.sh: serve ended" >&2
}

cmd_serve() {
  local dir port=0 args=() version start old new changed file item full stamp poll
  while [ $# -gt 0 ]; do
    case $1 in
      --port)
        [[ ${2:-} =~ ^[0-9]+$ ]] && [ "$2" -le 65535 ] || die "--port needs a number (0 to 65535)"
        port=$2; shift ;;
      -*) die "serve: unknown option '$(safe "$1")'" ;;
      *) args+=("$1") ;;
    esac
    shift
  done
  [ ${#args[@]} -eq 1 ] || die "serve takes one issue folder (and --port N)"
  dir=$(issue_dir "${args[0]}")
  need_packages
  kit_checker=$(issue_tool) || exit 1
  tree=$(build_tree "$dir") || exit 1
  stree=$tree/serve
  mkdir -p "$stree" || refuse "cannot make $(safe "$stree")"
  hold_lock "$stree/serve.lock" ||
    refuse "$(safe "$dir") is served already (another scripts/issue.sh serve builds in $(safe "$stree")); use its page, or end it first"

  start=$SECONDS
  old=$(snapshot "$dir")
  serve_build "$dir" full ||
    refuse "the first build failed (above); fix it and serve again"
  echo "issue.sh: the web edition is built ($((SECONDS - start)) s)" >&2
  version=$(date +%s)
  set_state "$version"

  trap 'end_serve; exit 0' INT TERM
  trap end_serve EXIT
  rm -f "$stree/serve-url"
  python3 "$root/tools/kit-serve/serve.py" "$stree/site" "$stree/serve-state" "$port" \
    >"$stree/serve-url" 2>&1 9>&- </dev/null &
  server=$!
  poll=0
  until grep -q '^serving ' "$stree/serve-url" 2>/dev/null; do
    if ! kill -0 "$server" 2>/dev/null || [ $poll -ge 100 ]; then
      safe_lines <"$stree/serve-url" >&2
      refuse "the web server did not start (port $port taken?)"
    fi
    sleep 0.1
    poll=$((poll + 1))
  done
  local url
  url=$(sed -n 's/^serving //p' "$stree/serve-url")
  echo "Issue $(safe "${args[0]}") is served on $url (this computer only)."
  echo "Open it in a browser; $url#2.1 opens item 2.1. Every saved change is rebuilt and the"
  echo "page reopens at the item whose file changed. Ctrl+C ends."

  while kill -0 "$server" 2>/dev/null; do
    sleep 0.3
    new=$(snapshot "$dir")
    [ "$new" != "$old" ] || continue
    new=$(settle "$dir" "$new")
    changed=$(changed_files "$old" "$new")
    old=$new
    full="" item=""
    while IFS= read -r file; do
      [ -n "$file" ] || continue
      if [ "$file" = issue.toml ]; then
        full=full
      elif [ -z "$item" ]; then
        item=$(item_of "$dir" "$file")
      fi
    done <<<"$changed"
    printf 'issue.sh: changed: %s\n' "$(printf '%s\n' "$changed" | paste -sd ' ' | LC_ALL=C sed -e "$escaper")" >&2
    start=$SECONDS
    stamp=$(site_stamp "$stree/site")
    if serve_build "$dir" "$full"; then
      if [ "$(site_stamp "$stree/site")" != "$stamp" ]; then
        version=$((version + 1))
        set_state "$version" "$item"
        echo "issue.sh: rebuilt in $((SECONDS - start)) s; the page reloads${item:+ at $item}" >&2
      else
        echo "issue.sh: nothing in the site changed" >&2
      fi
    else
      echo "issue.sh: the page keeps the last good build; fix the problems above and save again" >&2
    fi
  done
  refuse "the web server ended"
}

command=${1:-}
shift || true
case "$command" in
  new) cmd_new "$@" ;;
  check) cmd_check "$@" ;;
  build) cmd_build "$@" ;;
  preview) cmd_preview "$@" ;;
  publish) cmd_publish "$@" ;;
  serve) cmd_serve "$@" ;;
  show) cmd_show "$@" ;;
  -h | --help) usage ;;
  "") usage >&2; exit 2 ;;
  *) die "unknown command '$(safe "$command")' (new, check, build, preview, publish, serve or show)" ;;
esac
