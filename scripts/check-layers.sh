#!/usr/bin/env bash
# Fails when a source file includes a library that its own library does not link, or a
# folder above or beside its own within a library.
#
# Between libraries the link lines are the floors: a library includes its own headers and
# those of the libraries on its link line, read from the link table that CMake writes when
# it configures a build (cmake/Checks.cmake): a line per library with its target, its
# sources' folder, the include prefix of its headers and the targets it links. Adding a
# library to a link line allows its includes; removing it forbids them. A floor reached
# only through another library's link line is not the includer's own: what a library
# includes, its own link line names. A link line cannot catch an include that needs no
# code from the library (a type, an inline function), so the include lines themselves are
# read here.
#
# Within a library its folders stand on floors of their own, named below (inner_floors).
#
#   check-layers.sh [LINKS [ROOT]]
#     LINKS  a link table; by default ROOT/build/release/link-table, which must be newer
#            than every CMake file (configure that build again when it is not)
#     ROOT   the project folder, by default this script's parent
set -euo pipefail
root="${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
links="${1:-}"

# Each folder inside a library, by include prefix, then the folders (or single headers)
# of its library directly below it; what lies below those lies below it too.
inner_floors=(
  "zelq/ask/search"
  "zelq/ask/read        zelq/ask/search"
  "zelq/figures/draw    zelq/figures/messages.hpp"
  "zelq/figures/plan    zelq/figures/draw"
  "zelq/figures/kinds   zelq/figures/plan"
  "velmor/data"
  "velmor/draw"
  "velmor/typeset       velmor/data velmor/draw"
  "velmor/compute       velmor/data velmor/draw"
  "velmor/search        velmor/data velmor/draw"
  "velmor/state         velmor/typeset velmor/compute velmor/search"
  "velmor/selftest      velmor/typeset velmor/compute velmor/search"
  "velmor/views         velmor/state"
  "velmor/app           velmor/views velmor/selftest"
)

# The default table is the release build's; CMake rewrites it at every configure, so one
# older than a CMake file may miss a changed link line. The check only reads: it leaves
# configuring the build to its owner.
if [ -z "$links" ]; then
  build="$root/build/release"
  links="$build/link-table"
  if [ ! -f "$links" ]; then
    echo "no link table at $links: configure the build first (cmake -S . -B build/release)" >&2
    exit 2
  fi
  newer=$(find "$root" \( -path "$root/build" -o -path "$root/.git" \) -prune -o \
               \( -name CMakeLists.txt -o -name '*.cmake' \) -newer "$links" -print -quit)
  if [ -n "$newer" ]; then
    echo "${newer#"$root"/} is newer than the link table $links: configure again (cmake $build)" >&2
    exit 2
  fi
fi
if [ ! -f "$links" ]; then
  echo "no link table at $links" >&2
  exit 2
fi

# The table: targets in its order, and each one's folder, include prefix and link line.
declare -A folder_of prefix_of links_of
libraries=()
while read -r target folder prefix linked; do
  [[ -z "$target" || "$target" == \#* ]] && continue
  libraries+=("$target")
  folder_of[$target]=$folder
  prefix_of[$target]=$prefix
  links_of[$target]=$linked
done <"$links"
if [ ${#libraries[@]} -eq 0 ]; then
  echo "the link table $links names no library" >&2
  exit 2
fi
# A table of other sources than ROOT's would check nothing.
for target in "${libraries[@]}"; do
  if [ ! -d "$root/${folder_of[$target]}" ]; then
    echo "no folder ${folder_of[$target]} of $target under $root" >&2
    exit 2
  fi
done

# The include prefixes of the libraries on a library's link line; other targets (system
# libraries, the assets) have no headers of the project.
linked_prefixes() {
  local target out=()
  for target in ${links_of[$1]}; do
    [ -n "${prefix_of[$target]+set}" ] && out+=("${prefix_of[$target]}")
  done
  echo "${out[*]}"
}

declare -A directly_below
for floor in "${inner_floors[@]}"; do
  read -r inner below <<<"$floor"
  directly_below[$inner]=$below
done

# Every prefix below an inner folder: those directly below it and, in turn, theirs.
all_below() {
  local pending=() found=() more=() prefix
  read -ra pending <<<"${directly_below[$1]}"
  while [ ${#pending[@]} -gt 0 ]; do
    prefix=${pending[0]}
    pending=("${pending[@]:1}")
    [[ " ${found[*]} " == *" $prefix "* ]] && continue
    found+=("$prefix")
    read -ra more <<<"${directly_below[$prefix]:-}"
    pending+=("${more[@]}")
  done
  echo "${found[*]}"
}

# Each row: a folder, the include prefix of its own files, then the prefixes below it (a
# prefix is a folder or one header). A library's row comes first, its inner folders' rows
# after it.
floors=()
for target in "${libraries[@]}"; do
  prefix=${prefix_of[$target]}
  linked=$(linked_prefixes "$target")
  floors+=("${folder_of[$target]} $prefix $linked")
  for floor in "${inner_floors[@]}"; do
    read -r inner _ <<<"$floor"
    [[ "$inner" == "$prefix"/* ]] || continue
    floors+=("${folder_of[$target]}${inner#"$prefix"} $inner $(all_below "$inner") $linked")
  done
done

# The includes read: those of the project's own headers, by the first folder of a prefix.
declare -A include_roots
for target in "${libraries[@]}"; do
  include_roots[${prefix_of[$target]%%/*}]=1
done
roots_pattern=$(IFS='|'; echo "${!include_roots[*]}")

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
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($roots_pattern)/" \
             --include='*.hpp' --include='*.cpp' "$root/$folder" | sort -t: -k1,1 -k2,2n)
}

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
