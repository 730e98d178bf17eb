#!/usr/bin/env bash
# Takes the pictures of the program for the README and the AppStream data: starts the
# built program (build/default) on a virtual X display with the bundled data and
# temporary HOME and XDG folders, then
#   docs/workspace.png  the workspace window: Search, Ammo, a find text, Find Next, so that
#                       the ammunition pane is in front with a match selected;
#   docs/help.png       the Help window (Ctrl+H);
#   docs/completion.png the workspace window with the class name list open in the editing
#                       pane, below a value being typed;
#   docs/checks.png     the same with a class derived from a misspelt base: the fault marked;
#   docs/findbar.png    the same with the find bar open (Ctrl+F), a word's matches marked and
#                       counted, the second one selected.
# Needs Xvfb, xdotool and ImageMagick's import (tools/setup.sh installs them).
# Usage: tools/screenshot.sh [FIND_TEXT]   (default: "GrenadeBase")
set -euo pipefail
cd "$(dirname "$0")/.."
find_text=${1:-GrenadeBase}
program=$PWD/build/default/kyvwendrake
[ -x "$program" ] || { echo "build the program first: tools/setup.sh"; exit 1; }
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: tools/setup.sh"; exit 1; }
done

work=$(mktemp -d)
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. tools/xvfb.sh
start_xvfb "$work" 1024x768x24 || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }

mkdir -p "$work/home" "$work/config" "$work/data" "$work/state" "$work/share"
mkdir -m 700 "$work/runtime"
cp data/* "$work/data/"
printf '1\r\nTEMPLATE' >"$work/config/kyvwendrake.cfg"
(cd "$work/data" &&
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
    XDG_DATA_HOME="$work/share" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    exec "$program") &
app=$!

workspace=$(timeout 20 xdotool search --sync --onlyvisible --name '^KYV Wendrake$' | head -n 1)
sleep 1
xdotool windowfocus --sync "$workspace"

# Search, Ammo from the menu bar by keyboard: Alt opens the bar at File, four steps right
# (Edit, Tools, Windows) reach Search, Down opens it at Ammo.
xdotool key --delay 150 alt Right Right Right Right Down Return
finder=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "$app" --name '^Find$' | head -n 1)
sleep 1
xdotool windowfocus --sync "$finder"
xdotool type --delay 40 "$find_text"
xdotool key Return
sleep 1

# The workspace window with the find dialog over it, which reaches a little beyond the
# window's right edge: the picture is the smallest rectangle holding both.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
}
read -r left top right bottom < <(geometry "$workspace")
read -r x1 y1 x2 y2 < <(geometry "$finder")
left=$((x1 < left ? x1 : left)) top=$((y1 < top ? y1 : top))
right=$((x2 > right ? x2 : right)) bottom=$((y2 > bottom ? y2 : bottom))
mkdir -p docs
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
       -strip docs/workspace.png

# The find dialog closed, a click on a line near the top of the editing pane, a new line
# after it, and a value typed up to the second letter of a class name: the list opens.
xdotool windowfocus --sync "$finder"
xdotool key Escape
xdotool windowfocus --sync "$workspace"
eval "$(xdotool getwindowgeometry --shell "$workspace")"
xdotool mousemove "$((X + 60))" "$((Y + 110))" click 1
xdotool key End Return
xdotool type --delay 60 'ammoType = "Bu'
sleep 1
import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -strip docs/completion.png
xdotool key Escape

# A class derived from a misspelt base on the next line: after the pause in typing, the base
# is marked with a squiggle and its line in the margin.
xdotool key End Return
xdotool type --delay 60 'class MyShell : ShelBase {};'
sleep 2
import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -strip docs/checks.png

# The find bar: a word typed, every match marked and counted, Enter to the next one.
xdotool key ctrl+f
sleep 0.5
xdotool type --delay 60 'class'
sleep 1
xdotool key Return
sleep 1
import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -strip docs/findbar.png
xdotool key Escape

xdotool key ctrl+h
help=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "$app" --name '^Help$' | head -n 1)
sleep 1
import -window "$help" -strip docs/help.png

echo "wrote docs/workspace.png, docs/help.png, docs/completion.png, docs/checks.png and docs/findbar.png"
