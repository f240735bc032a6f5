#!/usr/bin/env bash
# Runs a GoogleTest executable in a few processes (shards) and reads each test's result
# from their logs, so that CTest still names every test, passes or fails it, and shows
# its own output, while the executable starts a few times instead of once per test.
#
#   gtest-shards.sh run LOG_DIR INDEX COUNT EXECUTABLE
#       Runs shard INDEX of COUNT; its output goes to LOG_DIR/INDEX.log and to the
#       standard output, its exit status to LOG_DIR/INDEX.status. Exits 0: the tests'
#       results are judged by the two commands below, so that a failing test does not
#       hide the others' results.
#   gtest-shards.sh result LOG_DIR COUNT -- EXECUTABLE ARGUMENTS...
#       The result of the test that ARGUMENTS select (--gtest_filter=SUITE.NAME, as
#       gtest_discover_tests passes it): its lines of the shard logs, and exit 0 when it
#       passed or was skipped. With --gtest_list_tests it runs the executable itself, to
#       list the tests.
#   gtest-shards.sh status LOG_DIR INDEX
#       Fails when shard INDEX exited with an error that no test's result accounts for (a
#       leak found at exit, a crash between tests), printing what the log says after its
#       last test line.
set -uo pipefail

run_shard() {
  local log_dir=$1 index=$2 count=$3
  shift 3
  mkdir -p "$log_dir"
  rm -f "$log_dir/$index.status"
  GTEST_TOTAL_SHARDS=$count GTEST_SHARD_INDEX=$index "$@" --gtest_also_run_disabled_tests 2>&1 |
    tee "$log_dir/$index.log"
  echo "${PIPESTATUS[0]}" > "$log_dir/$index.status"
}

# The lines of one test: from its start line to its end line, or to the end of the log
# when the process stopped inside it. The exit status says how it ended.
test_result() {
  local log_dir=$1 count=$2 name="" argument logs=() index
  shift 3
  for argument in "$@"; do
    if [ "$argument" = --gtest_list_tests ]; then
      exec "$@"
    fi
    case $argument in --gtest_filter=*) name=${argument#--gtest_filter=} ;; esac
  done
  if [ -z "$name" ]; then
    echo "no test named in: $*" >&2
    exit 2
  fi
  for ((index = 0; index < count; index++)); do logs+=("$log_dir/$index.log"); done
  awk -v name="$name" '
    BEGIN { state = "absent" }
    FNR == 1 && state == "running" { exit }
    state == "absent" && $0 == "[ RUN      ] " name { state = "running" }
    state == "running" {
      print
      if (index($0, "[       OK ] " name " (") == 1 || index($0, "[  SKIPPED ] " name " (") == 1) state = "passed"
      else if (index($0, "[  FAILED  ] " name " (") == 1) state = "failed"
    }
    END {
      if (state == "absent") print name ": did not run; its shard stopped before it (see its shard test)"
      else if (state == "running") print name ": its process stopped inside this test"
      exit state == "passed" ? 0 : 1
    }' "${logs[@]}"
}

shard_status() {
  local log_dir=$1 index=$2 status
  status=$(cat "$log_dir/$index.status" 2> /dev/null) || status="none recorded"
  [ "$status" = 0 ] && exit 0
  awk -v index_="$index" -v status="$status" '
    /^\[ RUN      \] / { inside = 1; after = ""; next }
    /^\[  FAILED  \] .* \([0-9]+ ms\)$/ { failed = 1 }
    /^\[( RUN      |       OK |  FAILED  |  SKIPPED |==========|  PASSED  |----------)\]/ { inside = 0; after = ""; next }
    { after = after $0 "\n" }
    END {
      # A failed test and a process stopped inside a test are reported by that test.
      if (failed || inside) exit 0
      printf "shard %s exited with status %s after its tests; the log then says:\n%s", index_, status, after
      exit 1
    }' "$log_dir/$index.log"
}

case ${1:-} in
  run) shift; run_shard "$@" ;;
  result) shift; test_result "$@" ;;
  status) shift; shard_status "$@" ;;
  *) echo "usage: gtest-shards.sh run|result|status ..." >&2; exit 2 ;;
esac
