#!/bin/sh
# Runs a test program on a virtual X screen of its own, 1600 x 1000 unless
# KLVR_WM_SCREEN names another (<w>x<h>), with a window manager (openbox)
# on it, so that title bars, frames and the close button are the window
# manager's. The X server picks a free display itself
# (no race with other servers starting at once); the script waits until it
# has named it and until the manager has taken the screen (wmctrl answers),
# ten seconds at the most each. The server does not reset when its last
# client leaves (-noreset): a client that connects during a reset (the
# manager after the first wmctrl, the test after a tool) finds no server.
# Its notes stay in the current (scratch) directory.
set -eu
rm -f xvfb-display
Xvfb -displayfd 3 -screen 0 "${KLVR_WM_SCREEN:-1600x1000}x24" -nolisten tcp -noreset 3>xvfb-display 2>xvfb.log &
xvfb=$!
wm=
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
i=0
until [ -s xvfb-display ]; do
  i=$((i + 1))
  if [ $i -gt 100 ]; then echo "the X server did not start" >&2; exit 1; fi
  sleep 0.1
done
DISPLAY=:$(head -n 1 xvfb-display)
export DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
i=0
until wmctrl -m >/dev/null 2>&1; do
  i=$((i + 1))
  if [ $i -gt 100 ]; then echo "the window manager did not start" >&2; exit 1; fi
  sleep 0.1
done
"$@"
