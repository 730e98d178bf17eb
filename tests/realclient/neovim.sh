#!/usr/bin/env bash
# The language server with a real client: Neovim, headless, with its built-in LSP client,
# driven by neovim.lua, opens a config file with faults through the server and reads back
# the diagnostics, a completion, a hover, a definition, the document symbols and a code
# action applied. Skipped where nvim is not installed.
# Usage: neovim.sh SERVER
set -euo pipefail

# Absolute: Neovim starts it from the addon's folder.
server=$(realpath "$1")
if ! command -v nvim >/dev/null; then
    echo "SKIP: nvim is not installed"
    exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists" "$work/addon" "$work/home"

# Reference lists of their own: the Ammo list has BulletBase and ShellBase.
printf 'AMMUNITION\r\n\r\nBulletBase - the base of bullets\r\nShellBase : BulletBase\r\n' \
    >"$work/lists/ammos.kyv"
for name in weps highs lands airs ships miscs; do
    printf 'RifleBase\r\n' >"$work/lists/$name.kyv"
done

# The addon: a value without its ;, a misspelt base, and a base its include declares.
cat >"$work/addon/cfgAmmo.hpp" <<'CONFIG'
class AmmoFromInclude {};
CONFIG
cat >"$work/addon/Config.cpp" <<'CONFIG'
#include "cfgAmmo.hpp"
class CfgAmmo {
    class BulletBase;
    class MyBullet : BulletBase {
        speed = 900
        mass = 2;
    };
    class MyShell : ShelBase {};
    class Tracer : AmmoFromInclude {};
};
CONFIG

cd "$work/addon"
env HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_STATE_HOME="$work/home/state" XDG_CACHE_HOME="$work/home/cache" \
    KYV_SERVER="$server" KYV_LISTS="$work/lists" KYV_ADDON="$work/addon" \
    timeout 120 nvim --headless --clean -n -i NONE -c "luafile $here/neovim.lua" </dev/null
