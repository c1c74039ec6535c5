#!/usr/bin/env bash
# Either program writing a picture in place of a window (--output): the PNG of the size
# asked for, the model drawn on its background, the Linux program's with no display at all
# (EGL on Mesa's surfaceless platform), the Windows program's under Wine; the same picture as
# the window's first view of the model at that size, within what multisampling leaves apart;
# --output=- the PNG on stdout; --no-background a transparent background; a failure exits 1
# with one line on stderr and leaves no file.
# Usage: picture-output.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
require_program "$platform" "$2"
program=$(readlink -f "$2")
require_display

work=$(mktemp -d)
at_exit rm -rf "$work"
python3 "$E2E_DIR/models.py" write "$work" || fail "could not write the models"
head -c 40 "$work/cube.glb" >"$work/broken.glb"
if [ "$platform" = windows ]; then
    . "$E2E_DIR/wine-env.sh" "$program" || fail "no Wine prefix for $program"
    at_exit sh -c 'wineserver -k 2>/dev/null'
fi

# Runs the program for a picture, from its own folder: the Linux one with no display, the
# Windows one under Wine; stdout to $1, stderr to $2 (without the carriage returns Windows'
# runtime ends its lines with).
unseen() {
    local out="$1" err="$2" code
    shift 2
    if [ "$platform" = linux ]; then
        (cd "$(dirname "$program")" &&
            env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$program" "$@") >"$out" 2>"$err"
        return
    fi
    (cd "$(dirname "$program")" && timeout 60 wine "$program" "$@") >"$out" 2>"$err.crlf"
    code=$?
    tr -d '\r' <"$err.crlf" >"$err"
    rm -f "$err.crlf"
    return "$code"
}

# "WxH TYPE" of a picture: its size and ImageMagick's colour type.
picture_kind() {
    identify -format '%wx%h %[channels]' "$1" 2>/dev/null
}

# The picture of a glTF cube, for Linux with no display at all.
unseen "$work/out" "$work/err" --output="$work/cube.png" --resolution=320x240 "$work/cube.glb"
code=$?
[ "$code" = 0 ] || fail "--output ($platform): exit code $code ($(cat "$work/err"))"
[ ! -s "$work/err" ] || fail "--output ($platform) said: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "--output ($platform) wrote to stdout"
kind=$(picture_kind "$work/cube.png")
[ "${kind%% *}" = 320x240 ] || fail "the picture is '$kind', expected 320x240"
# The background's grey in the corner, the cube over the middle.
corner=$(convert "$work/cube.png" -format '%[pixel:p{2,2}]' info:)
middle=$(convert "$work/cube.png" -format '%[pixel:p{160,120}]' info:)
[ "$corner" = "srgb(51,51,51)" ] || fail "the corner is $corner, not the background's #333333"
[ "$middle" != "$corner" ] || fail "nothing drawn in the middle of the picture"
area=$(convert "$work/cube.png" -fuzz 3% -trim -format '%w %h' info:)
read -r drawn_width drawn_height <<<"$area"
[ "$drawn_width" -ge 80 ] && [ "$drawn_height" -ge 80 ] && [ "$drawn_width" -lt 320 ] ||
    fail "the cube covers ${drawn_width}x${drawn_height} of 320x240: not framed"
if [ "$platform" = linux ]; then
    echo "PASS: with no display, a 320x240 picture of the cube framed on its background"
else
    echo "PASS (windows): a 320x240 picture of the cube framed on its background"
fi

# The window's view at the same size, not turning, from the second frame on smoothed as the
# picture is: the same picture, but for what the two multisampled drawings leave apart.
start_program "$platform" "$program" "$(dirname "$program")" \
    TORVEX_ARGUMENTS="--windowed=320x240 --no-turn $work/cube.glb" \
    sh -c 'exec "$0" "$@" $TORVEX_ARGUMENTS'
id=$(wait_for_window "$PROGRAM_PID" 60 Torvex) ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window shown"
window_shows_picture() {
    import -window "$id" "$work/window.png" 2>/dev/null || return 1
    [ "$(identify -format '%wx%h' "$work/window.png")" = 320x240 ] || return 1
    apart=$(compare -metric AE -fuzz 6% "$work/window.png" "$work/cube.png" null: 2>&1)
    [ "${apart%%.*}" -le 100 ] 2>/dev/null
}
poll_until 30 window_shows_picture ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the window's picture stays ${apart:-?} pixels of 76800 apart from --output's"
press_key "$id" Escape
expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
echo "PASS ($platform): the window's first view at 320x240 is --output's picture ($apart pixels apart)"

# The Linux program under Xvfb: a display there, the window never shown.
if [ "$platform" = linux ]; then
    (cd "$(dirname "$program")" && timeout 60 "$program" --output="$work/shown.png" \
        --resolution=320x240 "$work/cube.glb") 2>"$work/err" || fail "--output under X: $(cat "$work/err")"
    apart=$(compare -metric AE -fuzz 6% "$work/shown.png" "$work/cube.png" null: 2>&1)
    [ "${apart%%.*}" -le 100 ] || fail "--output under X is $apart pixels apart from with no display"
    echo "PASS: --output under X draws the picture it draws with no display"
fi

# The marks and the first view asked for are in the picture, as in a window's first frame:
# each changes what is drawn of the cube.
for marks in --grid --axes --edges --camera-azimuth=45 --camera-elevation=70 \
    --camera-zoom=2; do
    unseen "$work/out" "$work/err" --output="$work/marked.png" --resolution=320x240 "$marks" \
        "$work/cube.glb" || fail "--output $marks ($platform): $(cat "$work/err")"
    apart=$(compare -metric AE -fuzz 6% "$work/marked.png" "$work/cube.png" null: 2>&1)
    [ "${apart%%.*}" -ge 150 ] 2>/dev/null ||
        fail "--output $marks ($platform): only ${apart:-?} pixels differ from the plain picture"
done
echo "PASS ($platform): the grid, axes, edges and first view options are in the picture"

# stdout: the same PNG, whole.
unseen "$work/stdout.png" "$work/err" --output=- --resolution=64x48 "$work/torus.obj"
code=$?
[ "$code" = 0 ] || fail "--output=-: exit code $code ($(cat "$work/err"))"
[ "$(head -c 8 "$work/stdout.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "--output=- wrote no PNG on stdout"
kind=$(picture_kind "$work/stdout.png")
[ "${kind%% *}" = 64x48 ] || fail "--output=- gave '$kind', expected 64x48"
echo "PASS ($platform): --output=- writes a 64x48 PNG on stdout"

# A transparent background; the model opaque over it. One side gives a square.
unseen "$work/out" "$work/err" --output="$work/clear.png" --resolution=128 --no-background \
    "$work/torus.obj" || fail "--no-background: $(cat "$work/err")"
kind=$(picture_kind "$work/clear.png")
[ "$kind" = "128x128 srgba" ] || fail "--no-background gave '$kind', expected 128x128 srgba"
corner=$(convert "$work/clear.png" -format '%[fx:int(255*p{1,1}.a)]' info:)
opaque=$(convert "$work/clear.png" -alpha extract -format '%[fx:int(255*maxima)]' info:)
[ "$corner" = 0 ] || fail "--no-background: the corner's alpha is $corner, not 0"
[ "$opaque" = 255 ] || fail "--no-background: no pixel of the model is opaque"
echo "PASS ($platform): --no-background leaves the background transparent, the torus opaque"

# Failures: exit 1, one line, and no file: neither a new one nor a change to one there.
failure_case() {
    local name="$1" target="$2" expected_line="$3"
    shift 3
    local before=""
    [ -e "$target" ] && before=$(md5sum <"$target")
    unseen "$work/out" "$work/err" --output="$target" "$@"
    code=$?
    [ "$code" = 1 ] || fail "$name: exit code $code, expected 1"
    lines=$(wc -l <"$work/err")
    [ "$lines" = 1 ] || fail "$name: $lines lines on stderr, expected one: $(cat "$work/err")"
    grep -qE "$expected_line" "$work/err" || fail "$name: stderr said '$(cat "$work/err")'"
    if [ -n "$before" ]; then
        [ "$(md5sum <"$target")" = "$before" ] || fail "$name: the file there was changed"
    else
        [ ! -e "$target" ] || fail "$name: $target was written"
    fi
    leftover=$(find "$work" -name '*.part')
    [ -z "$leftover" ] || fail "$name: left $leftover behind"
    echo "PASS ($platform): $name: exit code 1, '$(cat "$work/err")'"
}
failure_case missing-model "$work/missing.png" "^torvex: $work/none.glb: " "$work/none.glb"
echo "a picture before" >"$work/kept.png"
failure_case broken-model-keeps-file "$work/kept.png" "^torvex: $work/broken.glb: " \
    "$work/broken.glb"
failure_case no-such-folder "$work/no/such/folder.png" "^torvex: $work/no/such/folder.png: " \
    "$work/cube.glb"
