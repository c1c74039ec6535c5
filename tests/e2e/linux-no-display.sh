#!/usr/bin/env bash
# Without any display the Linux program says why on stderr and still exits with 0.
# Usage: linux-no-display.sh PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
require_program linux "$program"
expected=$(box_log_line linux window)

stderr=$(cd "$(dirname "$program")" &&
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$program" 2>&1 >/dev/null)
code=$?
[ "$code" = 0 ] || fail "exit code $code, expected 0 (stderr: $stderr)"
grep -qxF "$expected" <<<"$stderr" || fail "stderr lacks the line '$expected' (got: $stderr)"
echo "PASS: stderr said '$stderr', exit code 0"
