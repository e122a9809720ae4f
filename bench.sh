#!/usr/bin/env bash
# ./bench.sh [name...]   measures each job beside its floor, and fails when one misses its limit
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh --tests
cmake --preset release --log-level=WARNING -DBUILD_TESTING=ON
cmake --build --preset release

status=0
for name in "${@:-*}"; do
    # A process each, so that the peak memory is the job's own.
    for benchmark in build/release/bin/bench-$name; do
        "$benchmark" || status=1
    done
done
exit $status
