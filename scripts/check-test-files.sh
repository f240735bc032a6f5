#!/usr/bin/env bash
# Fails when a test file's code stands outside the file's own namespace, or when two
# tests of one executable have the same suite and name.
#
# The test files compile in batches, a batch including its files one after another
# (cmake/Tests.cmake). Each file's code stands in the namespace VELMOR_TEST_FILE, which
# the batch names afresh for each file, directly inside the anonymous namespace:
#   namespace {
#   namespace VELMOR_TEST_FILE {
#   ...
#   }  // namespace VELMOR_TEST_FILE
#   }  // namespace
# Outside it a file holds only preprocessor lines, comments, the lines that open and close
# the namespaces around it (a library's, for tests that reach its internals), and the
# embedded data's declarations (VELMOR_EMBEDDED_TEXT), which name C symbols and so stand
# at global scope. GoogleTest's suite and test names are what every file of an
# executable still shares: GoogleTest runs two tests of the same name under that one
# name, without a word.
#
#   check-test-files.sh FOLDER...
#     FOLDER  the test files of one executable: the .cpp files below it
set -euo pipefail

checked=0
faults=0
for folder in "$@"; do
  files=$(cd "$folder" && find . -name '*.cpp' | sed 's|^\./||' | sort)
  [ -n "$files" ] || continue
  checked=$((checked + $(wc -l <<<"$files")))
  report=$(cd "$folder" && xargs awk '
    # A file without the namespace is reported as such, else its first line outside it.
    function finish() {
      if (file == "") return
      if (!opened || !closed) print file ": no namespace VELMOR_TEST_FILE inside the anonymous namespace"
      else if (outside != "") print outside
    }
    FNR == 1 {
      finish()
      file = FILENAME; inside = 0; opened = 0; closed = 0; continued = 0; previous = ""; outside = ""
    }
    # A preprocessor line and the lines that continue it.
    continued || /^[ \t]*#/ { continued = /\\$/; previous = $0; next }
    $0 == "namespace VELMOR_TEST_FILE {" {
      if (previous != "namespace {" || opened) print FILENAME ":" FNR ": not the one namespace VELMOR_TEST_FILE directly inside \"namespace {\""
      inside = 1; opened = 1; previous = $0; next
    }
    $0 == "}  // namespace VELMOR_TEST_FILE" { inside = 0; closed = 1; previous = $0; next }
    # Helpers and tests, each with the line it starts on.
    inside {
      if (match($0, /^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\([ \t]*[A-Za-z_0-9]+,[ \t]*[A-Za-z_0-9]+\)/)) {
        name = substr($0, RSTART, RLENGTH)
        sub(/^[^(]*\([ \t]*/, "", name); sub(/\)$/, "", name); sub(/,[ \t]*/, ".", name)
        print "test " name " " FILENAME ":" FNR
      }
      previous = $0; next
    }
    /^[ \t]*$/ { next }
    /^[ \t]*\/\// || /^namespace [A-Za-z_0-9:]*[ ]?\{$/ || /^}  \/\/ namespace/ || /^VELMOR_EMBEDDED_TEXT\([A-Za-z_0-9]+\)$/ {
      previous = $0; next
    }
    {
      if (outside == "") outside = FILENAME ":" FNR ": outside the file'"'"'s namespace: " $0
      previous = $0
    }
    END { finish() }' <<<"$files")
  while IFS= read -r line; do
    case $line in '' | 'test '*) continue ;; esac
    echo "$folder/$line"
    faults=$((faults + 1))
  done <<<"$report"
  # Test names that occur twice or more, with every place they stand.
  while IFS= read -r twice; do
    [ -z "$twice" ] && continue
    places=$(awk -v name="$twice" -v folder="$folder" '$1 == "test" && $2 == name { print folder "/" $3 }' <<<"$report")
    echo "test $twice in more than one place: $(paste -sd ' ' <<<"$places")"
    faults=$((faults + 1))
  done < <(grep '^test ' <<<"$report" | cut -d' ' -f2 | sort | uniq -d)
done

echo "test files: $checked, faults: $faults"
[ "$faults" -eq 0 ]
