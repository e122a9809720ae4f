#!/usr/bin/env bash
# tools/tidy.sh [release|sanitize]   lints the program's sources as built in build/<preset>; any finding fails
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
# The checks are in .clang-tidy. Only src/: each test's file takes twice as long, for little gain.
run-clang-tidy-19 -quiet -p "build/$preset" -j "$(nproc)" "^$PWD/src/" 2>&1 |
    { grep -v -E '^\[ *[0-9]+/[0-9]+\]|^[0-9]+ warnings? generated\.$|^$' || true; }
