#!/usr/bin/env bash
# Checks the program as a desktop installs it.
#
#   check.sh install CMAKE BUILD_DIR DATA_DIR
#       installs the build into a temporary DESTDIR (prefix "/opt/KYV Wendrake", to show
#       that nothing depends on /usr or on a path without spaces), checks that exactly the
#       expected files were installed, then checks the installation as below.
#   check.sh installed PREFIX DATA_DIR
#       checks an existing installation (e.g. /usr after installing the Debian package).
#
# Checks: the desktop entry and AppStream data validate, and the entry starts the installed
# launcher by its absolute path with a file; every installed file is there, with the right
# kind and content; --version answers through the launcher without a display and prepares
# nothing, and so does --check of a file named relative to the folder it is started in,
# against the installed lists and then the user's own; the language server kyvwendrake-ls
# answers --version, and marks a document's faults against the same lists, in a session
# with no display that prepares nothing; the launcher starts the program on a
# virtual X display (Xvfb) with a temporary HOME: one window "KYV Wendrake" appears and no
# error box (a missing or unreadable data file would show one), the program runs in the
# user's data folder holding the nine data files, and the default preferences file was
# written. A second start keeps a reference list and a preferences file of the user's own,
# and the program reads that preferences file (window size code 0: 640 x 455). A third
# start runs the desktop entry's command with a document named relative to the folder it
# is started in: the document is in the editing pane as the current document, so that text
# typed there and Ctrl+S land in it.
set -euo pipefail

mode=$1
shift
for tool in Xvfb xdotool desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 0
    fi
done

app_id=org.example.KYVWendrake
data_files=(ammos.kyv weps.kyv highs.kyv lands.kyv airs.kyv ships.kyv miscs.kyv
            template.kyv helpfiledoc.rtf)
installed_files=(
    bin/kyvwendrake
    bin/kyvwendrake-ls
    libexec/kyvwendrake/kyvwendrake
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/$app_id.svg
    share/icons/hicolor/48x48/apps/$app_id.png
    share/icons/hicolor/128x128/apps/$app_id.png
    share/icons/hicolor/256x256/apps/$app_id.png
    share/man/man1/kyvwendrake.1.gz
    share/man/man1/kyvwendrake-ls.1.gz
    share/doc/kyvwendrake/changelog.gz
    share/doc/kyvwendrake/copyright
)
for name in "${data_files[@]}"; do
    installed_files+=("share/kyvwendrake/$name")
done

work=$(mktemp -d)
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

status=0
fail() {
    echo "FAIL: $*"
    status=1
}

case $mode in
install)
    cmake=$1 build=$2 data=$3
    prefix="/opt/KYV Wendrake"
    DESTDIR="$work/dest" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
        { cat "$work/install.log"; exit 1; }
    root="$work/dest$prefix"
    destdir="$work/dest"
    # Exactly the expected files, nothing else.
    (cd "$work/dest" && find . ! -type d | sed 's|^\./||' | sort) >"$work/found"
    printf "${prefix#/}/%s\n" "${installed_files[@]}" | sort >"$work/expected"
    diff -u "$work/expected" "$work/found" || fail "installed files differ from the expected set"
    ;;
installed)
    root=$1 data=$2
    prefix=$root destdir=
    ;;
*)
    echo "usage: check.sh install CMAKE BUILD_DIR DATA_DIR | check.sh installed PREFIX DATA_DIR"
    exit 2
    ;;
esac

# --- the installed files ---
for file in "${installed_files[@]}"; do
    [ -f "$root/$file" ] || fail "$file is not installed"
done
desktop-file-validate "$root/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not validate"
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" ||
    fail "the AppStream data do not validate"
# The launcher by its absolute path, quoted where the path holds a space, and the file.
launcher_command="$prefix/bin/kyvwendrake"
[[ $launcher_command == *' '* ]] && launcher_command="\"$launcher_command\""
grep -qxF "Exec=$launcher_command %f" "$root/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not start the launcher at $prefix/bin with a file"
for name in "${data_files[@]}"; do
    cmp -s "$data/$name" "$root/share/kyvwendrake/$name" || fail "share/kyvwendrake/$name differs"
done
[ -x "$root/bin/kyvwendrake" ] && [ "$(head -c 9 "$root/bin/kyvwendrake")" = '#!/bin/sh' ] ||
    fail "bin/kyvwendrake is not an executable shell script"
[ -x "$root/libexec/kyvwendrake/kyvwendrake" ] &&
    [ "$(head -c 4 "$root/libexec/kyvwendrake/kyvwendrake" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] ||
    fail "libexec/kyvwendrake/kyvwendrake is not an executable program"
for size in 48 128 256; do
    png="$root/share/icons/hicolor/${size}x$size/apps/$app_id.png"
    # PNG signature, then the IHDR chunk with width and height as 32-bit big-endian numbers.
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    expected=89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")
    [ "$header" = "$expected" ] || fail "the $size px icon is not a $size x $size PNG"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "the scalable icon is no SVG"
[ "$(head -c 4 "$root/bin/kyvwendrake-ls" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] ||
    fail "bin/kyvwendrake-ls is not an executable program"
gzip -t "$root/share/man/man1/kyvwendrake.1.gz" "$root/share/man/man1/kyvwendrake-ls.1.gz" \
    "$root/share/doc/kyvwendrake/changelog.gz" ||
    fail "a compressed page is damaged"

# --- --version through the launcher: no display, nothing prepared in HOME ---
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME \
          -u XDG_CONFIG_HOME HOME="$work/quiet" "$root/bin/kyvwendrake" --version 2>&1) ||
    fail "kyvwendrake --version failed: $version"
[[ $version == "KYV Wendrake "[0-9]* ]] || fail "kyvwendrake --version printed: $version"
[ ! -e "$work/quiet" ] || fail "kyvwendrake --version prepared the user's folders"

# --- --check through the launcher: no display, nothing prepared in HOME, a FILE relative
# to the folder it is started in; the installed lists (which have BulletBase), then the
# user's own once the data folder holds one (MyOwnAmmo) ---
mkdir -p "$work/checks/addon"
printf 'class MyBullet : BulletBase {};\r\nclass MyOwn : MyOwnAmmo {};\r\n' \
    >"$work/checks/addon/Config.cpp"
# Runs the launcher's --check of addon/Config.cpp in $work/checks, with the given
# environment: standard output in $checked, standard error in $work/check.err, the exit
# status in $code.
check_config() {
    checked=$(cd "$work/checks" &&
              env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME \
                  -u XDG_CONFIG_HOME HOME="$work/quiet" "$@" \
                  "$root/bin/kyvwendrake" --check addon/Config.cpp 2>"$work/check.err") &&
        code=0 || code=$?
}
check_config
[ "$code" -eq 1 ] || fail "kyvwendrake --check exited with $code, not 1: $(cat "$work/check.err")"
[ "$checked" = "addon/Config.cpp:1:18: error: BulletBase is not declared here: add class BulletBase; above.
addon/Config.cpp:2:15: warning: MyOwnAmmo is no macro defined here, nor a class of this document or of the reference lists." ] ||
    fail "kyvwendrake --check with the installed lists printed: $checked"
[ ! -e "$work/quiet" ] || fail "kyvwendrake --check prepared the user's folders"
mkdir -p "$work/check-data/kyvwendrake"
printf 'MyOwnAmmo\r\n' >"$work/check-data/kyvwendrake/ammos.kyv"
check_config XDG_DATA_HOME="$work/check-data"
[ "$checked" = "addon/Config.cpp:1:18: warning: BulletBase is no macro defined here, nor a class of this document or of the reference lists.
addon/Config.cpp:2:15: error: MyOwnAmmo is not declared here: add class MyOwnAmmo; above." ] ||
    fail "kyvwendrake --check with the user's own lists printed: $checked"

# --- the language server: --version, then a session in which it reads the installed
# lists, then the user's own, as --check does; no display, nothing prepared in HOME ---
served=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/quiet" \
         "$root/bin/kyvwendrake-ls" --version 2>&1) || fail "kyvwendrake-ls --version failed: $served"
[[ $served == "kyvwendrake-ls "[0-9]* ]] || fail "kyvwendrake-ls --version printed: $served"
# A message framed as the protocol frames it (ASCII only: its length is its bytes).
lsp_message() {
    printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"
}
# A session with the server, with the given environment: the document opened, a pause for
# its marks, shutdown and exit. What the server wrote is in $served, its exit status in $code.
serve_config() {
    served=$({
        lsp_message '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
        lsp_message '{"jsonrpc":"2.0","method":"initialized","params":{}}'
        lsp_message '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file://'"$work"'/checks/addon/Config.cpp","languageId":"cpp","version":1,"text":"class MyBullet : BulletBase {};\nclass MyOwn : MyOwnAmmo {};\n"}}}'
        sleep 3
        lsp_message '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
        lsp_message '{"jsonrpc":"2.0","method":"exit"}'
    } | (cd "$work/checks" &&
         env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME -u XDG_CONFIG_HOME \
             HOME="$work/quiet" "$@" "$root/bin/kyvwendrake-ls" 2>"$work/serve.err")) &&
        code=0 || code=$?
}
serve_config
[ "$code" -eq 0 ] || fail "kyvwendrake-ls exited with $code: $(cat "$work/serve.err")"
[[ $served == *'"message":"BulletBase is not declared here: add class BulletBase; above."'* &&
   $served == *'"message":"MyOwnAmmo is no macro defined here, nor a class of this document or of the reference lists."'* ]] ||
    fail "kyvwendrake-ls with the installed lists wrote: $served"
[ ! -e "$work/quiet" ] || fail "kyvwendrake-ls prepared the user's folders"
serve_config XDG_DATA_HOME="$work/check-data"
[[ $served == *'"message":"BulletBase is no macro defined here, nor a class of this document or of the reference lists."'* &&
   $served == *'"message":"MyOwnAmmo is not declared here: add class MyOwnAmmo; above."'* ]] ||
    fail "kyvwendrake-ls with the user's own lists wrote: $served"

# --- starting the installed program through its launcher ---
. "$(dirname "$0")/../../tools/xvfb.sh"
start_xvfb "$work" 1280x1024x24 || { echo "FAIL: Xvfb did not start"; exit 1; }
mkdir -m 700 "$work/runtime"

# The command that starts the program: the launcher, or what `launch` names.
launch=("$root/bin/kyvwendrake")
# The folder it is started in.
launch_folder=$work

# Starts the command with HOME=$work/home and the given environment, waits for the
# workspace window and checks the window set: one window of the given size, no error box,
# the program running in the folder DATA_FOLDER. The program is left running, its window
# in $window.
start() {
    local size=$1 data_folder=$2
    shift 2
    (cd "$launch_folder" &&
        exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME \
            HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$@" \
            "${launch[@]}" >"$work/program.log" 2>&1) &
    app=$!
    window=$(timeout 30 xdotool search --all --sync --onlyvisible --pid "$app" --name '^KYV Wendrake$' |
             head -n 1) || true
    if [ -z "$window" ]; then
        fail "no window \"KYV Wendrake\" appeared"
        cat "$work/program.log"
        return
    fi
    sleep 1
    visible_windows
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "window at $X,$Y size ${WIDTH}x$HEIGHT; visible windows of the program: $windows"
    [ "$windows" -eq 1 ] || fail "$windows visible windows (an error box at start-up?)"
    [ "${WIDTH}x$HEIGHT" = "$size" ] || fail "window size ${WIDTH}x$HEIGHT, expected $size (an error box in front?)"
    [ "$(readlink "/proc/$app/cwd")" = "$data_folder" ] ||
        fail "the program runs in $(readlink "/proc/$app/cwd"), not in $data_folder"
}

# The number of the program's visible windows, in $windows.
visible_windows() {
    windows=$(xdotool search --onlyvisible --pid "$app" --name '.' | wc -l)
}

stop() {
    [ -n "${app:-}" ] || return 0
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=
}

# First start with the default folders under HOME.
mkdir "$work/home"
start 800x575 "$work/home/.local/share/kyvwendrake"
stop
for name in "${data_files[@]}"; do
    cmp -s "$data/$name" "$work/home/.local/share/kyvwendrake/$name" ||
        fail "the user's data folder has no copy of $name"
done
[ "$(cat "$work/home/.config/kyvwendrake.cfg" 2>/dev/null)" = $'1\r\nTEMPLATE' ] ||
    fail "the default preferences file was not written"
leftovers=$(find "$work/home" -name '*.partial.*')
[ -z "$leftovers" ] || fail "temporary files left behind: $leftovers"

# A later start, with XDG folders of its own, keeps what the user has and adds the rest.
own_data="$work/xdg-data/kyvwendrake"
mkdir -p "$own_data" "$work/xdg-config"
printf 'MyOwnAmmo\r\nMyOtherAmmo\r\n' >"$own_data/ammos.kyv"
cp "$own_data/ammos.kyv" "$work/own-ammos.kyv"
printf '0\r\nTEMPLATE' >"$work/xdg-config/kyvwendrake.cfg"
start 640x455 "$own_data" XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config"
stop
cmp -s "$work/own-ammos.kyv" "$own_data/ammos.kyv" ||
    fail "the user's own ammos.kyv was replaced"
for name in "${data_files[@]:1}"; do
    cmp -s "$data/$name" "$own_data/$name" || fail "$name was not added to the user's data folder"
done
[ "$(cat "$work/xdg-config/kyvwendrake.cfg")" = $'0\r\nTEMPLATE' ] ||
    fail "the user's preferences file was changed"

# The desktop entry's command, as a file manager runs it for a document (found under
# DESTDIR when installed there), with the document named relative to the folder it is
# started in, which the launcher leaves for the data folder.
# (The paths checked here need quotes at most, no escapes.)
command=$(sed -n 's/^Exec=//p' "$root/share/applications/$app_id.desktop")
command=${command% %f}
command=${command#\"}
launch=("$destdir${command%\"}" addon/Config.cpp)
launch_folder="$work/documents"
mkdir -p "$launch_folder/addon"
document="$launch_folder/addon/Config.cpp"
printf 'class FromTheCommandLine {};\r\n' >"$document"
start 800x575 "$work/home/.local/share/kyvwendrake"
if [ -n "$window" ]; then
    xdotool windowfocus --sync "$window"
    xdotool type --delay 20 'class Typed {};'
    xdotool key --delay 100 Return ctrl+s
    sleep 1
    visible_windows
    [ "$windows" -eq 1 ] || fail "Ctrl+S opened a dialog: the document given was not the current one"
    grep -q 'class Typed {};' "$document" && grep -q 'class FromTheCommandLine {};' "$document" ||
        fail "the document given is not the one in the editing pane: $(cat -A "$document")"
fi
stop

[ $status -eq 0 ] && echo "PASS"
exit $status
