#!/usr/bin/env bash
# Fails when a source file includes a module or layer above or beside its own. The floors:
#   the engine   platform < runtime < model, sym < solve < ask, figures (model and sym
#                side by side on runtime, ask and figures side by side on solve)
#   ask          search < read (the question reader builds on the capability search)
#   the figures  draw < plan < kinds < the planner (the module's entry); the texts beside it,
#                messages.hpp, serve every folder
#   the layers   the engine < the domain library < the desktop
#   the desktop  data, draw < typeset, compute, search < state < views < app, with selftest
#                on typeset, compute and search, under app (state: the application object,
#                its actions and workers; app: the process entry, the window and its frame)
# A library's link line cannot catch an include that needs no code from above (a type, an
# inline function), so the include lines themselves are read here.
#
#   check-layers.sh [ROOT]    ROOT: the project folder, by default this script's parent
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

engine=zelq-engine/src/zelq
domain=electronics-engineering/src/electronics_engineering
desktop=desktop/src/velmor

# Each row: a folder, the include prefix of its own files, then the prefixes below it (a
# prefix is a folder or one header).
floors=(
  "$engine/platform zelq/platform"
  "$engine/runtime  zelq/runtime  zelq/platform"
  "$engine/model    zelq/model    zelq/runtime zelq/platform"
  "$engine/sym      zelq/sym      zelq/runtime zelq/platform"
  "$engine/solve    zelq/solve    zelq/model zelq/sym zelq/runtime zelq/platform"
  "$engine/ask      zelq/ask      zelq/solve zelq/model zelq/sym zelq/runtime zelq/platform"
  "$engine/ask/search zelq/ask/search zelq/solve zelq/model zelq/sym zelq/runtime zelq/platform"
  "$engine/ask/read   zelq/ask/read   zelq/ask/search zelq/solve zelq/model zelq/sym zelq/runtime
                      zelq/platform"
  "$engine/figures  zelq/figures  zelq/solve zelq/model zelq/sym zelq/runtime zelq/platform"
  "$engine/figures/draw  zelq/figures/draw  zelq/figures/messages.hpp
                         zelq/solve zelq/model zelq/sym zelq/runtime zelq/platform"
  "$engine/figures/plan  zelq/figures/plan  zelq/figures/draw zelq/figures/messages.hpp
                         zelq/solve zelq/model zelq/sym zelq/runtime zelq/platform"
  "$engine/figures/kinds zelq/figures/kinds zelq/figures/plan zelq/figures/draw zelq/figures/messages.hpp
                         zelq/solve zelq/model zelq/sym zelq/runtime zelq/platform"
  "$domain          electronics_engineering zelq"
  "$desktop/data     velmor/data     electronics_engineering zelq"
  "$desktop/draw     velmor/draw     electronics_engineering zelq"
  "$desktop/typeset  velmor/typeset  velmor/data velmor/draw electronics_engineering zelq"
  "$desktop/compute  velmor/compute  velmor/data velmor/draw electronics_engineering zelq"
  "$desktop/search   velmor/search   velmor/data velmor/draw electronics_engineering zelq"
  "$desktop/state    velmor/state    velmor/typeset velmor/compute velmor/search velmor/data velmor/draw
                     electronics_engineering zelq"
  "$desktop/selftest velmor/selftest velmor/typeset velmor/compute velmor/search velmor/data velmor/draw
                     electronics_engineering zelq"
  "$desktop/views    velmor/views    velmor/state velmor/typeset velmor/compute velmor/search velmor/data
                     velmor/draw electronics_engineering zelq"
  "$desktop/app      velmor/app      velmor/views velmor/selftest velmor/state velmor/typeset velmor/compute
                     velmor/search velmor/data velmor/draw electronics_engineering zelq"
)

# Whether the included path lies under one of the prefixes. Without a subshell: there
# are a few thousand.
is_below() {
  local target=$1 prefix
  shift
  for prefix in "$@"; do
    [[ "$target" == "$prefix" || "$target" == "$prefix"/* ]] && return 0
  done
  return 1
}

upward=0
check_folder() {
  local folder=$1 file line text target
  shift
  [ -d "$root/$folder" ] || return 0
  while IFS=: read -r file line text; do
    target=${text#*[\"<]}
    target=${target%%[\">]*}
    if ! is_below "$target" "$@"; then
      echo "${file#"$root"/}:$line: includes \"$target\", not below $1"
      upward=$((upward + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](zelq|velmor|electronics_engineering)/' \
             --include='*.hpp' --include='*.cpp' "$root/$folder" | sort -t: -k1,1 -k2,2n)
}

if [ ! -d "$root/$engine" ]; then
  echo "no engine sources under $root" >&2
  exit 2
fi

# A folder without a row would go unchecked: a new module or folder must take its place,
# and so must every folder beside one that has a row.
parents=()
for row in "${floors[@]}"; do
  parent=${row%% *}
  parent=${parent%/*}
  [[ " ${parents[*]} " == *" $parent "* ]] || parents+=("$parent")
done
shopt -s nullglob
unplaced=0
for parent in "${parents[@]}"; do
  [ -d "$root/$parent" ] || continue
  for folder in "$root/$parent"/*/; do
    folder=${folder%/}
    folder=${folder#"$root"/}
    if ! printf '%s\n' "${floors[@]}" | grep -q "^$folder "; then
      echo "$folder: a folder without a floor"
      unplaced=$((unplaced + 1))
    fi
  done
done

for row in "${floors[@]}"; do
  # shellcheck disable=SC2086 # a row is its words
  check_folder $row
done

if [ $((upward + unplaced)) -gt 0 ]; then
  echo "upward includes: $upward, folders without a floor: $unplaced"
  exit 1
fi
