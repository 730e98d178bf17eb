#!/usr/bin/env bash
# Builds the program and starts it in data/, writing the default preferences file the
# first time, as an installer would.
# Usage: tools/start.sh [OPTION] [FILE]   (the program's own command line)
set -euo pipefail

# The program starts in data/: a relative FILE is made absolute from here first.
arguments=()
files=false
for argument; do
    if ! $files && [ "$argument" = -- ]; then
        files=true
    elif { $files || [[ $argument != -?* ]]; } && [[ -n $argument && $argument != /* ]]; then
        argument="$PWD/$argument"
    fi
    arguments+=("$argument")
done

cd "$(dirname "$0")/.."
tools/setup.sh default

config_dir="${XDG_CONFIG_HOME:-$HOME/.config}"
preferences="$config_dir/kyvwendrake.cfg"
if [ ! -e "$preferences" ]; then
    mkdir -p "$config_dir"
    printf '1\r\nTEMPLATE' >"$preferences"
fi

cd data
exec ../build/default/kyvwendrake "${arguments[@]}"
