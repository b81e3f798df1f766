#!/usr/bin/env bash
# Checks the layer table on the #include lines under src/: each layer includes only its own
# headers and those of the layers it is allowed to use. Exits 1 naming every include that
# breaks the table.
#
#   platform  <-  console (dos::)  <-  mouse  <-  menu  <-  viewers  <-  flow
#       ^
#       +---  platform/terminal, platform/headless, platform/browser (the hosts)
#
# platform is the emulated PC alone: it uses no host, and each host uses only itself and the
# PC. A composition root picks a host: flow/main.cpp the terminal; the page's root, web/main.cpp,
# lives outside src/ beside the tools it also uses (the picture viewer's command line).
set -euo pipefail
cd "$(dirname "$0")/.."

# A layer is a folder under src/; a folder below a layer's folder is in no layer unless the
# table names it.
declare -A uses=(
  [platform]="platform"
  [platform/terminal]="platform/terminal platform"
  [platform/headless]="platform/headless platform"
  [platform/browser]="platform/browser platform"
  [console]="console platform"
  [mouse]="mouse console"
  [menu]="menu mouse console"
  [viewers]="viewers menu mouse console"
  [flow]="flow viewers menu mouse console"
)
# What a composition root uses beside its own layer.
declare -A roots=(
  [src/flow/main.cpp]="platform/terminal"
)

bad=0 files=0 includes=0
while IFS= read -r file; do
  files=$((files + 1))
  layer=${file#src/}
  layer=${layer%/*}
  if [[ -z ${uses[$layer]+x} ]]; then
    echo "$file: the folder '$layer' is in no layer of the table" >&2
    bad=1
    continue
  fi
  allowed=" ${uses[$layer]} ${roots[$file]:-} "
  while IFS=: read -r line target; do
    includes=$((includes + 1))
    dir=${target%/*}
    if [[ $dir == "$target" ]]; then
      echo "$file:$line: \"$target\" is not included by its layer folder" >&2
      bad=1
    elif [[ $allowed != *" $dir "* ]]; then
      echo "$file:$line: $layer may not use $dir (\"$target\")" >&2
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [[ $bad -ne 0 ]]; then
  echo "check-layers: the layer table is broken (see above)" >&2
  exit 1
fi
echo "check-layers: $includes includes in $files files keep to the layer table"
