#!/usr/bin/env bash
# The Linux program with its stderr a pipe nobody reads (a closed terminal, a
# reader gone) and a data file missing: the line it writes there must not end
# it, the box still shows, Return dismisses it, and it exits with 0.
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

root=$(mktemp -d)
at_exit rm -rf "$root"
make_data_copy "$root" || fail "cannot copy $E2E_DATA"
rm "$root/Torvex/data/cube.txt"
start_program linux "$program" "$root/run" python3 -c "$with_closed_stderr"
titles=$(dismiss_boxes_until_exit "$PROGRAM_PID" 30 Torvex) ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "still running after 30 s (boxes so far: ${titles:-none})"
wait "$PROGRAM_PID"
code=$?
[ "$code" = 0 ] || fail "exit code $code (141 is SIGPIPE), expected 0; boxes: [${titles:-none}]"
[ "$titles" = "$(box_caption model)" ] || fail "the boxes were titled [${titles:-none}], expected [$(box_caption model)]"
echo "PASS: with stderr closed the box titled $titles showed, exit code 0"
