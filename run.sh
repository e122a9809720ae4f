#!/usr/bin/env bash
# ./run.sh            builds Tarvello Pro and starts it on sample lists, with made-up prices
# ./run.sh --port N   the same, with the made-up prices served on port N (28642 at first) from now on
# ./run.sh DIR        builds it, installs or upgrades the program folder DIR, and starts that
set -euo pipefail

port=()
if [[ ${1-} == --port ]]; then
    (($# == 2)) || { echo "usage: ./run.sh --port N" >&2; exit 2; }
    port=(--port "$2")
    shift 2
fi

folder=$(realpath -m -- "${1:-${XDG_DATA_HOME:-$HOME/.local/share}/tarvello/sample}")
# As the user can call it again from where they stand
script=$0
[[ $script == */* ]] || script=./$script
cd "$(dirname "$0")"

tools/install-deps.sh
cmake --preset release --log-level=WARNING
cmake --build --preset release --target programs

if (($# > 0)); then
    cmake --install build/release --prefix "$folder"
    exec "$folder/tarvello"
fi

build/release/bin/tarvello-standin --make-sample "$folder" "${port[@]}"
cmake --install build/release --prefix "$folder" >/dev/null
# It tells the user about the made-up prices once it serves them, or names the way out when it cannot.
exec build/release/bin/tarvello-standin --run-sample "$folder" --script "$script"
