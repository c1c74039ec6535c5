#!/usr/bin/env bash
# The Linux program asked to end by SIGTERM, SIGINT or SIGHUP, with a box up, in the frame
# loop and while a model loads (through an importer's child that hangs, and a large OBJ read
# in the program): within 5 s it ends with exit code 0 after its teardown (the box gone, the
# display's own size back, no window or process of it left, the child among them); a load it
# ended says so in one line and shows no box. One case per row.
# Usage: end-signals.sh PROGRAM [HANGING_HELPER]
#   HANGING_HELPER: the tests' importer child (torvex-assimp-faulty); without it the rows of a
#   load through the child are left out.
set -uo pipefail
. "$(dirname "$0")/lib.sh"
program="$1"
hanging_helper="${2:-}"
require_program linux "$program"
require_display

# signal | where the program is when it comes
cases="
TERM | box
INT  | box
HUP  | box
TERM | frames
INT  | frames
HUP  | frames
TERM | child-load
INT  | child-load
HUP  | child-load
TERM | obj-load
"

# What start_program runs the program through to give it the words of TORVEX_ARGUMENTS.
# shellcheck disable=SC2016  # expanded by that shell
with_arguments='exec "$0" "$@" $TORVEX_ARGUMENTS'

# The line a load ended by the signal leaves on stderr.
ended_line() {
    echo "torvex: $1: the run was asked to end"
}

# Whether any of the processes $@ still runs (a zombie has ended).
any_running() {
    local pid state
    for pid in "$@"; do
        state=$(ps -o stat= -p "$pid" 2>/dev/null) || continue
        [[ "$state" == Z* ]] || return 0
    done
    return 1
}

run_case() {
    local signal="$1" where="$2" root desktop tree=() code
    root=$(mktemp -d)
    at_exit rm -rf "$root"
    make_data_copy "$root" || fail "cannot copy $E2E_DATA"
    desktop=$(screen_size)
    case "$where" in
    box)
        rm "$root/Torvex/data/cube.txt"
        start_program linux "$program" "$root/run"
        wait_for_window "$PROGRAM_PID" 30 "$(box_caption model)" >/dev/null ||
            give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no box titled $(box_caption model)"
        ;;
    frames)
        start_program linux "$program" "$root/run"
        wait_for_window "$PROGRAM_PID" 30 Torvex >/dev/null ||
            give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window"
        ;;
    child-load)
        # The program looks for its importer's child beside itself: a copy of it beside the
        # one that hangs.
        if ! { mkdir "$root/bin" && cp "$program" "$root/bin/torvex" &&
            cp "$hanging_helper" "$root/bin/torvex-assimp" &&
            cp "$E2E_DIR/../import/fixtures/box.dae" "$root/run/"; }; then
            fail "cannot lay out $root/bin"
        fi
        start_program linux "$root/bin/torvex" "$root/run" TORVEX_ASSIMP_FAULT=hang \
            TORVEX_ARGUMENTS=box.dae sh -c "$with_arguments"
        # shellcheck disable=SC2317  # called by poll_until
        child_started() { [ -n "$(pgrep -P "$PROGRAM_PID" -f "$root/bin/torvex-assimp")" ]; }
        poll_until 30 child_started || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no importer's child"
        ;;
    obj-load)
        write_large_obj "$root/run/grid.obj" || fail "cannot write grid.obj"
        start_program linux "$program" "$root/run" TORVEX_ARGUMENTS=grid.obj sh -c "$with_arguments"
        # The window comes before the model is read; the caption names the model once it is.
        wait_for_window "$PROGRAM_PID" 30 Torvex >/dev/null ||
            give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window"
        ;;
    esac
    mapfile -t tree < <(descendants "$PROGRAM_PID")

    kill "-$signal" "$PROGRAM_PID"
    wait_for_exit "$PROGRAM_PID" 5 && code=0 || code=$?
    [ "$code" = 0 ] || { cat "$PROGRAM_LOG" >&2; fail "exit code $code, expected 0"; }
    # shellcheck disable=SC2317  # called by poll_until
    nothing_left() {
        ! any_running "${tree[@]}" && [ -z "$(shown_boxes "")" ] && [ "$(screen_size)" = "$desktop" ]
    }
    poll_until 2 nothing_left ||
        fail "after SIG$signal: boxes [$(shown_boxes "" | paste -sd ';')], screen $(screen_size)" \
            "(desktop $desktop), processes [${tree[*]}]"
    case "$where" in
    box)
        grep -q -x -F "$(box_log_line linux model)" "$PROGRAM_LOG" ||
            fail "the model box's line is missing: $(cat "$PROGRAM_LOG")"
        ;;
    child-load | obj-load)
        # The line shows the signal came while the model loaded; no box followed it.
        local model=box.dae
        [ "$where" = obj-load ] && model=grid.obj
        grep -q -x -F "$(ended_line "$model")" "$PROGRAM_LOG" ||
            fail "no line saying the load was ended: $(cat "$PROGRAM_LOG")"
        ! grep -q -F "$(box_log_line linux model)" "$PROGRAM_LOG" ||
            fail "a box after the load was ended: $(cat "$PROGRAM_LOG")"
        ;;
    esac
    echo "SIG$signal with the $where: exit code 0, nothing left"
}

failed=()
while IFS='|' read -r signal where; do
    signal=$(echo "$signal" | tr -d ' ')
    where=$(echo "$where" | tr -d ' ')
    [ -n "$signal" ] || continue
    if [ "$where" = child-load ] && [ -z "$hanging_helper" ]; then
        echo "SKIP (SIG$signal, $where): no hanging importer's child in this build"
        continue
    fi
    if out=$(run_case "$signal" "$where" 2>&1); then
        echo "PASS: $out"
    else
        echo "FAIL (SIG$signal, $where): ${out//$'\n'/; }"
        failed+=("SIG$signal/$where")
    fi
done <<<"$cases"
[ "${#failed[@]}" = 0 ] || fail "${failed[*]}"
