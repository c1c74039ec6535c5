#!/usr/bin/env bash
# Either program as a user runs it: a window covering the screen with the
# textured cube in its middle, turned a moment later; Escape ends it with exit
# code 0. Screenshots go to TORVEX_SHOTS when set.
# Usage: spinning-cube.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
program="$2"
start_program "$platform" "$program" "$(dirname "$program")"

size=$(screen_size)
id=$(wait_for_window "$PROGRAM_PID" 60 Torvex "${size}+0+0") ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window covering the ${size} screen"
shots="${TORVEX_SHOTS:-}"
if [ -z "$shots" ]; then
    shots=$(mktemp -d)
    at_exit rm -rf "$shots"
fi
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

# Takes screenshots into $2 until one shows the cube and, given an earlier
# shot $3, differs from it by more than 1000 pixels; shoots again until then
# or until $1 seconds have passed. Prints the number of pixels changed from $3
# (0 without it), or what was wrong with the last shot when none would do.
shoot_until() {
    local seconds="$1" shot="$2" earlier="${3:-}" problem changed=0
    local deadline=$((SECONDS + seconds))
    while :; do
        screenshot "$shot"
        problem=$(cube_problem "$shot")
        if [ -z "$problem" ] && [ -n "$earlier" ]; then
            changed=$(pixels_changed "$earlier" "$shot")
            [ "$changed" -gt 1000 ] || problem="the cube did not turn ($changed pixels changed)"
        fi
        if [ -z "$problem" ]; then
            echo "$changed"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || { echo "after ${seconds} s: $problem"; return 1; }
        kill -0 "$PROGRAM_PID" 2>/dev/null || { echo "the program ended: $problem"; return 1; }
    done
}

running="$shots/${platform}-running.png"
turned="$shots/${platform}-turned.png"
outcome=$(shoot_until 30 "$running") || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "running: $outcome"
changed=$(shoot_until 10 "$turned" "$running") ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "turned: $changed"
press_key "$id" Escape
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
if [ "$platform" = linux ] && [ -s "$PROGRAM_LOG" ]; then
    cat "$PROGRAM_LOG" >&2
    fail "a normal run wrote to stderr"
fi
echo "PASS ($platform): window ${size}+0+0, textured cube in the middle, turned by a later shot" \
    "($changed pixels changed), Escape ended it with exit code 0"
