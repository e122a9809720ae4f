#!/usr/bin/env bash
# tests/fuzz/run.sh FUZZER TARGET [libFuzzer options]   fuzzes one target, starting from its folder in corpus/
# An input that fails is left in the current folder; once the fault is mended, it belongs in that corpus.
set -euo pipefail

fuzzer=$1 target=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"
TMPDIR=$scratch "$fuzzer" "--target=$target" -max_len=4096 -timeout=60 "-artifact_prefix=$target-" "$@" \
    "$scratch/corpus" "$(dirname "$0")/corpus/$target"
