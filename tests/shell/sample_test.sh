#!/usr/bin/env bash
# sample_test.sh BUILD: the sample program does not start when its port is taken; it ends with its stand-in
# service, as on File > Exit, and leaves its folder free for the next start.
set -euo pipefail

work=$(mktemp -d)
program=
trap 'kill -KILL $(jobs -p) $program 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work QT_QPA_PLATFORM=offscreen
folder=$work/sample
"$1/bin/tarvello-standin" --make-sample "$folder"
cmake --install "$1" --prefix "$folder" >/dev/null

# Another program holds a port, which the folder is then given.
"$1/bin/tarvello-standin" --port 0 >"$work/holder" 2>&1 &
holder=$!
for _ in $(seq 600); do
    port=$(sed -n 's/^Serving made-up prices on localhost:\([0-9]*\)$/\1/p' "$work/holder")
    [[ -n $port ]] && break
    sleep 0.1
done
"$1/bin/tarvello-standin" --make-sample "$folder" --port "$port"
grep -qx "default=localhost:$port" "$folder/tarvello.ini" || { echo "the port was not written"; exit 1; }
status=0
timeout 60 "$1/bin/tarvello-standin" --run-sample "$folder" >"$work/output" 2>&1 || status=$?
((status == 1)) || { echo "a taken port ended the sample with $status"; cat "$work/output"; exit 1; }
grep -q "port $port" "$work/output" && grep -q -- "--port" "$work/output" ||
    { echo "the message does not say which port, or how to choose another"; cat "$work/output"; exit 1; }
! grep -q "MADE UP" "$work/output" || { echo "the refusal came after the banner"; cat "$work/output"; exit 1; }
way_out=$(sed -n 's/^    \(.* --make-sample .* --port NUMBER\)$/\1/p' "$work/output")
timeout 60 "$1/bin/tarvello-standin" --run-sample "$folder" --script ./run.sh >"$work/output" 2>&1 || true
grep -qx "    ./run.sh --port NUMBER" "$work/output" ||
    { echo "the refusal does not name the script that started it"; cat "$work/output"; exit 1; }
kill -TERM "$holder"
wait "$holder" || true

# The way out runs from anywhere, and gives the folder the port.
"$1/bin/tarvello-standin" --make-sample "$folder" --port 1
(cd / && eval "${way_out/NUMBER/$port}") || { echo "the way out does not run: $way_out"; exit 1; }
grep -qx "default=localhost:$port" "$folder/tarvello.ini" || { echo "the way out gave no port"; exit 1; }

# Starts the service with its program, and waits until the program is up: until it catches SIGTERM.
start() {
    "$1/bin/tarvello-standin" --run-sample "$folder" >"$work/output" 2>&1 &
    service=$!
    for _ in $(seq 600); do
        program=$(pgrep -P "$service" -x tarvello || true)
        caught=$( [[ -n $program ]] && awk '/^SigCgt/ { print $2 }' "/proc/$program/status" 2>/dev/null || true)
        if [[ -n $caught ]] && ((16#$caught & 1 << (15 - 1))); then
            grep -q "ALL ITS PRICES ARE MADE UP" "$work/output" || { echo "no word of made-up prices"; exit 1; }
            return
        fi
        sleep 0.1
    done
    echo "the program did not start"; cat "$work/output"; exit 1
}

ended() {
    for _ in $(seq 600); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

start "$1"
kill -TERM "$service"
status=0
wait "$service" || status=$?
((status == 0)) || { echo "the service ended with $status"; cat "$work/output"; exit 1; }
ended "$program" || { echo "the program outlived its service"; exit 1; }

# However the service ends.
start "$1"
kill -KILL "$service"
wait "$service" 2>/dev/null || true
ended "$program" || { echo "the program outlived its killed service"; exit 1; }
start "$1"
if grep -q "already running" "$work/output"; then
    echo "the folder was not left free"; exit 1
fi
