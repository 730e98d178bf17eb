#!/bin/sh
# Under a real X server, a pane dragged out of the workspace window in move mode becomes
# a top-level window of its own, with the pane's size and its first line as caption.
# Usage: floating.sh PATH-TO-floatpane
set -u
program="$1"
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
    echo "skipped: Xvfb or xdotool is not installed"
    exit 0
fi

scratch=$(mktemp -d)
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

. "$(dirname "$0")/../../tools/xvfb.sh"
start_xvfb "$scratch" 1280x1024x24 || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM

"$program" >"$scratch/point" 2>"$scratch/program.log" &
app=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^KYV Wendrake$' | head -n 1)
[ -n "$main" ] || fail "the workspace window did not appear: $(cat "$scratch/program.log")"
for _ in $(seq 100); do
    [ -s "$scratch/point" ] && break
    sleep 0.1
done
read -r x y <"$scratch/point" || fail "no point to press: $(cat "$scratch/program.log")"

# Press in the editing pane, drag, release.
xdotool mousemove --sync "$x" "$y" mousedown 1 sleep 0.2 \
    mousemove --sync $((x + 300)) $((y + 100)) sleep 0.2 mouseup 1

floating=$(timeout 15 xdotool search --sync --onlyvisible --maxdepth 1 --name '^class Floating \{$' |
    head -n 1)
[ -n "$floating" ] || fail "no top-level window for the pane: $(cat "$scratch/program.log")"
[ "$floating" != "$main" ] || fail "the pane's window is the workspace window"
eval "$(xdotool getwindowgeometry --shell "$floating")"
[ "$WIDTH" = 325 ] && [ "$HEIGHT" = 512 ] || fail "floating window is ${WIDTH}x${HEIGHT}"
echo "floating window $floating at $X,$Y, ${WIDTH}x${HEIGHT}; workspace window $main"
