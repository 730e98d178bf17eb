#!/usr/bin/env bash
# Builds the program and runs every test suite.
# Usage: tools/test.sh [PRESET]   (default or asan; default: default)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
tools/setup.sh "$preset"
ctest --preset "$preset"
