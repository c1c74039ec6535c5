#!/usr/bin/env bash
# Either program started with --windowed on a model, on an X server with no window manager,
# F11 pressed twice: the first makes the window cover the screen with the model drawn for
# that size (where it stood in the window, at the same share of the height, not cut), the
# second brings back the window where and as large as it was, with the very picture it
# showed before. Escape then ends it with exit code 0. Screenshots go to TORVEX_SHOTS when set.
# Usage: full-screen-toggle.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
program="$2"
require_program "$platform" "$program"
require_display

work=$(mktemp -d)
at_exit rm -rf "$work"
shots="${TORVEX_SHOTS:-$work}"
python3 "$E2E_DIR/models.py" write "$work" || fail "could not write the models"
width=640
height=480
screen=$(screen_size)
read -r screen_width screen_height <<<"${screen/x/ }"

# The model holds still, so each view of it is one picture.
# shellcheck disable=SC2016  # expanded by that shell, not this one
start_program "$platform" "$program" "$work" TORVEX_SIZE="${width}x${height}" \
    sh -c 'exec "$0" "$@" --windowed="$TORVEX_SIZE" --no-turn cube.glb'
id=$(wait_for_window "$PROGRAM_PID" 60 "Torvex - cube.glb") ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no window captioned 'Torvex - cube.glb'"

# "WxH+X+Y" of window $1 on the screen.
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}

# Where the model stands in picture $1 of size $2 x $3: its drawn area's centre from the
# picture's middle and its height, each in thousandths of the picture's height (the
# smaller side here, which framing follows), as "X Y H".
model_place() {
    local area w h x y
    area=$(drawn_area "$1")
    read -r w h x y <<<"$(echo "$area" | tr 'x+' '  ')"
    [ -n "${y:-}" ] || return 1
    awk -v w="$w" -v h="$h" -v x="$x" -v y="$y" -v pw="$2" -v ph="$3" 'BEGIN {
        printf "%d %d %d\n", (x + w / 2 - pw / 2) * 1000 / ph, (y + h / 2 - ph / 2) * 1000 / ph,
            h * 1000 / ph }'
}

# What is wrong with picture $1 (of size $2 x $3) against the model's place in the window
# ($windowed_place), if anything: it stands elsewhere, is of another size, or touches the
# picture's edge (cut).
place_problem() {
    local place area aw ah ax ay
    place=$(model_place "$1" "$2" "$3") || {
        echo "nothing drawn"
        return
    }
    area=$(drawn_area "$1")
    read -r aw ah ax ay <<<"$(echo "$area" | tr 'x+' '  ')"
    if [ "$ax" -le 0 ] || [ "$ay" -le 0 ] || [ $((ax + aw)) -ge "$2" ] || [ $((ay + ah)) -ge "$3" ]; then
        echo "the model reaches the picture's edge ($area in $2x$3)"
        return
    fi
    awk -v a="$place" -v b="$windowed_place" 'BEGIN {
        split(a, p, " "); split(b, q, " ")
        for (i = 1; i <= 3; i++) if (p[i] - q[i] > 15 || q[i] - p[i] > 15) exit 1 }' ||
        echo "the model stands at $place (centre x, y and height in thousandths of the" \
            "height), in the window at $windowed_place ($area in $2x$3)"
}

windowed_shot="$shots/${platform}-toggle-windowed.png"
model_drawn() {
    import -window "$id" "$windowed_shot" 2>/dev/null &&
        [ "$(identify -format '%wx%h' "$windowed_shot")" = "${width}x${height}" ] &&
        windowed_place=$(model_place "$windowed_shot" "$width" "$height") &&
        [ "${windowed_place##* }" -gt 100 ]
}
poll_until 30 model_drawn || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the model was not drawn"
# From the second frame on the picture is smoothed: a shot that stays the same is the one
# every later frame draws.
picture_settled() {
    local previous="$work/previous.png"
    cp "$windowed_shot" "$previous"
    sleep 0.2
    model_drawn && [ "$(pixels_changed "$previous" "$windowed_shot")" = 0 ]
}
poll_until 10 picture_settled || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the window's picture does not settle"
windowed_at=$(window_geometry "$id")

press_key "$id" F11
full_shot="$shots/${platform}-toggle-full-screen.png"
covers_screen() {
    [ "$(window_geometry "$id")" = "${screen}+0+0" ] || return 1
    screenshot "$full_shot" 2>/dev/null || return 1
    problem=$(place_problem "$full_shot" "$screen_width" "$screen_height")
    [ -z "$problem" ]
}
poll_until 15 covers_screen ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "after F11 the window is $(window_geometry "$id") on a" \
        "${screen} screen: ${problem:-not the screen}"

press_key "$id" F11
back_shot="$shots/${platform}-toggle-back.png"
windowed_again() {
    [ "$(window_geometry "$id")" = "$windowed_at" ] || return 1
    import -window "$id" "$back_shot" 2>/dev/null || return 1
    apart=$(pixels_changed "$windowed_shot" "$back_shot")
    [ "$apart" = 0 ]
}
poll_until 15 windowed_again ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "after F11 again the window is $(window_geometry "$id")," \
        "before $windowed_at; its picture ${apart:-?} pixels apart from the first"

press_key "$id" Escape
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
echo "PASS ($platform): F11 made the ${width}x${height} window cover the $screen screen with the" \
    "model where it stood (${windowed_place}), F11 again brought back $windowed_at and its" \
    "picture; Escape ended it with exit code 0"
