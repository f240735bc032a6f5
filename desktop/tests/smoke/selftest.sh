#!/bin/bash
# Runs the self-test as a user would, with no display, and passes when it exits with 0
# and its summary says PASS. The report is shown either way.
velmor="$1"
report=$(env -u DISPLAY -u WAYLAND_DISPLAY "$velmor" --selftest)
code=$?
printf '%s\n' "$report"
[ "$code" -eq 0 ] || { echo "exit code $code" >&2; exit 1; }
grep -q '=> PASS$' <<<"$report" || { echo "the summary does not say PASS" >&2; exit 1; }
