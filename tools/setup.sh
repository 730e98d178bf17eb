#!/usr/bin/env bash
# Prepares a Debian 12 machine and builds the program.
# Usage: tools/setup.sh PRESET...   (presets of CMakePresets.json; default: "default")
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
          libqscintilla2-qt6-dev libjpeg62-turbo-dev libbenchmark-dev fonts-dejavu-core
          fonts-liberation2 xvfb xdotool
          clang libclang-rt-14-dev
          neovim
          dpkg-dev file desktop-file-utils appstream lintian imagemagick)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

presets=("$@")
((${#presets[@]})) || presets=(default)
for preset in "${presets[@]}"; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
