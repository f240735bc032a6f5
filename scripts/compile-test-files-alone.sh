#!/usr/bin/env bash
# Compiles each test file on its own, as no build does: the builds compile the test files
# in batches (cmake/Tests.cmake), where a file that leans on an include of the file before
# it, or on the precompiled header, still compiles. Each file here gets the command of its
# batch with the file in the batch's place and without the precompiled header (syntax
# only: what a build adds to it is code). A few minutes' work, so CTest does not run it:
# run it after adding test files or changing their includes.
#
#   compile-test-files-alone.sh [BUILD]
#     BUILD  a built build folder, by default build/release; its compile_commands.json
#            gives the commands
#   JOBS=N   files compiled at once (4 by default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
commands="$build/compile_commands.json"
jobs="${JOBS:-4}"
if [ ! -f "$commands" ]; then
  echo "no $commands: configure and build that folder first" >&2
  exit 2
fi

# The text of a "key": "value" line of the commands file, its escapes read.
json_value() {
  sed -E 's/^[^:]*: "//; s/",?$//; s/\\"/"/g; s/\\\\/\\/g' <<<"$1"
}

# A batch's or a lone test file's command, made to check FILE alone: its precompiled
# header (g++'s -include, or clang's -Xclang pairs), output and input left out.
alone_command() {
  sed -E 's/ -Winvalid-pch//
          s/ -include [^ ]*cmake_pch\.hxx//
          s/ -Xclang -include-pch -Xclang [^ ]*//
          s/ -Xclang -include -Xclang [^ ]*cmake_pch\.hxx//
          s/ -o [^ ]*//
          s/ -c [^ ]*$//' <<<"$1"
}

directories=()
checks=()
files=()
add_check() {
  directories+=("$1")
  checks+=("$(alone_command "$2") -fsyntax-only $3")
  files+=("$3")
}
while IFS= read -r line; do
  case $line in
    *'"directory": '*) directory=$(json_value "$line") ;;
    *'"command": '*) command=$(json_value "$line") ;;
    *'"file": '*)
      file=$(json_value "$line")
      case $file in
        */Unity/unity_*_cxx.cxx)
          while IFS= read -r included; do
            add_check "$directory" "$command" "$included"
          done < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$file")
          ;;
        */tests/*.cpp) add_check "$directory" "$command" "$file" ;;
      esac
      ;;
  esac
done <"$commands"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
running=0
for index in "${!checks[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  (cd "${directories[$index]}" && eval "${checks[$index]}") >"$logs/$index" 2>&1 || touch "$logs/$index.failed" &
  running=$((running + 1))
done
wait

failed=0
for index in "${!checks[@]}"; do
  [ -f "$logs/$index.failed" ] || continue
  failed=$((failed + 1))
  echo "${files[$index]#"$root"/}: does not compile on its own"
  head -n 20 "$logs/$index"
done
echo "test files compiled alone: ${#checks[@]}, failed: $failed"
[ "$failed" -eq 0 ]
