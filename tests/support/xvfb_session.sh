#!/bin/sh
# Runs a command on a private X display and tears the display down afterwards.
#
#   xvfb_session.sh [--wm] [--screen WxHxD] [--] command [argument...]
#
# --wm also runs openbox, for what needs a window manager (minimising, keep-above,
# the close button of the system). The command sees DISPLAY and
# OVELSTRA_XVFB_SESSION=1; its exit status is the script's.
set -eu

window_manager=0
screen=1280x800x24
while [ $# -gt 0 ]; do
  case $1 in
    --wm) window_manager=1; shift ;;
    --screen) screen=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--wm] [--screen WxHxD] [--] command [argument...]" >&2; exit 2; }

session=$(mktemp -d)
xvfb_pid=
wm_pid=
command_pid=
finish() {
  # A process ended by its signal reports failure; that must not cut the clean-up short.
  set +e
  for pid in $command_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$session"
}
trap finish EXIT
trap 'exit 130' INT TERM

# Waits up to ten seconds for a condition.
wait_for() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ $tries -lt 200 ] || return 1
    sleep 0.05
  done
}

# Xvfb picks a free display itself and writes its number.
# -noreset: the server keeps its state when its last client leaves.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$session/display" 2>"$session/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$session/display" || { cat "$session/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$session/display")
export DISPLAY
export OVELSTRA_XVFB_SESSION=1
# Nothing of the session outlives it: settings stay in memory, no accessibility bus.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

if [ $window_manager = 1 ]; then
  openbox --sm-disable >"$session/openbox.log" 2>&1 &
  wm_pid=$!
  wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    { cat "$session/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }
fi

# In the background, so that a signal to this script (a timeout) ends the command too.
status=0
"$@" &
command_pid=$!
wait "$command_pid" || status=$?
command_pid=
exit $status
