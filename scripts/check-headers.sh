#!/usr/bin/env bash
# Fails when a header does not compile on its own.
#
# A header that a source file includes before anything else is compiled alone already,
# by the build and with the build's flags; for it this checks only that order, which
# costs nothing. Every other header is compiled here, syntax only, with the flags of its
# library. (A precompiled header would come before that first include: in the optimised
# build, where this runs, the libraries have none.)
#
#   check-headers.sh COMPILER (FLAGS_FILE INCLUDE_ROOT FOLDER)...
#
# The headers under INCLUDE_ROOT/FOLDER, named from INCLUDE_ROOT as the includes name
# them, with the compiler options in FLAGS_FILE (one to a line, the compiler's @file).
set -euo pipefail
compiler=$1
shift

# The header that the first directive of each source file under the root includes, if
# that directive is an include.
first_includes() {
  find "$1" -name '*.cpp' -exec awk '
    FNR == 1 { seen = 0 }
    !seen && /^[ \t]*#/ {
      seen = 1
      if (match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/)) {
        header = substr($0, RSTART, RLENGTH)
        sub(/^[^"]*"/, "", header)
        sub(/"$/, "", header)
        print header
      }
    }' {} +
}

compiled=0
failed=0
while [ $# -ge 3 ]; do
  flags=$1 root=$2 folder=$3
  shift 3
  declare -A first=()
  while IFS= read -r header; do first[$header]=1; done < <(first_includes "$root")
  while IFS= read -r header; do
    [ -n "${first[$header]:-}" ] && continue
    compiled=$((compiled + 1))
    if ! echo "#include \"$header\"" | "$compiler" "@$flags" -fsyntax-only -x c++ - 2>&1; then
      echo "$header: does not compile on its own"
      failed=$((failed + 1))
    fi
  done < <(cd "$root" && find "$folder" -name '*.hpp' | sort)
  unset first
done

echo "headers compiled alone: $compiled, failed: $failed"
[ "$failed" -eq 0 ]
