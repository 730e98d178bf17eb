# Sourced by the scripts that run the program under a virtual X display (sh or bash).
#
# start_xvfb WORK SCREEN: starts Xvfb with the screen SCREEN (e.g. 1280x1024x24) on a
# display it picks itself, so that parallel runs never meet, waits until the display
# answers and exports DISPLAY. The server's process id is left in $xvfb and its output in
# WORK/xvfb.log. Returns 1 when the server does not start.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    [ -s "$1/display" ] || return 1
    DISPLAY=":$(head -n 1 "$1/display")"
    export DISPLAY
    for _ in $(seq 50); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
}
