#!/usr/bin/env bash
# --stats into a pipe whose buffer is already full: the frames go on and Escape ends the
# program with exit code 0 whether or not anyone ever reads; once the pipe is read, a line
# says how many lines were dropped meanwhile. One case per row.
# Usage: stalled-stdout.sh linux|windows PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
program="$2"
require_program "$platform" "$program"
require_display
case "$platform" in
linux) seconds=30 ;;
*) seconds=60 ;;
esac

# Fills the pipe open on descriptor $1 (a FIFO's, open for reading and writing here) after
# shrinking it to one page, so the program's first line already finds it full.
fill_pipe() {
    python3 - "$1" <<'PY'
import fcntl, os, sys
fd = int(sys.argv[1])
F_SETPIPE_SZ = 1031
fcntl.fcntl(fd, F_SETPIPE_SZ, 4096)
os.set_blocking(fd, False)
try:
    while True:
        os.write(fd, b"#\n")
except BlockingIOError:
    pass
PY
}

# Reads lines from descriptor 3 for up to $1 seconds, printing the first that says lines
# were dropped; fails if none does.
read_until_dropped_note() {
    local deadline=$((SECONDS + $1)) line
    while [ "$SECONDS" -lt "$deadline" ]; do
        IFS= read -r -t 1 line <&3 || continue
        line=${line%$'\r'}
        if [[ "$line" =~ ^torvex:\ [0-9.]+\ frames/s.*\;\ [0-9]+\ lines?\ dropped$ ]]; then
            echo "$line"
            return 0
        fi
    done
    return 1
}

run_case() {
    local reader="$1" fifo id first second code note=""
    fifo=$(mktemp -u)
    mkfifo "$fifo" || fail "no FIFO"
    at_exit rm -f "$fifo"
    exec 3<>"$fifo"
    fill_pipe 3 || fail "could not fill the pipe"
    # The command run gets the program (wine's, for windows) as its last argument: it adds
    # the options and puts the FIFO on stdout.
    # shellcheck disable=SC2016  # expanded by that shell, not this one
    start_program "$platform" "$program" "$(dirname "$program")" TORVEX_STDOUT="$fifo" \
        sh -c 'exec "$0" "$@" --stats --windowed >"$TORVEX_STDOUT"'
    id=$(wait_for_window "$PROGRAM_PID" "$seconds" Torvex) ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window"
    # Two lines' worth of seconds with the pipe full: the first line waits in the
    # writer, the next is dropped.
    sleep 2.5
    first=$(mktemp --suffix=.png) second=$(mktemp --suffix=.png)
    at_exit rm -f "$first" "$second"
    screenshot "$first"
    # shellcheck disable=SC2317  # called by poll_until
    turned() { screenshot "$second" && [ "$(pixels_changed "$first" "$second")" -gt 500 ]; }
    poll_until 10 turned || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "the frames stopped"
    if [ "$reader" = later ]; then
        note=$(read_until_dropped_note 10) ||
            give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no line said lines were dropped"
    fi
    press_key "$id" Escape
    wait_for_exit "$PROGRAM_PID" 10 && code=0 || code=$?
    [ "$code" = 0 ] || { cat "$PROGRAM_LOG" >&2; fail "exit code $code, expected 0"; }
    exec 3<&-
    echo "a pipe read $reader: frames went on, Escape ended it with 0${note:+; \"$note\"}"
}

failed=()
for reader in never later; do
    if out=$(run_case "$reader" 2>&1); then
        echo "PASS ($platform): $out"
    else
        echo "FAIL ($platform, a pipe read $reader): ${out//$'\n'/; }"
        failed+=("$reader")
    fi
done
[ "${#failed[@]}" = 0 ] || fail "${failed[*]}"
