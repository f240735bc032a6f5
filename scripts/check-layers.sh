#!/usr/bin/env bash
# Fails when a source file includes a module or layer that its library does not link, or a
# folder above or beside its own within a library. The floors:
#   the engine   each module includes what its link line gives it (the target_link_libraries
#                of zelq-engine/CMakeLists.txt): runtime on platform, model and sym side by side
#                on runtime, solve on model, ask and figures side by side on solve; sym serves
#                no other module
#   ask          search < read (the question reader builds on the capability search)
#   the figures  draw < plan < kinds < the planner (the module's entry); the texts beside it,
#                messages.hpp, serve every folder
#   the layers   the domain library links model, runtime and platform; the desktop links the
#                domain, ask, figures, solve, model and platform
#   the desktop  data, draw < typeset, compute, search < state < views < app, with selftest
#                on typeset, compute and search, under app (state: the application object,
#                its actions and workers; app: the process entry, the window and its frame)
# A library's link line cannot catch an include that needs no code from the library (a type,
# an inline function), so the include lines themselves are read here. A floor reached only
# through another library's link line is not the includer's own: what a library includes,
# its own link line names.
#
#   check-layers.sh [ROOT]    ROOT: the project folder, by default this script's parent
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

engine=zelq-engine/src/zelq
domain=electronics-engineering/src/electronics_engineering
desktop=desktop/src/velmor

# What each library links, as include prefixes: its target_link_libraries line.
platform_links=""
runtime_links="zelq/platform"
model_links="zelq/runtime zelq/platform"
sym_links="zelq/runtime zelq/platform"
solve_links="zelq/model zelq/runtime zelq/platform"
ask_links="zelq/solve zelq/model zelq/runtime zelq/platform"
figures_links="zelq/solve zelq/model zelq/runtime zelq/platform"
domain_links="zelq/model zelq/runtime zelq/platform"
desktop_links="electronics_engineering zelq/ask zelq/figures zelq/solve zelq/model zelq/platform"

# Each row: a folder, the include prefix of its own files, then the prefixes below it (a
# prefix is a folder or one header): the folders of its own library below it, then what
# the library links.
floors=(
  "$engine/platform zelq/platform $platform_links"
  "$engine/runtime  zelq/runtime  $runtime_links"
  "$engine/model    zelq/model    $model_links"
  "$engine/sym      zelq/sym      $sym_links"
  "$engine/solve    zelq/solve    $solve_links"
  "$engine/ask      zelq/ask      $ask_links"
  "$engine/ask/search zelq/ask/search $ask_links"
  "$engine/ask/read   zelq/ask/read   zelq/ask/search $ask_links"
  "$engine/figures  zelq/figures  $figures_links"
  "$engine/figures/draw  zelq/figures/draw  zelq/figures/messages.hpp $figures_links"
  "$engine/figures/plan  zelq/figures/plan  zelq/figures/draw zelq/figures/messages.hpp $figures_links"
  "$engine/figures/kinds zelq/figures/kinds zelq/figures/plan zelq/figures/draw zelq/figures/messages.hpp
                         $figures_links"
  "$domain          electronics_engineering $domain_links"
  "$desktop/data     velmor/data     $desktop_links"
  "$desktop/draw     velmor/draw     $desktop_links"
  "$desktop/typeset  velmor/typeset  velmor/data velmor/draw $desktop_links"
  "$desktop/compute  velmor/compute  velmor/data velmor/draw $desktop_links"
  "$desktop/search   velmor/search   velmor/data velmor/draw $desktop_links"
  "$desktop/state    velmor/state    velmor/typeset velmor/compute velmor/search velmor/data velmor/draw
                     $desktop_links"
  "$desktop/selftest velmor/selftest velmor/typeset velmor/compute velmor/search velmor/data velmor/draw
                     $desktop_links"
  "$desktop/views    velmor/views    velmor/state velmor/typeset velmor/compute velmor/search velmor/data
                     velmor/draw $desktop_links"
  "$desktop/app      velmor/app      velmor/views velmor/selftest velmor/state velmor/typeset velmor/compute
                     velmor/search velmor/data velmor/draw $desktop_links"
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

# A folder with a row of its own inside another's (ask/read in ask) is read under its own
# row only, so that an include is named once.
row_folders=()
for row in "${floors[@]}"; do
  row_folders+=("${row%% *}")
done

upward=0
check_folder() {
  local folder=$1 file line text target inner nested=()
  shift
  [ -d "$root/$folder" ] || return 0
  for inner in "${row_folders[@]}"; do
    [[ "$inner" == "$folder"/* ]] && nested+=("$inner")
  done
  while IFS=: read -r file line text; do
    is_below "${file#"$root"/}" "${nested[@]}" && continue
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
for folder in "${row_folders[@]}"; do
  parent=${folder%/*}
  [[ " ${parents[*]} " == *" $parent "* ]] || parents+=("$parent")
done
# Without a pipe into grep -q: under pipefail its early exit can fail the printf feeding it
# (SIGPIPE), which made a folder with a row read as one without.
has_row() {
  local row
  for row in "${floors[@]}"; do
    [[ "$row" == "$1 "* ]] && return 0
  done
  return 1
}
shopt -s nullglob
unplaced=0
for parent in "${parents[@]}"; do
  [ -d "$root/$parent" ] || continue
  for folder in "$root/$parent"/*/; do
    folder=${folder%/}
    folder=${folder#"$root"/}
    if ! has_row "$folder"; then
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
