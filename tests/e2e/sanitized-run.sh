#!/usr/bin/env bash
# The sanitizer build's real program, leak checking on: a full start, 300 counted
# frames, Escape; it must exit with 0 and write no sanitizer report to stderr.
# Usage: sanitized-run.sh PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
program="$1"
require_program linux "$program"
[ -n "$(sanitizer_environment "$program")" ] || fail "$program is not built with AddressSanitizer"

# start_program runs a sanitizer build with leak checking on. The program counts its frames
# on stdout (--stats), each line the frames per second of a period of a second or more.
stats="$(mktemp -d)/stats"
at_exit rm -rf "$(dirname "$stats")"
# shellcheck disable=SC2016  # expanded by that shell, not this one
start_program linux "$program" "$(dirname "$program")" TORVEX_STATS="$stats" \
    sh -c 'exec "$0" --stats >"$TORVEX_STATS"'

size=$(screen_size)
id=$(wait_for_window "$PROGRAM_PID" 120 Torvex "${size}+0+0") ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window covering the ${size} screen"

# The frames drawn so far, from below: a period lasts at least a second, so it drew at
# least its rate's whole part.
frames_drawn() {
    awk '$1 == "torvex:" && ($3 == "frames/s," || $3 == "frames/s") { n += int($2) } END { print n + 0 }' "$stats"
}
drawn_300() {
    kill -0 "$PROGRAM_PID" 2>/dev/null && [ "$(frames_drawn)" -ge 300 ]
}
# 300 frames take 5 s at the 60 Hz the layer paces Xvfb to; a sanitizer build on a busy
# machine may draw far fewer a second, and this bound only stops a program that stopped.
poll_until 120 drawn_300 || {
    kill -0 "$PROGRAM_PID" 2>/dev/null ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the program ended before Escape"
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "only $(frames_drawn) frames drawn in 120 s"
}
press_key "$id" Escape
# The leak check at exit lengthens the shutdown; this bound only stops a hang.
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 120
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$PROGRAM_LOG"; then
    cat "$PROGRAM_LOG" >&2
    fail "a sanitizer reported a fault"
fi
echo "PASS: drew $(frames_drawn) frames and ran until Escape with leak checking on, exit code 0, no sanitizer report"
