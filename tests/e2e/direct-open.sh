#!/usr/bin/env bash
# Either program opening a model of one's own directly (`torvex --windowed=800x600 FILE`),
# as a user would, one row of a table at a time: a window titled Torvex showing the model in
# its middle at a size that fits the window, in its own colours, and Escape ends it with
# exit code 0. The models are our own (models.py writes them). Screenshots go to
# TORVEX_SHOTS when set.
# Usage: direct-open.sh linux|windows PROGRAM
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
python3 "$E2E_DIR/models.py" write "$work" || fail "could not write the models"

# CASE | FILE | OPTIONS | PLATFORMS | WHAT THE PICTURE MUST SHOW (a check below)
cases() {
    cat <<'ROWS'
textured-glb   | cube.glb   |          | linux windows | own_texture
untextured-obj | torus.obj  |          | linux windows | clearly_visible
z-up-stl       | tower.stl  | --up=+z  | linux windows | standing
z-up-stl-as-is | tower.stl  |          | linux windows | lying
ROWS
}

# The figures models.py reads off screenshot $1, as shell variables.
read_picture() {
    eval "$(python3 "$E2E_DIR/models.py" look "$1" | awk '{print $1 "=" $2}')"
}

# What is wrong with the picture, if anything, for the check named $1. Every model stands
# in the window's middle and fills a fair share of its height, as a first view frames it.
picture_problem() {
    # shellcheck disable=SC2154  # set by read_picture
    if [ "$drawn_height" -lt $((height / 4)) ]; then
        echo "too little drawn (${drawn_width}x${drawn_height})"
    elif [ "$drawn_height" -gt $((height * 9 / 10)) ] || [ "$drawn_width" -gt $((width * 9 / 10)) ]; then
        echo "the model does not fit the window (${drawn_width}x${drawn_height})"
    elif [ $((drawn_centre_x - width / 2)) -lt -30 ] || [ $((drawn_centre_x - width / 2)) -gt 30 ] ||
        [ $((drawn_centre_y - height / 2)) -lt -30 ] || [ $((drawn_centre_y - height / 2)) -gt 30 ]; then
        echo "the model is off the window's middle (centre at $drawn_centre_x,$drawn_centre_y)"
    else
        case "$1" in
        own_texture)
            [ "$red" -gt 2000 ] && [ "$blue" -gt 2000 ] ||
                echo "not its own red and blue picture ($red red, $blue blue pixels)"
            ;;
        clearly_visible)
            [ "$brightest" -ge 150 ] || echo "too dark to see: the brightest pixel is $brightest"
            ;;
        standing)
            [ "$drawn_height" -gt $((height * 3 / 5)) ] && [ "$drawn_height" -gt $((drawn_width * 3 / 2)) ] ||
                echo "not standing (${drawn_width}x${drawn_height})"
            ;;
        # Four times as long as it is wide: standing, it is tall at every turn; lying, it
        # is low at every turn, however far it points at the eye.
        lying)
            [ "$drawn_height" -lt $((height * 7 / 20)) ] ||
                echo "not lying (${drawn_width}x${drawn_height})"
            ;;
        esac
    fi
}

run_case() {
    local name="$1" file="$2" options="$3" check="$4" id shot problem deadline
    # Options before the file, each a word.
    # shellcheck disable=SC2086
    start_program "$platform" "$program" "$work" TORVEX_ARGUMENTS="--windowed=${width}x${height} $options $file" \
        sh -c 'exec "$0" "$@" $TORVEX_ARGUMENTS'
    id=$(wait_for_window "$PROGRAM_PID" 60 Torvex) ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "$name: no Torvex window shown"
    shot="$shots/${platform}-open-${name}.png"
    deadline=$((SECONDS + 30))
    while :; do
        if import -window "$id" "$shot" 2>/dev/null; then
            read_picture "$shot"
            problem=$(picture_problem "$check")
        else
            problem="no screenshot of the window"
        fi
        [ -n "$problem" ] || break
        [ "$SECONDS" -lt "$deadline" ] || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "$name: after 30 s: $problem"
        kill -0 "$PROGRAM_PID" 2>/dev/null || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "$name: ended: $problem"
        sleep 0.5
    done
    press_key "$id" Escape
    expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
    echo "PASS ($platform, $name): $file ${options:+($options) }drawn ${drawn_width}x${drawn_height}" \
        "in the middle, $check; Escape ended it with exit code 0"
}

ran=0
while IFS='|' read -r name file options platforms check; do
    name=$(echo $name) file=$(echo $file) options=$(echo $options) check=$(echo $check)
    [[ " $(echo $platforms) " == *" $platform "* ]] || continue
    run_case "$name" "$file" "$options" "$check"
    ran=$((ran + 1))
done < <(cases)
[ "$ran" -gt 0 ] || fail "no case for $platform"
