#!/usr/bin/env bash
# The Windows program when the session ends (Wine's end of session: every top-level window
# asked whether the session may end, then told it ends), in the frame loop and while a large
# model loads on the loop's thread: within 10 s it ends by its own teardown with exit code 0,
# no window of it left; a load it ended says so in one line and shows no box.
# Usage: session-end.sh windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
[ "$1" = windows ] || fail "the session's end is the Windows program's: got $1"
program="$2"
require_program windows "$program"
require_display

# What start_program runs the program through to give it the words of TORVEX_ARGUMENTS.
# shellcheck disable=SC2016  # expanded by that shell
with_arguments='exec "$0" "$@" $TORVEX_ARGUMENTS'

run_case() {
    local where="$1" root code
    root=$(mktemp -d)
    at_exit rm -rf "$root"
    make_data_copy "$root" || fail "cannot copy $E2E_DATA"
    case "$where" in
    frames)
        start_program windows "$program" "$root/run"
        ;;
    load)
        write_large_obj "$root/run/grid.obj" || fail "cannot write grid.obj"
        start_program windows "$program" "$root/run" TORVEX_ARGUMENTS=grid.obj sh -c "$with_arguments"
        ;;
    esac
    # The window comes before the model is read.
    wait_for_window "$PROGRAM_PID" 60 Torvex >/dev/null ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window"
    if [ "$where" = load ]; then
        # Still reading: the caption names the model once it is drawn.
        [ -z "$(xdotool search --name 'Torvex - grid.obj' 2>/dev/null)" ] ||
            give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the model was read before the session ended"
    fi
    wineboot --end-session --shutdown >/dev/null 2>&1 &
    local ender=$!
    wait_for_exit "$PROGRAM_PID" 10 && code=0 || code=$?
    wait "$ender"
    [ "$code" = 0 ] || { cat "$PROGRAM_LOG" >&2; fail "exit code $code, expected 0"; }
    [ -z "$(shown_boxes "")" ] || fail "boxes left: $(shown_boxes "" | paste -sd ';')"
    if [ "$where" = load ]; then
        grep -a -q -F "torvex: grid.obj: the run was asked to end" "$PROGRAM_LOG" ||
            fail "no line saying the load was ended: $(cat "$PROGRAM_LOG")"
        ! grep -a -q "MSGBOX_OnInit" "$PROGRAM_LOG" ||
            fail "a box after the load was ended: $(wine_box_lines "$PROGRAM_LOG")"
    fi
    echo "the session ended with the $where: exit code 0, nothing left"
}

failed=()
for where in frames load; do
    if out=$(run_case "$where" 2>&1); then
        echo "PASS: $out"
    else
        echo "FAIL ($where): ${out//$'\n'/; }"
        failed+=("$where")
    fi
done
[ "${#failed[@]}" = 0 ] || fail "${failed[*]}"
