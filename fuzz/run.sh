#!/usr/bin/env bash
# Builds the fuzz preset and fuzzes, for $1 seconds each (default 60), on copies of their
# seed corpora: the RTF reader, then the config language (tokenizer, preprocessor, parser,
# checks), then the language server's message reader (framing, character sets, JSON-RPC).
# Exits non-zero when a fuzzer finds a crash, a leak, a timeout or an allocation
# beyond its bound.
#
# The RTF reader's bounds leave room for what one document may legitimately take under the
# sanitizers: a 60 KB file can hold a picture of 32 million pixels, the whole picture
# budget, which takes about 180 MB and under a second in a normal build, about 340 MB and
# two seconds here. Memory is counted for the whole process, whose own base grows to about
# 300 MB as the corpus grows, so 1 GB; and 5 s, with no single allocation of 160 MB or more.
# The config language reads inputs of up to 64 KB, each included again as two files: a
# second is far above what it takes, and no allocation comes near 64 MB; the process as a
# whole, with the corpus and the sanitizer's quarantine, stays under 1 GB. The
# file-size and time aims of a normal build are checked by the tests and benchmarks, not here.
# The message reader keeps at most what it is given, twice over (read in pieces and whole):
# a second is far above what it takes, no allocation comes near 64 MB, and the process stays
# under the same 1 GB.
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target rtf_fuzzer config_fuzzer lsp_fuzzer
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# fuzz NAME CORPUS DICTIONARY TIMEOUT RSS_MB MALLOC_MB
fuzz() {
    local name="$1" corpus="$2" dict="$3"
    mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
    cp "$corpus"/* "$work/$name/corpus/"
    local status=0
    "build/fuzz/fuzz/$name" "$work/$name/corpus" -dict="$dict" -timeout="$4" \
        -rss_limit_mb="$5" -malloc_limit_mb="$6" -max_total_time="$seconds" -max_len=65536 \
        -artifact_prefix="$work/$name/artifacts/" -print_final_stats=1 || status=$?
    if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/$name/artifacts")" ]; then
        mkdir -p build/fuzz/artifacts
        cp "$work/$name"/artifacts/* build/fuzz/artifacts/ 2>/dev/null || true
        echo "fuzz: $name failed; inputs kept in build/fuzz/artifacts" >&2
        exit 1
    fi
    echo "fuzz: $name ${seconds} s clean"
}

fuzz rtf_fuzzer fuzz/corpus/rtf fuzz/rtf.dict 5 1024 160
fuzz config_fuzzer fuzz/corpus/config fuzz/config.dict 1 1024 64
fuzz lsp_fuzzer fuzz/corpus/lsp fuzz/lsp.dict 1 1024 64
