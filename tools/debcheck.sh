#!/usr/bin/env bash
# Builds the Debian package from the default build, checks it with lintian, installs it
# with apt-get, checks the installed program (tests/install/check.sh), removes it again
# and checks that its files are gone. Needs root (CI runs as root) and a built default
# preset (tools/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=build/default

cmake --build --preset default
rm -f "$build"/kyvwendrake_*.deb
(cd "$build" && cpack -G DEB)
deb=$(echo "$build"/kyvwendrake_*.deb)
[ -f "$deb" ] || { echo "no package was built"; exit 1; }
dpkg-deb --info "$deb"

# Errors and warnings (such as a desktop entry that declares a MIME type but takes no
# file) fail the step; the rest is shown.
lintian --fail-on error,warning --tag-display-limit 0 "$deb"

if dpkg-query -W -f='${Status}' kyvwendrake 2>/dev/null | grep -q 'install ok installed'; then
    echo "kyvwendrake is installed already; remove it first"
    exit 1
fi
removed=false
remove() {
    $removed || DEBIAN_FRONTEND=noninteractive apt-get remove -y -q kyvwendrake
    removed=true
}
trap remove EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb"
mapfile -t files < <(dpkg -L kyvwendrake | while read -r path; do
    [ -d "$path" ] || echo "$path"
done)
echo "installed ${#files[@]} files"

bash tests/install/check.sh installed /usr "$source_dir/data"

remove
left=()
for file in "${files[@]}"; do
    [ -e "$file" ] && left+=("$file")
done
if ((${#left[@]})); then
    echo "FAIL: files left after removal: ${left[*]}"
    exit 1
fi
[ ! -d /usr/share/kyvwendrake ] && [ ! -d /usr/libexec/kyvwendrake ] ||
    { echo "FAIL: the program's folders are left after removal"; exit 1; }
echo "the package installed, started and was removed cleanly"
