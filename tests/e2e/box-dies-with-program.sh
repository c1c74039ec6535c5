#!/usr/bin/env bash
# The Linux program killed while it shows a box (SDL shows it from a process of
# its own): within 2 s nothing of it is left, neither a process nor a window on
# the screen, however it is killed (the signals that ask it to end: end-signals.sh).
# Usage: box-dies-with-program.sh PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
program="$1"
require_program linux "$program"
signals=(KILL)

# Whether any of the processes $@ still runs (a zombie has ended).
any_running() {
    local pid state
    for pid in "$@"; do
        state=$(ps -o stat= -p "$pid" 2>/dev/null) || continue
        [[ "$state" == Z* ]] || return 0
    done
    return 1
}

# Runs the case of signal $1 in a subshell of its own; prints what went wrong and fails,
# or prints what it saw.
run_case() {
    local signal="$1" root id tree=() code
    root=$(mktemp -d)
    at_exit rm -rf "$root"
    make_data_copy "$root" || fail "cannot copy $E2E_DATA"
    rm "$root/Torvex/data/cube.txt"
    start_program linux "$program" "$root/run"
    id=$(wait_for_window "$PROGRAM_PID" 30 "$(box_caption model)") ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no box titled $(box_caption model)"
    mapfile -t tree < <(descendants "$PROGRAM_PID")

    kill "-$signal" "$PROGRAM_PID"
    # The job report ("Killed") would only repeat the signal.
    wait "$PROGRAM_PID" 2>/dev/null
    code=$?
    [ "$code" = $((128 + $(kill -l "$signal"))) ] ||
        fail "SIG$signal ended the program with exit code $code"
    # shellcheck disable=SC2317  # called by poll_until
    nothing_left() { ! any_running "${tree[@]}" && [ -z "$(shown_boxes "")" ]; }
    if ! poll_until 2 nothing_left; then
        local left
        left="processes [$(ps -o pid=,stat=,args= -p "${tree[*]:-0}" 2>/dev/null | paste -sd ';')]"
        left+=", windows [$(shown_boxes "" | paste -sd ';')]"
        kill -KILL "${tree[@]}" 2>/dev/null
        fail "2 s after SIG$signal, with the box $id up, there are still $left"
    fi
    echo "PASS (SIG$signal): the box and ${#tree[@]} process(es) under the program went with it"
}

failed=()
for signal in "${signals[@]}"; do
    (run_case "$signal") || failed+=("SIG$signal")
done
[ "${#failed[@]}" = 0 ] || fail "something of the program outlived ${failed[*]}"
