#!/usr/bin/env bash
# Either program as a user runs it: a window covering the screen, Escape ends
# it with exit code 0. Usage: fullscreen-and-escape.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
start_program "$platform" "$2"

size=$(screen_size)
id=$(wait_for_window "Torvex" "${size}+0+0" 60) || {
    kill "$PROGRAM_PID" 2>/dev/null
    cat "$PROGRAM_LOG" >&2
    fail "no Torvex window covering the ${size} screen"
}
sleep 1
screenshot "${TORVEX_SHOTS:-$PROGRAM_WORK}/${platform}-running.png"
press_key "$id" Escape
expect_exit_zero 30
if [ "$platform" = linux ] && [ -s "$PROGRAM_LOG" ]; then
    cat "$PROGRAM_LOG" >&2
    fail "a normal run wrote to stderr"
fi
echo "PASS ($platform): window ${size}+0+0, Escape ended it with exit code 0"
