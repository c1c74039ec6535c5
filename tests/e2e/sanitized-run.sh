#!/usr/bin/env bash
# The sanitizer build's real program, leak checking on: a full start, some 300
# frames, Escape; it must exit with 0 and write no sanitizer report to stderr.
# Usage: sanitized-run.sh PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
program="$1"
require_program linux "$program"
[ -n "$(sanitizer_environment "$program")" ] || fail "$program is not built with AddressSanitizer"

# start_program runs a sanitizer build with leak checking on.
start_program linux "$program" "$(dirname "$program")"

size=$(screen_size)
id=$(wait_for_window "$PROGRAM_PID" 120 Torvex "${size}+0+0") ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window covering the ${size} screen"
# 300 frames at the 60 Hz the layer paces Xvfb to take 5 s.
sleep 6
kill -0 "$PROGRAM_PID" 2>/dev/null ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the program ended before Escape"
press_key "$id" Escape
# The leak check at exit lengthens the shutdown; this bound only stops a hang.
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 120
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$PROGRAM_LOG"; then
    cat "$PROGRAM_LOG" >&2
    fail "a sanitizer reported a fault"
fi
echo "PASS: ran until Escape with leak checking on, exit code 0, no sanitizer report"
