#!/usr/bin/env bash
# Starts the real program on a virtual X display and checks that it opens exactly one
# window titled "KYV Wendrake" at 1, 1, 800 x 575 with the bundled data loaded (no error
# box: an error box would be a second window).
# Usage: startup.sh PROGRAM DATA_DIR
set -euo pipefail
program=$(realpath "$1")
data=$2

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 0
    fi
done

work=$(mktemp -d)
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../../tools/xvfb.sh"
start_xvfb "$work" 1280x1024x24 || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }

mkdir -p "$work/config" "$work/data"
cp "$data"/* "$work/data/"
printf '1\r\nTEMPLATE' >"$work/config/kyvwendrake.cfg"
(cd "$work/data" && XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb exec "$program") &
app=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^KYV Wendrake$' | head -n 1)
sleep 1
windows=$(xdotool search --onlyvisible --pid "$app" --name '.' | wc -l)
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
echo "window $WINDOW at $X,$Y size ${WIDTH}x$HEIGHT; visible windows of the program: $windows"

status=0
[ "$X,$Y" = "1,1" ] || { echo "FAIL: position $X,$Y"; status=1; }
[ "${WIDTH}x$HEIGHT" = "800x575" ] || { echo "FAIL: size ${WIDTH}x$HEIGHT"; status=1; }
[ "$windows" -eq 1 ] || { echo "FAIL: $windows visible windows"; status=1; }
kill -0 "$app" || { echo "FAIL: the program has ended"; status=1; }
exit $status
