#!/bin/sh
# Runs a test program on a virtual X screen of 1600 x 1000 of its own with a
# window manager (openbox) on it, so that title bars, frames and the close
# button are the window manager's. Waits until the manager has taken the
# screen (wmctrl answers), ten seconds at the most.
set -eu
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  i=0
  until wmctrl -m >/dev/null 2>&1; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then echo "the window manager did not start" >&2; kill $wm; exit 1; fi
    sleep 0.1
  done
  status=0
  "$@" || status=$?
  kill $wm 2>/dev/null || true
  exit $status
' sh "$@"
