#!/usr/bin/env bash
# Runs a command on a virtual X server of its own and stops the server afterwards.
#
#   virtual_display.sh GEOMETRY COMMAND [ARGUMENT...]
#
# GEOMETRY is the screen's size and depth, such as 1600x1000x24; the root is black. The
# server chooses the first free display number itself and reports it (-displayfd):
# choosing a number first and starting a server on it later races with any other X
# server that starts at the same moment, and two tests run side by side would pick the
# same one. The command runs
# once the server accepts connections, with DISPLAY naming it; its exit code is this
# script's. The server goes when the script ends, also when the command fails or the
# script is stopped by a signal, and dies with the script even when that is killed
# outright (its parent-death signal).
set -euo pipefail
geometry="$1"
shift

work="$(mktemp -d)"
server=""
command=""
cleanup() {
  # The command first: it may still be talking to the server.
  if [ -n "$command" ]; then
    kill "$command" 2>/dev/null || true
    wait "$command" 2>/dev/null || true
  fi
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# A signal ends the script through its exit trap, so the server is stopped then too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() {
  echo "virtual display: $*" >&2
  [ -s "$work/server.log" ] && { echo "Xvfb's output:" >&2; cat "$work/server.log" >&2; }
  exit 1
}

# The server writes the display number and a line feed to descriptor 3 once it listens.
# -noreset: by default the server resets when its last client leaves, which the readiness
# probe below is; a program connecting during that reset can be refused.
setpriv --pdeathsig TERM -- Xvfb -displayfd 3 -screen 0 "$geometry" -br -nolisten tcp -noreset \
  3>"$work/display" </dev/null >"$work/server.log" 2>&1 &
server=$!

display=""
for _ in $(seq 300); do
  if [ "$(tail -c 1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ]; then
    display=":$(head -n 1 "$work/display")"
    break
  fi
  kill -0 "$server" 2>/dev/null || fail "Xvfb ended before it reported its display"
  sleep 0.1
done
[ -n "$display" ] || fail "Xvfb reported no display within 30 s"

for _ in $(seq 300); do
  xprop -display "$display" -root >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || fail "Xvfb ended before it accepted a connection on $display"
  sleep 0.1
done
xprop -display "$display" -root >/dev/null 2>&1 || fail "Xvfb accepts no connection on $display within 30 s"

# In the background, so that a signal reaches the traps while the command runs.
DISPLAY="$display" "$@" &
command=$!
status=0
wait "$command" || status=$?
command=""
exit "$status"
