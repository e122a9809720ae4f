#!/usr/bin/env bash
# ./test.sh [release|sanitize] [ctest options]   checks the formatting, builds everything, lints src/ and runs every test
set -euo pipefail
cd "$(dirname "$0")"

preset=release
if [[ ${1:-} == release || ${1:-} == sanitize ]]; then
    preset=$1
    shift
fi

tools/install-deps.sh --tests
tools/format.sh --check
cmake --preset "$preset" --log-level=WARNING -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build --preset "$preset"
# The lint does not depend on the build's flags, so the sanitizers' run leaves it out.
if [[ $preset == release ]]; then
    tools/tidy.sh
fi
ctest --preset "$preset" --parallel "$(nproc)" "$@"
