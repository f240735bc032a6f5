#!/usr/bin/env bash
# Opens the program's window on the X server of $DISPLAY (a virtual one, under
# xvfb-run), checks what the system sees of the window (title, class, sizes, icon),
# closes it as a user would and expects a clean end: exit code 0, nothing on stderr.
#
#   window_smoke.sh VELMOR CLOSE_WINDOW [ARGUMENT...]
#
# The arguments after the first two are given to velmor.
set -euo pipefail
velmor="$1"
close_window="$2"
shift 2
app_id="velmor-electronics-engineering"
title="Velmor Electronics Engineering"

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/stderr" ] && { echo "velmor's stderr:" >&2; cat "$work/stderr" >&2; }
  exit 1
}
expect() {  # expect WHAT TEXT PATTERN
  grep -qE -- "$3" <<<"$2" || fail "$1: expected /$3/ in: $2"
}

"$velmor" "$@" 2>"$work/stderr" &
pid=$!

window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --class "^$app_id\$" 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "velmor ended before its window appeared"
  sleep 0.1
done
[ -n "$window" ] || fail "no window of class $app_id within 30 s"

expect "title" "$(xprop -id "$window" _NET_WM_NAME)" "= \"$title\"\$"
expect "class" "$(xprop -id "$window" WM_CLASS)" "= \"$app_id\", \"$app_id\"\$"
expect "minimum size" "$(xprop -id "$window" WM_NORMAL_HINTS)" "minimum size: 760 by 520"
expect "size" "$(xwininfo -id "$window")" "Width: 1320"
# The icon property starts with the picture's width and height.
expect "icon" "$(xprop -id "$window" -f _NET_WM_ICON 32c ' = $0 by $1' _NET_WM_ICON)" "= 256 by 256\$"

"$close_window" "$window" || fail "cannot send the close request"
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "velmor still runs 30 s after its window was closed"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit code $status after the window was closed"
[ -s "$work/stderr" ] && fail "velmor wrote to stderr"
echo "window smoke test passed"
