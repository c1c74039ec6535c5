#!/usr/bin/env bash
# What either program says about a model it opens directly but not whole, on stderr in its
# own words. A model whose picture is not there: one line "torvex: FILE: NAME: ...; drawn
# without it", the model still drawn in its window, Escape ending it with exit code 0. A
# Draco-compressed GLB: the Linux program draws it; the Windows one, which does not decode
# Draco, says one line naming KHR_draco_mesh_compression and what to do, then shows the model
# box with that line below its text as for any model file it cannot open, and ends with exit
# code 0 once the box is dismissed.
# Usage: model-warnings.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
program="$2"
require_program "$platform" "$program"
require_display

case "$platform" in
linux) bound=30 ;;
windows) bound=60 ;;
*) fail "unknown platform $platform" ;;
esac

work=$(mktemp -d)
at_exit rm -rf "$work"
python3 "$E2E_DIR/models.py" write "$work" || fail "could not write the models"

# The program's lines on stderr that start "torvex: " (the Windows runtime ends them CR LF).
said() {
    tr -d '\r' <"$PROGRAM_LOG" | grep -a '^torvex: '
}

# Opens file $1 in a window and waits for it; Escape ends it. Fails unless exit code 0.
open_and_close() {
    local id
    start_program "$platform" "$program" "$work" TORVEX_FILE="$1" \
        sh -c 'exec "$0" "$@" --windowed=640x480 "$TORVEX_FILE"'
    id=$(wait_for_window "$PROGRAM_PID" "$bound" Torvex) ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "$1: no Torvex window shown"
    press_key "$id" Escape
    expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
}

# The picture left out: exactly one line from the program, naming the file and the picture.
open_and_close lost-picture.glb
lines=$(said)
[ "$(echo "$lines" | grep -c .)" = 1 ] || fail "lost-picture.glb: lines [$lines], expected one"
case "$lines" in
"torvex: lost-picture.glb: "*lost.png*"; drawn without it") ;;
*) fail "lost-picture.glb: said [$lines], expected 'torvex: lost-picture.glb: ...lost.png...; drawn without it'" ;;
esac
echo "PASS ($platform, lost-picture): [$lines], the model drawn; Escape ended it with exit code 0"

if [ "$platform" = linux ]; then
    open_and_close grid-draco.glb
    lines=$(said)
    [ -z "$lines" ] || fail "grid-draco.glb: said [$lines], expected nothing"
    echo "PASS ($platform, draco): grid-draco.glb drawn without a word; Escape ended it with exit code 0"
    exit 0
fi

# The Windows program refuses the Draco GLB as any model it cannot open: the line, then the
# model box, and exit code 0.
start_program "$platform" "$program" "$work" WINEDEBUG=trace+msgbox TORVEX_FILE=grid-draco.glb \
    sh -c 'exec "$0" "$@" --windowed=640x480 "$TORVEX_FILE"'
titles=$(dismiss_boxes_until_exit "$PROGRAM_PID" "$bound" Torvex) ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "grid-draco.glb: still running after $bound s"
wait "$PROGRAM_PID"
code=$?
[ "$code" = 0 ] || fail "grid-draco.glb: exit code $code, expected 0"
expected="torvex: grid-draco.glb: compressed with KHR_draco_mesh_compression, which this build does not decode; export it without compression, or use the Linux build"
lines=$(said)
[ "$lines" = "$expected" ] || fail "grid-draco.glb: said [$lines], expected [$expected]"
[ "$titles" = "$(box_caption model)" ] ||
    fail "grid-draco.glb: boxes [$titles], expected one titled $(box_caption model)"
# The box of a model file opened directly says why below its text, as for any other such file
# (Wine's trace shows the line break as \n).
box_line="MSGBOX_OnInit L\"$(box_text model)\\n$expected\""
[ "$(wine_box_lines "$PROGRAM_LOG")" = "$box_line" ] ||
    fail "grid-draco.glb: box [$(wine_box_lines "$PROGRAM_LOG")], expected [$box_line]"
echo "PASS ($platform, draco): [$lines], then the model box; exit code 0"
