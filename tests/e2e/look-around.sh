#!/usr/bin/env bash
# Either program, windowed on a model of our own, driven as a user drives it: Space holds
# the picture still (a second sets the model turning again, a third holds it), the wheel
# makes the model larger, a left drag turns it, R brings back the first view, F12 writes a
# PNG of the window's size in the working folder, and a wider window keeps the model
# centred and as tall as before (undistorted). The caption names the model. Escape ends it
# with exit code 0.
# Usage: look-around.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
program="$2"
require_program "$platform" "$program"
require_display

work=$(mktemp -d)
at_exit rm -rf "$work"
python3 "$E2E_DIR/models.py" write "$work" || fail "cannot write the models"
width=640
height=480

# shellcheck disable=SC2016  # expanded by that shell, not this one
start_program "$platform" "$program" "$work" TORVEX_SIZE="${width}x${height}" \
    sh -c 'exec "$0" "$@" --windowed="$TORVEX_SIZE" cube.glb'
id=$(wait_for_window "$PROGRAM_PID" 60 "Torvex - cube.glb") ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no window captioned 'Torvex - cube.glb'"

# Takes a screenshot of the window and prints its file (a new one each time: it runs in
# a subshell of its caller).
shoot() {
    local file
    file=$(mktemp --suffix=.png "$work/shot-XXXXXX") &&
        import -window "$id" "$file" 2>/dev/null && echo "$file"
}

# One figure of models.py's look at picture $1: drawn_width, drawn_centre_x, ...
figure() {
    python3 "$E2E_DIR/models.py" look "$1" | awk -v name="$2" '$1 == name { print $2 }'
}

# Whether two shots a little apart are the same picture; $still holds the second. Alone it
# cannot tell a pause from a program that stopped: see the second Space below.
picture_still() {
    local first second
    first=$(shoot) || return 1
    sleep 0.3
    second=$(shoot) || return 1
    [ "$(pixels_changed "$first" "$second")" = 0 ] || return 1
    still="$second"
}

# Whether the picture now differs from $1 and, given $2 (a figure) and $3 (an awk
# condition on its value v), whether that holds; $changed holds the shot.
picture_changed() {
    local file value
    file=$(shoot) || return 1
    [ "$(pixels_changed "$1" "$file")" -gt 100 ] || return 1
    if [ -n "${2:-}" ]; then
        value=$(figure "$file" "$2")
        awk -v v="$value" "BEGIN { exit !($3) }" || return 1
    fi
    changed="$file"
}

# Waits until the model has been drawn, so the pause holds a picture of it.
model_drawn() {
    local file
    file=$(shoot) || return 1
    [ "$(figure "$file" drawn_width)" -gt 50 ]
}
poll_until 30 model_drawn || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the model was not drawn"

# Turning before Space, so a still picture after it is the pause's.
turning=$(shoot) || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no screenshot of the window"
poll_until 10 picture_changed "$turning" ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the model does not turn before Space"

press_key "$id" space
poll_until 10 picture_still || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "Space did not hold the picture still"
# A program that stopped answering shows a still picture too: Space again sets the model
# turning again, which only a program paused and still answering does, and a third Space
# holds it once more.
held="$still"
press_key "$id" space
poll_until 10 picture_changed "$held" ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "a second Space did not set the model turning again: the program stopped answering"
press_key "$id" space
poll_until 10 picture_still || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "a third Space did not hold the picture still"
paused="$still"
paused_width=$(figure "$paused" drawn_width)
paused_height=$(figure "$paused" drawn_height)
# Where the drawing sits from the window's middle (a turned model's outline is not
# symmetric): a wider window keeps it there.
paused_offset=$(($(figure "$paused" drawn_centre_x) - width / 2))

# Three notches forward: nearer, so larger.
xdotool mousemove --window "$id" $((width / 2)) $((height / 2))
for _ in 1 2 3; do xdotool click 4; done
poll_until 10 picture_changed "$paused" drawn_height "v > $paused_height * 1.15" ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the wheel did not make the model larger (was ${paused_width}x$paused_height)"
zoomed="$changed"

# A drag to the right turns it.
xdotool mousemove --window "$id" $((width / 2 - 100)) $((height / 2)) mousedown 1
xdotool mousemove --window "$id" $((width / 2)) $((height / 2))
xdotool mousemove --window "$id" $((width / 2 + 100)) $((height / 2)) mouseup 1
poll_until 10 picture_changed "$zoomed" ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "a drag did not turn the picture"

# R: the first view again, the very picture the pause held.
press_key "$id" r
back_at_start() {
    local file
    file=$(shoot) || return 1
    [ "$(pixels_changed "$paused" "$file")" = 0 ]
}
poll_until 10 back_at_start || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "R did not bring back the first view"

# F12: a PNG of the window's size in the working folder.
press_key "$id" F12
# Written whole: the file may show before its last byte does.
saved() {
    local file
    file=$(compgen -G "$work/torvex-*.png" | head -n 1) && identify "$file" >/dev/null 2>&1
}
poll_until 10 saved || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "F12 wrote no torvex-*.png in the working folder"
png=$(compgen -G "$work/torvex-*.png" | head -n 1)
[[ "$(basename "$png")" =~ ^torvex-[0-9]{8}-[0-9]{6}\.png$ ]] || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the screenshot is named $(basename "$png")"
! compgen -G "$work/.torvex-*" >/dev/null ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "a hidden file was left beside it: $(compgen -G "$work/.torvex-*")"
png_size=$(identify -format '%wx%h' "$png")
[ "$png_size" = "${width}x${height}" ] ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the screenshot is $png_size, the window ${width}x${height}"

# A wider window: the model stays in its middle, as tall as it was.
press_key "$id" r
wide=$((width * 3 / 2))
xdotool windowsize "$id" "$wide" "$height"
resized() {
    local file centre tall
    file=$(shoot) || return 1
    [ "$(identify -format '%w' "$file")" = "$wide" ] || return 1
    centre=$(figure "$file" drawn_centre_x)
    tall=$(figure "$file" drawn_height)
    awk -v c="$centre" -v w="$wide" -v o="$paused_offset" -v t="$tall" -v h="$paused_height" \
        'BEGIN { d = c - w / 2 - o; exit !(d > -4 && d < 4 && t > h - 4 && t < h + 4) }' || return 1
    resized_shot="$file"
}
poll_until 15 resized ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "after widening to ${wide}x$height the model is not centred and as tall ($(python3 "$E2E_DIR/models.py" look "$(shoot)" | tr '\n' ' '))"

press_key "$id" Escape
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
reasons=$(tr -d '\r' <"$PROGRAM_LOG" | grep -a '^torvex: ' | grep -v '^torvex: saved the screenshot as ')
[ -z "$reasons" ] || fail "the run wrote: $reasons"
echo "PASS ($platform): Space held the picture, the wheel enlarged the model" \
    "(${paused_width}x$paused_height and larger), a drag turned it, R brought the first view" \
    "back, F12 wrote $(basename "$png") ($png_size), widened to ${wide}x$height it stayed" \
    "centred and as tall; Escape ended it with 0"
