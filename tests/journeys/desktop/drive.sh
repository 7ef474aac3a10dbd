#!/bin/sh
# Plays the toolkit scene in a real window on a virtual display, and uses it with xdotool as a person would.
# drive.sh PROGRAM JOURNEYS_FOLDER OUT
set -eu
program=$1
journeys=$2
out=$3
rm -rf "$out"
mkdir -p "$out"

display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x900x24 -nolisten tcp >"$out/display.log" 2>&1 &
server=$!
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
tries=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && { echo "The virtual display did not start."; exit 1; }
    sleep 0.1
done

"$program" --journey "$journeys/desktop/click.json" --content "$journeys/toolkit" --out "$out" \
    --data-dir "$out/data" --size 1280x720 &
app=$!

window=
tries=0
while [ -z "$window" ]; do
    tries=$((tries + 1))
    [ $tries -gt 200 ] && { echo "The window never opened."; exit 1; }
    window=$(xdotool search --name '^Morvane$' 2>/dev/null | head -n 1 || true)
    sleep 0.1
done
# Let the scene come up before the first click.
sleep 2
# "Send" stands at (400, 140) from the window's top left; the name field at (400, 388).
xdotool mousemove --window "$window" 400 140 click 1
sleep 0.3
xdotool mousemove --window "$window" 400 388 click 1
sleep 0.3
xdotool type --delay 50 Xavier
xdotool key Tab

status=0
wait "$app" || status=$?
app=
exit $status
