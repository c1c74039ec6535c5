#!/usr/bin/env bash
# On a driver without OpenGL 4.0 either program shows its two boxes in order
# and exits with 0; the Linux one also writes them to stderr.
# Usage: no-opengl-4.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
# Mesa then offers nothing newer than 3.3, as an old card's driver would.
start_program "$platform" "$2" MESA_GL_VERSION_OVERRIDE=3.3 WINEDEBUG=trace+msgbox

for box in 1 2; do
    dismiss_box "Error" 60 || {
        kill "$PROGRAM_PID" 2>/dev/null
        cat "$PROGRAM_LOG" >&2
        fail "message box $box never appeared"
    }
done
expect_exit_zero 30

first="Could not initialize OpenGL, check if video card supports OpenGL 4.0."
second="Could not initialize the window."
if [ "$platform" = linux ]; then
    shown=$(grep -E '^Error: ' "$PROGRAM_LOG")
    expected=$(printf 'Error: %s\nError: %s' "$first" "$second")
else
    # Wine prints each box's text when it lays the box out.
    shown=$(grep -a -o 'MSGBOX_OnInit L".*"' "$PROGRAM_LOG")
    expected=$(printf 'MSGBOX_OnInit L"%s"\nMSGBOX_OnInit L"%s"' "$first" "$second")
fi
[ "$shown" = "$expected" ] || fail "the boxes were: $shown"
echo "PASS ($platform): two boxes in order, exit code 0"
