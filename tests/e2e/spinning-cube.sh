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
sleep 1
screenshot "$shots/${platform}-running.png"
sleep 0.5
screenshot "$shots/${platform}-turned.png"
press_key "$id" Escape
expect_exit_zero 30
if [ "$platform" = linux ] && [ -s "$PROGRAM_LOG" ]; then
    cat "$PROGRAM_LOG" >&2
    fail "a normal run wrote to stderr"
fi

# The cube: a square-ish drawn area in the middle of the screen, at most a
# third of the screen across, holding the texture's many colours.
screen_w=${size%x*}
screen_h=${size#*x}
for shot in running turned; do
    area=$(drawn_area "$shots/${platform}-${shot}.png")
    read -r w h x y <<<"$(echo "$area" | tr 'x+' '  ')"
    [ "$w" -gt 100 ] && [ "$h" -gt 100 ] || fail "$shot: too little drawn ($area)"
    [ "$w" -lt $((screen_w / 3)) ] && [ "$h" -lt $((screen_h / 3)) ] ||
        fail "$shot: the drawing is not a cube in the middle ($area)"
    centre_x=$((x + w / 2))
    centre_y=$((y + h / 2))
    [ $((centre_x - screen_w / 2)) -ge -40 ] && [ $((centre_x - screen_w / 2)) -le 40 ] &&
        [ $((centre_y - screen_h / 2)) -ge -40 ] && [ $((centre_y - screen_h / 2)) -le 40 ] ||
        fail "$shot: the cube is off the middle of the screen ($area)"
    colours=$(colours_in "$shots/${platform}-${shot}.png" "$area")
    [ "$colours" -gt 50 ] || fail "$shot: only $colours colours, not a textured cube"
done
changed=$(pixels_changed "$shots/${platform}-running.png" "$shots/${platform}-turned.png")
[ "$changed" -gt 1000 ] || fail "the cube did not turn between the screenshots ($changed pixels changed)"
echo "PASS ($platform): window ${size}+0+0, textured cube in the middle, turned by the next shot" \
    "($changed pixels changed), Escape ended it with exit code 0"
