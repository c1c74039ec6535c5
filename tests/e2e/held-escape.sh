#!/usr/bin/env bash
# Either program, Escape held down before its window appears, as a real keyboard holds it (the
# X server repeating it into the window that gets the keyboard): a run on a model stays while
# the key repeats into its window, answers a key pressed after it is let go (F12 writes its
# shot), and ends with exit code 0 on the next press of Escape. The program as written, with no
# arguments, ends while Escape is down: the held key ends it at once, with exit code 0.
# Usage: held-escape.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
program="$2"
require_program "$platform" "$program"
require_display

work=$(mktemp -d)
at_exit rm -rf "$work"
python3 "$E2E_DIR/models.py" write "$work" || fail "could not write the models"
# A key left down would reach every check after this one.
at_exit xdotool keyup Escape

# The X server's key presses reaching window $1, as its own client sees them, go to file $2.
watch_keys() {
    xev -id "$1" -event keyboard >"$2" 2>/dev/null &
    at_exit kill "$!"
}

# Whether an Escape held from elsewhere has repeated into the window whose key events file $1
# holds.
escape_reached() {
    grep -A2 '^KeyPress event' "$1" | grep -q 'keysym 0xff1b, Escape'
}

# Fails the check with message $1, or with what ended the run if it has ended.
give_up_held() {
    kill -0 "$PROGRAM_PID" 2>/dev/null || set -- "the Escape held from before the window ended the run"
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "$1"
}

xdotool keydown Escape
# shellcheck disable=SC2016  # expanded by that shell, not this one
start_program "$platform" "$program" "$work" sh -c 'exec "$0" "$@" --windowed=320x240 cube.glb'
id=$(wait_for_window "$PROGRAM_PID" 60 "Torvex - cube.glb") ||
    give_up_held "no window captioned 'Torvex - cube.glb' while Escape was held"
watch_keys "$id" "$work/keys"
# Where the program does not take the keyboard itself (Wine's window, with no window manager to
# hand it over), it is given it, as a window manager gives a new window.
focused=$(xdotool getwindowfocus 2>/dev/null) || focused=0
if [ "$((focused))" != "$((id))" ]; then
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
fi
poll_until 30 escape_reached "$work/keys" || give_up_held "the held Escape never repeated into the window"
xdotool keyup Escape
# A key's messages come in order: once F12's shot is there, the repeats before it were read.
press_key "$id" F12
shot_written() {
    local file
    file=$(compgen -G "$work/torvex-*.png" | head -n 1) && identify "$file" >/dev/null 2>&1
}
poll_until 30 shot_written || give_up_held "F12 after the held Escape wrote no shot"
kill -0 "$PROGRAM_PID" 2>/dev/null || give_up_held "the run ended"
press_key "$id" Escape
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
echo "PASS ($platform): with a model, an Escape held from before the window repeated into it" \
    "and did not end the run; F12 wrote its shot, and a press of Escape ended it with 0"

# The program as written: Escape down ends it, held from before or not.
xdotool keydown Escape
start_program "$platform" "$program" "$(dirname "$program")"
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 60
xdotool keyup Escape
echo "PASS ($platform): with no arguments, the Escape held from before ended the run with 0"
