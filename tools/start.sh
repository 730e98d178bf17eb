#!/usr/bin/env bash
# Builds the program and starts it in data/, writing the default preferences file the
# first time, as an installer would.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh default

config_dir="${XDG_CONFIG_HOME:-$HOME/.config}"
preferences="$config_dir/kyvwendrake.cfg"
if [ ! -e "$preferences" ]; then
    mkdir -p "$config_dir"
    printf '1\r\nTEMPLATE' >"$preferences"
fi

cd data
exec ../build/default/kyvwendrake
