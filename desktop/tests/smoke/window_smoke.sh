#!/usr/bin/env bash
# Opens the program's window on the X server of $DISPLAY (a virtual one, started by
# virtual_display.sh), checks what the system sees of the window (title, class, sizes, icon),
# closes it as a user would and expects a clean end: exit code 0, nothing on stderr.
#
#   window_smoke.sh VELMOR CLOSE_WINDOW [ARGUMENT...]
#
# The arguments after the first two are given to velmor. With SMOKE_STEPS naming a file,
# its steps run before the close, one per line ("#" starts a comment):
#   click X Y       click at a point of the window
#   scroll X Y N    turn the mouse wheel N notches down over a point of the window
#   key KEY...      press keys, as xdotool names them (ctrl+k, Return, Down)
#   type TEXT       type a text
#   wait SECONDS    let the window work
#   size W H        resize the window to W × H pixels
#   shot NAME [X Y W H]
#                   save the screen as NAME.png (SCREENSHOT is the tool; into SMOKE_SHOTS
#                   when set, else a scratch directory); with a rectangle, only that part
#   differs A B     fail unless the screen (or shot A's rectangle) now differs from shot A
#                   within 15 s; it is saved again as B (a slow machine may take a while
#                   to draw)
#   same A B        fail unless the screen (or shot A's rectangle) is as in shot A again
#                   within 15 s; it is saved again as B
#   shows A B X Y   fail unless the part of the screen at X Y as large as shot A's
#                   rectangle shows what shot A showed, within 15 s (the same picture
#                   moved there); it is saved as B
# When one of the last three fails, the whole screen is saved as B-screen.png beside.
# and velmor must still run after each step.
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

shots="${SMOKE_SHOTS:-$work/shots}"
mkdir -p "$shots"
fail_showing() {  # fail_showing NAME MESSAGE: with the whole screen saved as NAME-screen.png
  "$SCREENSHOT" "$shots/$1-screen.png" || true
  fail "$2 (see $shots/$1-screen.png)"
}
run_step() {  # run_step VERB [ARGUMENT...]
  local verb="$1"
  shift
  case "$verb" in
    click) xdotool mousemove --window "$window" "$1" "$2" click 1 ;;
    scroll) xdotool mousemove --window "$window" "$1" "$2" click --repeat "$3" --delay 30 5 ;;
    key) xdotool key --delay 80 "$@" ;;
    type) xdotool type --delay 40 "$*" ;;
    wait) sleep "$1" ;;
    size) xdotool windowsize "$window" "$1" "$2" ;;
    shot)
      local name="$1"
      shift
      echo "$*" >"$shots/$name.rectangle"
      "$SCREENSHOT" "$shots/$name.png" "$@" || fail "cannot take the screenshot $name"
      ;;
    differs | same)
      local rectangle
      rectangle="$(cat "$shots/$1.rectangle")"
      for _ in $(seq 75); do
        # shellcheck disable=SC2086 # the rectangle is four numbers or nothing
        "$SCREENSHOT" "$shots/$2.png" $rectangle || fail "cannot take the screenshot $2"
        if cmp -s "$shots/$1.png" "$shots/$2.png"; then
          [ "$verb" = same ] && return 0
        else
          [ "$verb" = differs ] && return 0
        fi
        sleep 0.2
      done
      [ "$verb" = same ] && fail_showing "$2" "the screen did not come back from $2 to $1"
      fail_showing "$2" "the screen did not change from $1 to $2"
      ;;
    shows)
      local width height
      read -r _ _ width height <"$shots/$1.rectangle"
      echo "$3 $4 $width $height" >"$shots/$2.rectangle"
      for _ in $(seq 75); do
        "$SCREENSHOT" "$shots/$2.png" "$3" "$4" "$width" "$height" || fail "cannot take the screenshot $2"
        cmp -s "$shots/$1.png" "$shots/$2.png" && return 0
        sleep 0.2
      done
      fail_showing "$2" "the screen did not show $1 at $3 $4 (see $2)"
      ;;
    *) fail "unknown step: $verb" ;;
  esac
  kill -0 "$pid" 2>/dev/null || fail "velmor ended during the step: $verb $*"
}
if [ -n "${SMOKE_STEPS:-}" ]; then
  # The window shows before its first frame is drawn, and on a busy machine that frame
  # can take seconds: the steps wait for it, so that a first shot is of the window. Until
  # then the window's corner is as black as the server's root beside the window.
  "$SCREENSHOT" "$work/root.png" 1400 900 40 40 || fail "cannot take a screenshot of the root"
  for _ in $(seq 300); do
    "$SCREENSHOT" "$work/corner.png" 0 0 40 40 || fail "cannot take a screenshot of the window"
    cmp -s "$work/root.png" "$work/corner.png" || break
    sleep 0.1
  done
  cmp -s "$work/root.png" "$work/corner.png" && fail "the window drew nothing within 30 s"
  # Keys go to the window under the pointer (there is no window manager).
  xdotool mousemove --window "$window" 660 430
  while IFS= read -r line; do
    line="${line%%#*}"
    [ -z "${line// /}" ] && continue
    read -r -a words <<<"$line"
    if [ "${words[0]}" = type ]; then run_step type "${line#*type }"; else run_step "${words[@]}"; fi
  done <"$SMOKE_STEPS"
fi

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
