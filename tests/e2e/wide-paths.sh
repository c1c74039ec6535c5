#!/usr/bin/env bash
# Either program installed in a folder whose name is outside any narrow code page
# (Cyrillic, CJK), started from elsewhere: it finds its data beside itself and draws the
# model named on the command line by a path in the same script, and a missing one is named
# on stderr as it was typed. One case per folder name.
# Usage: wide-paths.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
require_program "$platform" "$2"
program=$(readlink -f "$2")
require_display
case "$platform" in
linux) bound=30 ;;
*) bound=60 ;;
esac
# Wine reads the arguments and names it is given as UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8

run_case() {
    local name="$1" root folder copy model missing id code
    root=$(mktemp -d)
    at_exit rm -rf "$root"
    chmod 755 "$root"
    folder="$root/$name"
    mkdir -p "$folder/bin" "$root/elsewhere" && cp -r "$E2E_DATA" "$folder/Torvex" &&
        cp "$program" "$folder/bin/" || fail "cannot lay out $folder"
    copy="$folder/bin/$(basename "$program")"
    model="$folder/$name модель.txt"
    cp "$E2E_DATA/data/cube.txt" "$model" || fail "cannot copy the cube"
    # An OBJ whose .mtl and picture beside it are found inside that same folder.
    python3 "$E2E_DIR/models.py" write "$folder" || fail "cannot write the models"

    for model in "$model" "$folder/box.obj"; do
        # shellcheck disable=SC2016  # expanded by that shell, not this one
        start_program "$platform" "$copy" "$root/elsewhere" TORVEX_MODEL="$model" \
            sh -c 'exec "$0" "$@" --windowed --model "$TORVEX_MODEL"'
        id=$(wait_for_window "$PROGRAM_PID" "$bound" Torvex) ||
            give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window for $model"
        sleep 1
        [ -z "$(shown_boxes Torvex)" ] || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "a box showed for $model"
        press_key "$id" Escape
        wait_for_exit "$PROGRAM_PID" 10 && code=0 || code=$?
        [ "$code" = 0 ] || { cat "$PROGRAM_LOG" >&2; fail "$model: exit code $code, expected 0"; }
        ! grep -a -q '^torvex: ' "$PROGRAM_LOG" ||
            fail "a reason was written: $(grep -a '^torvex: ' "$PROGRAM_LOG")"
    done

    missing="$folder/нет 无.txt"
    # shellcheck disable=SC2016
    start_program "$platform" "$copy" "$root/elsewhere" TORVEX_MODEL="$missing" \
        sh -c 'exec "$0" "$@" --windowed --model "$TORVEX_MODEL"'
    dismiss_boxes_until_exit "$PROGRAM_PID" "$bound" Torvex >/dev/null ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "still running with its model missing"
    wait "$PROGRAM_PID"
    tr -d '\r' <"$PROGRAM_LOG" | grep -a -q -x -F "torvex: $missing: No such file or directory" ||
        fail "no line naming $missing: $(grep -a '^torvex: ' "$PROGRAM_LOG")"
    echo "from $folder: the mesh text and an OBJ with its .mtl and picture drawn, Escape ended it with 0, a missing one named as typed"
}

failed=()
for name in "Данные Торвекса" "数据 フォルダ"; do
    if out=$(run_case "$name" 2>&1); then
        echo "PASS ($platform, $name): $out"
    else
        echo "FAIL ($platform, $name): ${out//$'\n'/; }"
        failed+=("$name")
    fi
done
[ "${#failed[@]}" = 0 ] || fail "${failed[*]}"
