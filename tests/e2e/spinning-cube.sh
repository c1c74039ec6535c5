#!/usr/bin/env bash
# Either program as a user runs it: a window covering the screen with the
# textured cube in its middle, turned a moment later; Escape ends it with exit
# code 0. Usage: spinning-cube.sh linux|windows PROGRAM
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
shots="${TORVEX_SHOTS:-$PROGRAM_WORK}"
screen_w=${size%x*}
screen_h=${size#*x}

# The cube: a square-ish drawn area in the middle of the screen, at most a
# third of the screen across, holding the texture's many colours. Prints what
# is wrong with the screenshot $1, if anything.
cube_problem() {
    local area w h x y centre_x centre_y colours
    area=$(drawn_area "$1")
    read -r w h x y <<<"$(echo "$area" | tr 'x+' '  ')"
    if [ "${w:-0}" -le 100 ] || [ "${h:-0}" -le 100 ]; then
        echo "too little drawn ($area)"
    elif [ "$w" -ge $((screen_w / 3)) ] || [ "$h" -ge $((screen_h / 3)) ]; then
        echo "the drawing is not a cube in the middle ($area)"
    else
        centre_x=$((x + w / 2 - screen_w / 2))
        centre_y=$((y + h / 2 - screen_h / 2))
        if [ "$centre_x" -lt -40 ] || [ "$centre_x" -gt 40 ] || [ "$centre_y" -lt -40 ] ||
            [ "$centre_y" -gt 40 ]; then
            echo "the cube is off the middle of the screen ($area)"
        else
            colours=$(colours_in "$1" "$area")
            # Face-on to the unlit side the texture shows few colours; a later
            # shot, turned further, shows the lit side.
            [ "$colours" -gt 50 ] || echo "only $colours colours, not a textured cube"
        fi
    fi
}

# Takes screenshots into $1 until one shows the cube (and, given $2, differs
# from that earlier shot by more than 1000 pixels), for at most $3 seconds.
# Prints what was wrong with the last one when none did.
shoot_until() {
    local shot="$1" earlier="${2:-}" until=$((SECONDS + $3)) problem changed
    while :; do
        screenshot "$shot"
        problem=$(cube_problem "$shot")
        if [ -z "$problem" ] && [ -n "$earlier" ]; then
            changed=$(pixels_changed "$earlier" "$shot")
            [ "$changed" -gt 1000 ] || problem="the cube did not turn ($changed pixels changed)"
        fi
        [ -z "$problem" ] && return 0
        [ "$SECONDS" -lt "$until" ] || { echo "$problem"; return 1; }
        kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "the program ended: $problem"; return 1; }
    done
}

running="$shots/${platform}-running.png"
turned="$shots/${platform}-turned.png"
problem=$(shoot_until "$running" "" 30) || {
    press_key "$id" Escape
    fail "running: $problem"
}
problem=$(shoot_until "$turned" "$running" 30) || {
    press_key "$id" Escape
    fail "turned: $problem"
}
changed=$(pixels_changed "$running" "$turned")
press_key "$id" Escape
expect_exit_zero 30
if [ "$platform" = linux ] && [ -s "$PROGRAM_LOG" ]; then
    cat "$PROGRAM_LOG" >&2
    fail "a normal run wrote to stderr"
fi
echo "PASS ($platform): window ${size}+0+0, textured cube in the middle, turned by a later shot" \
    "($changed pixels changed), Escape ended it with exit code 0"
