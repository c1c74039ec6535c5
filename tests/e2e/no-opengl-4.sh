#!/usr/bin/env bash
# On a driver without OpenGL 4.0 either program shows its two boxes in order
# and exits with 0; the Linux one also writes them to stderr.
# Usage: no-opengl-4.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
program="$2"
boxes=(no-opengl-4 window)
# Mesa then offers nothing newer than 3.3, as an old card's driver would.
start_program "$platform" "$program" "$(dirname "$program")" \
    MESA_GL_VERSION_OVERRIDE=3.3 WINEDEBUG=trace+msgbox

titles=$(dismiss_boxes_until_exit "$PROGRAM_PID" 60 Torvex) ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "still running after 60 s (boxes so far: ${titles:-none})"
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30

expected_titles=""
expected_lines=""
for box in "${boxes[@]}"; do
    expected_titles+="${expected_titles:+$'\n'}$(box_caption "$box")"
    expected_lines+="${expected_lines:+$'\n'}$(box_log_line "$platform" "$box")"
done
[ "$titles" = "$expected_titles" ] || fail "the boxes were titled: $titles"
if [ "$platform" = linux ]; then
    # SDL adds lines of its own about the context it could not make.
    shown=$(grep -E '^Error: ' "$PROGRAM_LOG")
else
    shown=$(wine_box_lines "$PROGRAM_LOG")
fi
[ "$shown" = "$expected_lines" ] || fail "the boxes were: $shown"
echo "PASS ($platform): two boxes in order, exit code 0"
