#!/usr/bin/env bash
# The sanitizer build's real program, leak checking on: a full start, some 300
# frames, Escape; it must exit with 0 and write no sanitizer report to stderr.
# Usage: sanitized-run.sh PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
[ -x "$program" ] || fail "no program at $1"
[ -n "$(sanitizer_environment "$program")" ] || fail "$program is not built with AddressSanitizer"

# start_program runs a sanitizer build with leak checking on.
start_program linux "$program"

size=$(screen_size)
id=$(wait_for_window "Torvex" "${size}+0+0" 120) || {
    kill "$PROGRAM_PID" 2>/dev/null
    cat "$PROGRAM_LOG" >&2
    fail "no Torvex window covering the ${size} screen"
}
# 300 frames at the 60 Hz the layer paces Xvfb to take 5 s.
sleep 6
kill -0 "$PROGRAM_PID" 2>/dev/null || {
    cat "$PROGRAM_LOG" >&2
    fail "the program ended before Escape"
}
press_key "$id" Escape
# The leak check at exit lengthens the shutdown; this bound only stops a hang.
expect_exit_zero 120
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$PROGRAM_LOG"; then
    cat "$PROGRAM_LOG" >&2
    fail "a sanitizer reported a fault"
fi
echo "PASS: ran until Escape with leak checking on, exit code 0, no sanitizer report"
