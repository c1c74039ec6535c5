#!/usr/bin/env bash
# On a driver without OpenGL 4.0 the Linux program shows its two boxes in
# order, says the same on stderr, and exits with 0.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
binary=$(readlink -f "$1")
require_display
[ -x "$binary" ] || fail "no program at $binary"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$binary")"
# Mesa then offers nothing newer than 3.3, as an old card's driver would.
MESA_GL_VERSION_OVERRIDE=3.3 "$binary" 2>"$work/stderr" &
pid=$!

for box in 1 2; do
    dismiss_box "Error" 30 || { kill "$pid" 2>/dev/null; cat "$work/stderr" >&2; fail "message box $box never appeared"; }
done
wait_for_exit "$pid" 20
code=$?
[ "$code" = 0 ] || fail "exit code $code, expected 0"
boxes=$(grep -E '^Error: ' "$work/stderr")
expected="Error: Could not initialize OpenGL, check if video card supports OpenGL 4.0.
Error: Could not initialize the window."
[ "$boxes" = "$expected" ] || fail "stderr boxes were: $boxes"
echo "PASS: two boxes in order, on screen and on stderr, exit code 0"
