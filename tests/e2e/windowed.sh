#!/usr/bin/env bash
# Either program with --windowed=800x600: a window titled Torvex whose client
# area is 800 x 600, the screen as it was, the textured cube in the window's
# middle, nothing on stdout; Escape ends it with exit code 0. Then with
# --stats: within a few seconds a line of figures on stdout, each line well
# formed; Escape ends that run with exit code 0 too. Screenshots go to
# TORVEX_SHOTS when set.
# Usage: windowed.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
program="$2"
require_program "$platform" "$program"
require_display

work=$(mktemp -d)
at_exit rm -rf "$work"
shots="${TORVEX_SHOTS:-$work}"
width=800
height=600
stats_line='^torvex: [0-9]+\.[0-9] frames/s, [0-9]+\.[0-9] ms CPU per frame$'

# start_program runs a command given after the environment with the program
# as its last argument (wine's, for windows): this one adds the options $TORVEX_OPTIONS
# after the program and sends stdout to $TORVEX_STDOUT.
# shellcheck disable=SC2016  # expanded by that shell, not this one
with_options='exec "$0" "$@" $TORVEX_OPTIONS >"$TORVEX_STDOUT"'

# The lines of file $1 that the program wrote, without the carriage returns
# Windows' runtime ends them with; Wine may write lines of its own there.
program_lines() {
    tr -d '\r' <"$1" | grep -a '^torvex: '
}

has_figures() {
    program_lines "$1" | grep -q -E "$stats_line"
}

# Prints the geometry of window $1 as WxH.
window_size() {
    xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# What is wrong with the screenshot $1 of the window, if anything: the cube
# is a drawn area in the window's middle, at most a third of it across,
# holding the texture's many colours.
cube_problem() {
    local area w h x y centre_x centre_y colours
    area=$(drawn_area "$1")
    read -r w h x y <<<"$(echo "$area" | tr 'x+' '  ')"
    if [ "${w:-0}" -le 50 ] || [ "${h:-0}" -le 50 ]; then
        echo "too little drawn ($area)"
    elif [ "$w" -ge $((width / 3)) ] || [ "$h" -ge $((height / 3)) ]; then
        echo "the drawing is not a cube in the middle ($area)"
    else
        centre_x=$((x + w / 2 - width / 2))
        centre_y=$((y + h / 2 - height / 2))
        if [ "$centre_x" -lt -25 ] || [ "$centre_x" -gt 25 ] || [ "$centre_y" -lt -25 ] ||
            [ "$centre_y" -gt 25 ]; then
            echo "the cube is off the middle of the window ($area)"
        else
            colours=$(colours_in "$1" "$area")
            [ "$colours" -gt 50 ] || echo "only $colours colours, not a textured cube"
        fi
    fi
}

screen_before=$(screen_size)

# The windowed run.
windowed_out="$work/windowed.out"
start_program "$platform" "$program" "$(dirname "$program")" \
    TORVEX_OPTIONS="--windowed=${width}x${height}" TORVEX_STDOUT="$windowed_out" \
    sh -c "$with_options"
id=$(wait_for_window "$PROGRAM_PID" 60 Torvex) ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window shown"
size=$(window_size "$id")
[ "$size" = "${width}x${height}" ] ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the window's client area is $size, not ${width}x${height}"
[ "$(screen_size)" = "$screen_before" ] ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the screen went from $screen_before to $(screen_size)"

shot="$shots/${platform}-windowed.png"
deadline=$((SECONDS + 30))
while :; do
    if import -window "$id" "$shot" 2>/dev/null; then
        problem=$(cube_problem "$shot")
    else
        problem="no screenshot of the window"
    fi
    [ -n "$problem" ] || break
    [ "$SECONDS" -lt "$deadline" ] || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "after 30 s: $problem"
    kill -0 "$PROGRAM_PID" 2>/dev/null || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "ended: $problem"
    sleep 0.2
done
press_key "$id" Escape
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
[ "$(screen_size)" = "$screen_before" ] || fail "the screen is $(screen_size) after the run"
if [ "$platform" = linux ] && [ -s "$PROGRAM_LOG" ]; then
    cat "$PROGRAM_LOG" >&2
    fail "a windowed run wrote to stderr"
fi
! program_lines "$windowed_out" >/dev/null || fail "a run without --stats wrote figures"

# The run with --stats: the first line comes a second after the first frame.
stats_out="$work/stats.out"
start_program "$platform" "$program" "$(dirname "$program")" \
    TORVEX_OPTIONS="--stats" TORVEX_STDOUT="$stats_out" sh -c "$with_options"
id=$(wait_for_window "$PROGRAM_PID" 60 Torvex) ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window shown with --stats"
poll_until 20 has_figures "$stats_out" ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no line of figures within 20 s; stdout: $(cat "$stats_out")"
press_key "$id" Escape
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
# Every line the program wrote is well formed; the Linux one writes nothing else.
figures="$work/figures"
if [ "$platform" = linux ]; then
    cp "$stats_out" "$figures"
else
    program_lines "$stats_out" >"$figures"
fi
bad=$(grep -c -v -E "$stats_line" "$figures")
[ "$bad" = 0 ] || { cat "$stats_out" >&2; fail "$bad lines on stdout are not figures"; }
echo "PASS ($platform): a ${width}x${height} window, the screen $screen_before as it was," \
    "the cube in its middle, Escape ended it with exit code 0; --stats wrote" \
    "$(wc -l <"$figures") lines such as '$(head -n 1 "$figures")'"
