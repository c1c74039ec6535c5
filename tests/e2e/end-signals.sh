#!/usr/bin/env bash
# The Linux program asked to end by SIGTERM, SIGINT or SIGHUP, with a box up and in the
# frame loop: within 5 s it ends with exit code 0 after its teardown (the box gone, the
# display's own size back, no window or process of it left). One case per row.
# Usage: end-signals.sh PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
program="$1"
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
"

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
    if [ "$where" = box ]; then
        rm "$root/Torvex/data/cube.txt"
        start_program linux "$program" "$root/run"
        wait_for_window "$PROGRAM_PID" 30 "$(box_caption model)" >/dev/null ||
            give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no box titled $(box_caption model)"
    else
        start_program linux "$program" "$root/run"
        wait_for_window "$PROGRAM_PID" 30 Torvex >/dev/null ||
            give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window"
    fi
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
    if [ "$where" = box ]; then
        grep -q -x -F "$(box_log_line linux model)" "$PROGRAM_LOG" ||
            fail "the model box's line is missing: $(cat "$PROGRAM_LOG")"
    fi
    echo "SIG$signal with the $where: exit code 0, nothing left"
}

failed=()
while IFS='|' read -r signal where; do
    signal=$(echo "$signal" | tr -d ' ')
    where=$(echo "$where" | tr -d ' ')
    [ -n "$signal" ] || continue
    if out=$(run_case "$signal" "$where" 2>&1); then
        echo "PASS: $out"
    else
        echo "FAIL (SIG$signal, $where): ${out//$'\n'/; }"
        failed+=("SIG$signal/$where")
    fi
done <<<"$cases"
[ "${#failed[@]}" = 0 ] || fail "${failed[*]}"
