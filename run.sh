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
cat <<END

This is the sample program folder, $folder.
ALL ITS PRICES ARE MADE UP: they come from a stand-in service on this computer.
For real use, run ./run.sh DIR and fill in DIR/tarvello.ini.

END
exec build/release/bin/tarvello-standin --run-sample "$folder"
