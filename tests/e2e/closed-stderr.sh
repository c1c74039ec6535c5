#!/usr/bin/env bash
# The Linux program with a data file missing and its stderr either a pipe
# nobody reads (a closed terminal, a reader gone) or not open at all (2>&-):
# the line it writes there must not end it or go anywhere else, the box still
# shows, Return dismisses it, and it exits with 0.
# Usage: closed-stderr.sh PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
program="$1"
require_program linux "$program"

# Runs its arguments with stderr the write end of a pipe whose read end is closed,
# so the first write raises SIGPIPE. Python ignores SIGPIPE, and an ignored signal
# stays ignored across exec: the default comes back first.
with_closed_stderr='
import os, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
reader, writer = os.pipe()
os.close(reader)
os.dup2(writer, 2)
os.close(writer)
os.execv(sys.argv[1], sys.argv[1:])
'

# Runs its arguments with no stderr at all: the program's first file would
# take its number if the program did not hold it.
without_stderr='
import os, sys
os.close(2)
os.execv(sys.argv[1], sys.argv[1:])
'

# Runs the program through the python3 wrapper $2, named $1, and checks the box and exit code.
check_run() {
    local name="$1" wrapper="$2" root titles code
    root=$(mktemp -d)
    at_exit rm -rf "$root"
    make_data_copy "$root" || fail "cannot copy $E2E_DATA"
    rm "$root/Torvex/data/cube.txt"
    start_program linux "$program" "$root/run" python3 -c "$wrapper"
    titles=$(dismiss_boxes_until_exit "$PROGRAM_PID" 30 Torvex) ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "$name: still running after 30 s (boxes so far: ${titles:-none})"
    wait "$PROGRAM_PID"
    code=$?
    [ "$code" = 0 ] || fail "$name: exit code $code (141 is SIGPIPE), expected 0; boxes: [${titles:-none}]"
    [ "$titles" = "$(box_caption model)" ] ||
        fail "$name: the boxes were titled [${titles:-none}], expected [$(box_caption model)]"
    echo "PASS ($name): the box titled $titles showed, exit code 0"
}

check_run "stderr a pipe nobody reads" "$with_closed_stderr"
check_run "no stderr" "$without_stderr"
