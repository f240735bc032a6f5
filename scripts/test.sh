#!/usr/bin/env bash
# Sets up, builds and runs every test twice: in an optimised build made by g++ (which
# also builds the benchmarks without running them), and in a build made by clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, so that a change neither compiler
# takes cannot pass. Prints the time of each phase as it ends, and all of them at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

phases=()
# Runs a phase (a shell function) and prints how long it took.
phase() {
  local name=$1 start=$SECONDS elapsed
  "$2"
  elapsed=$((SECONDS - start))
  phases+=("$(printf '%-32s %3d min %02d s' "$name:" $((elapsed / 60)) $((elapsed % 60)))")
  echo "== ${phases[-1]}"
}

set_up() {
  "$root/scripts/setup-debian.sh"
}

build_release() {
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
  cmake --build "$root/build/release"
}

# The window tests (label "window") spend most of their time waiting for the window, so
# they run in a CTest of their own beside the others instead of holding the processors'
# slots: on two processors the two longest scripts alone would otherwise keep every other
# test waiting for a minute and a half. Their report follows the others'. Two at a time
# whatever the processors: each window's software renderer starts a thread per processor,
# and eight sanitized windows beside eight sanitized test processes on eight processors
# drew too slowly for the scripts' steps.
window_jobs=2
run_tests() {  # run_tests BUILD_DIR
  local window_log window_run status=0
  # A test executable's cases are listed when a CTest first reads the build after the
  # executable changed; two CTests listing them at once would both write the list.
  ctest --test-dir "$1" -N >/dev/null
  window_log="$(mktemp)"
  ctest --test-dir "$1" --output-on-failure -L window -j "$window_jobs" >"$window_log" 2>&1 &
  window_run=$!
  ctest --test-dir "$1" --output-on-failure -LE window -j "$jobs" || status=1
  wait "$window_run" || status=1
  echo "-- the window tests"
  cat "$window_log"
  rm -f "$window_log"
  return "$status"
}

test_release() {
  run_tests "$root/build/release"
}

# Each sanitized test executable runs in a few processes rather than one per test case
# (a sanitized process takes most of a second to start); every case is still its own
# CTest test, named and judged by its own output.
build_sanitize() {
  cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVELMOR_SANITIZE=ON -DVELMOR_BENCH=OFF -DVELMOR_TEST_SHARDS=4
  cmake --build "$root/build/sanitize"
}

test_sanitize() {
  (
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    run_tests "$root/build/sanitize"
  )
}

start=$SECONDS
phase "set-up" set_up
phase "release configure and build" build_release
phase "release tests" test_release
phase "sanitizer configure and build" build_sanitize
phase "sanitizer tests" test_sanitize
total=$((SECONDS - start))
echo "== time of each phase"
printf '   %s\n' "${phases[@]}"
printf '   %-32s %3d min %02d s\n' "all:" $((total / 60)) $((total % 60))
