#!/usr/bin/env bash
# Builds the fuzz preset and fuzzes the RTF reader for $1 seconds (default 60) on a copy of
# the seed corpus. Exits non-zero when the fuzzer finds a crash, a leak, a timeout or one
# allocation of 160 MB or more (decoded pictures share a budget far below that).
#
# The time and memory bounds leave room for what one document may legitimately take under
# the sanitizers: a 60 KB file can hold a picture of 32 million pixels, the whole picture
# budget, which takes about 180 MB and under a second in a normal build, about 340 MB and
# two seconds here. Memory is counted for the whole process, whose own base grows to about
# 300 MB as the corpus grows, so 1 GB; and 5 s. The file-size and time aims of a normal build
# are checked by the bad-input tests and benchmarks, not here.
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target rtf_fuzzer
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp fuzz/corpus/rtf/* "$work/corpus/"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
status=0
build/fuzz/fuzz/rtf_fuzzer "$work/corpus" -dict=fuzz/rtf.dict -timeout=5 -rss_limit_mb=1024 -malloc_limit_mb=160 \
    -max_total_time="$seconds" -max_len=65536 -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 || status=$?
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    mkdir -p build/fuzz/artifacts
    cp "$work"/artifacts/* build/fuzz/artifacts/ 2>/dev/null || true
    echo "fuzz: the RTF reader failed; inputs kept in build/fuzz/artifacts" >&2
    exit 1
fi
echo "fuzz: ${seconds} s clean"
