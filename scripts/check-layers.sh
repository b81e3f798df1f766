#!/usr/bin/env bash
# Checks the magazine's layer table on the #include lines under src/: each layer includes only
# its own headers and those of the layers it is allowed to use. Exits 1 naming every include
# that breaks the table.
#
#   platform  <-  console (dos::)  <-  mouse  <-  menu  <-  viewers  <-  flow
#
# flow/main.cpp, the composition root, alone also uses platform (it picks the host).
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A uses=(
  [platform]="platform"
  [console]="console platform"
  [mouse]="mouse console"
  [menu]="menu mouse console"
  [viewers]="viewers menu mouse console"
  [flow]="flow viewers menu mouse console"
)
composition_root=src/flow/main.cpp

bad=0 files=0 includes=0
while IFS= read -r file; do
  files=$((files + 1))
  layer=${file#src/}
  layer=${layer%%/*}
  if [[ -z ${uses[$layer]+x} ]]; then
    echo "$file: the folder '$layer' is in no layer of the table" >&2
    bad=1
    continue
  fi
  allowed=" ${uses[$layer]} "
  if [[ $file == "$composition_root" ]]; then allowed+="platform "; fi
  while IFS=: read -r line target; do
    includes=$((includes + 1))
    dir=${target%%/*}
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
