#!/usr/bin/env bash
# Times `kyvwendrake --check` of a 50 MB document of valid classes as a whole process, as a
# build script runs it, beside its floors: the library's parse and check of the same bytes
# against the same lists, timed in a process that has read them already (bench/checkfloor),
# and `wc -l` of the same file. They run in turn, RUNS times each (default 9) after one of
# each that is not counted; the medians of their wall-clock times are printed, with the
# ratios. Then the check's peak memory beside the file's size, where GNU time is installed.
# BUILD_DIR names the build (default build/default). Quote figures taken on a quiet
# machine: no build beside it.
# Usage: bench/run_check.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/default}
program=$build/kyvwendrake
library=$build/bench/checkfloor
[ -x "$program" ] || { echo "no $program: build the target kyvwendrake first" >&2; exit 1; }
[ -x "$library" ] || { echo "no $library: build the target checkfloor first" >&2; exit 1; }
runs=${1:-9}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS is a number of runs, not $runs" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The document as validClasses() in benchdocuments.h makes it: a base declared at the top,
# then class blocks with a string, an array and a number, up to 50,000,000 bytes.
document="$work/Config.cpp"
awk -v target=50000000 'BEGIN {
    header = "class VehicleBase;\n"
    printf "%s", header
    size = length(header)
    for (i = 0; size < target; i++) {
        block = sprintf("class Vehicle%d : VehicleBase {\n    name = \"Vehicle %d\";\n" \
                        "    armor[] = {%d, 1};\n};\n", i, i, i % 113)
        printf "%s", block
        size += length(block)
    }
}' >"$document"
bytes=$(stat -c %s "$document")

# The bundled lists, and a High list that has the base every class derives from.
lists="$work/lists"
mkdir "$lists"
for name in ammos weps lands airs ships miscs; do
    cp "$root/data/$name.kyv" "$lists/"
done
printf 'VehicleBase\r\nTankBase : VehicleBase\r\n' >"$lists/highs.kyv"

check=("$program" --check --lists "$lists" "$document")
floor=(wc -l "$document")

# The document must be valid to the check: the time measured is the check's, not that of
# printing faults.
if ! said=$("${check[@]}" 2>&1) || [ -n "$said" ]; then
    echo "the check does not pass the document: ${said:0:500}" >&2
    exit 1
fi

# The wall-clock time of a command in microseconds, its output thrown away.
microseconds() {
    local start=$EPOCHREALTIME end
    "$@" >/dev/null
    end=$EPOCHREALTIME
    echo $((10#${end/./} - 10#${start/./}))
}

# The median, smallest and largest of numbers, one a line, in milliseconds.
summary() {
    sort -n | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f %.1f %.1f\n", m / 1000, v[1] / 1000, v[NR] / 1000
    }'
}

echo "document: $bytes bytes, $("${floor[@]}" | cut -d' ' -f1) lines; $runs runs each, in turn"
microseconds "${check[@]}" >/dev/null
"$library" "$lists" "$document" >/dev/null
microseconds "${floor[@]}" >/dev/null
: >"$work/check.us"
: >"$work/library.us"
: >"$work/floor.us"
for ((run = 0; run < runs; run++)); do
    microseconds "${check[@]}" >>"$work/check.us"
    "$library" "$lists" "$document" >>"$work/library.us"
    microseconds "${floor[@]}" >>"$work/floor.us"
done
read -r check_median check_min check_max < <(summary <"$work/check.us")
read -r library_median library_min library_max < <(summary <"$work/library.us")
read -r floor_median floor_min floor_max < <(summary <"$work/floor.us")

echo
echo "Medians, wall clock (smallest - largest):"
printf '  %-24s %9.1f ms  (%.1f - %.1f)\n' "kyvwendrake --check" "$check_median" "$check_min" \
    "$check_max"
printf '  %-24s %9.1f ms  (%.1f - %.1f)\n' "library: parse and check" "$library_median" \
    "$library_min" "$library_max"
printf '  %-24s %9.1f ms  (%.1f - %.1f)\n' "wc -l" "$floor_median" "$floor_min" "$floor_max"
awk -v s="$check_median" -v l="$library_median" -v f="$floor_median" \
    'BEGIN { printf "  --check / library = %.2fx\n  --check / wc -l = %.1fx\n", s / l, s / f }'

if [ -x /usr/bin/time ]; then
    peak=$(/usr/bin/time -f %M "${check[@]}" 2>&1 >/dev/null | tail -n 1)
    awk -v k="$peak" -v b="$bytes" 'BEGIN {
        printf "\nPeak memory of the check: %.1f MB, %.2fx the file\n", k * 1024 / 1e6, k * 1024 / b
    }'
fi
