#!/usr/bin/env bash
# Runs bench_startup on the session's X display, or on a virtual one (Xvfb) where DISPLAY
# is not set. Arguments go to the benchmark; BUILD_DIR names the build (default
# build/default).
# Usage: bench/run_startup.sh [benchmark options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${BUILD_DIR:-$root/build/default}/bench/bench_startup
[ -x "$bench" ] || { echo "no $bench: build the target bench_startup first" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb to start" >&2; exit 1; }
    work=$(mktemp -d)
    xvfb=""
    cleanup() {
        [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
        wait 2>/dev/null
        rm -rf "$work"
    }
    trap cleanup EXIT
    . "$root/tools/xvfb.sh"
    start_xvfb "$work" 1280x1024x24 || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
fi
"$bench" "$@"
