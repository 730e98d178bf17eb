#!/usr/bin/env bash
# Builds the program and starts it in data/, writing the default preferences file the
# first time, as an installer would. `--check` runs in the folder it is started in, with the
# lists of data/ unless --lists names others, and writes nothing. The build's progress goes
# to standard error, so that standard output carries only what the program prints.
# Usage: tools/start.sh [OPTION] [FILE]   (the program's own command line)
#        tools/start.sh --check [--lists FOLDER] FILE...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Whether the options ask for a check, and name the lists folder themselves.
check=false
named=false
value=false
for argument; do
    if $value; then
        value=false
        continue
    fi
    case $argument in
    --) break ;;
    --check | -check) check=true ;;
    --lists | -lists) named=true value=true ;;
    --lists=* | -lists=*) named=true ;;
    esac
done

"$root/tools/setup.sh" default >&2

if $check; then
    $named || set -- --lists "$root/data" "$@"
    exec "$root/build/default/kyvwendrake" "$@"
fi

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

config_dir="${XDG_CONFIG_HOME:-$HOME/.config}"
preferences="$config_dir/kyvwendrake.cfg"
if [ ! -e "$preferences" ]; then
    mkdir -p "$config_dir"
    printf '1\r\nTEMPLATE' >"$preferences"
fi

cd "$root/data"
exec ../build/default/kyvwendrake "${arguments[@]}"
