#!/usr/bin/env bash
# Without any display the Linux program says why on stderr and still exits with 0.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
binary=$(readlink -f "$1")
[ -x "$binary" ] || fail "no program at $binary"

cd "$(dirname "$binary")"
stderr=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$binary" 2>&1 >/dev/null)
code=$?
[ "$code" = 0 ] || fail "exit code $code, expected 0 (stderr: $stderr)"
grep -qxF "Error: Could not initialize the window." <<<"$stderr" ||
    fail "stderr lacks the line 'Error: Could not initialize the window.' (got: $stderr)"
echo "PASS: stderr said '$stderr', exit code 0"
