#!/usr/bin/env bash
# On a driver without OpenGL 4.0 the Windows program under Wine shows its two
# boxes in order and exits with 0.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
exe=$(readlink -f "$1")
require_display
[ -f "$exe" ] || fail "no program at $exe: build the windows-cross preset first"

. "$here/wine-env.sh"
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

cd "$(dirname "$exe")"
# Mesa then offers nothing newer than 3.3, as an old card's driver would.
MESA_GL_VERSION_OVERRIDE=3.3 WINEDEBUG=trace+msgbox wine "$(basename "$exe")" >"$work/out" 2>&1 &
pid=$!

for box in 1 2; do
    dismiss_box "Error" 60 || { kill "$pid" 2>/dev/null; fail "message box $box never appeared"; }
done
wait_for_exit "$pid" 30
code=$?
[ "$code" = 0 ] || fail "exit code $code, expected 0"
texts=$(grep -a -o 'MSGBOX_OnInit L".*"' "$work/out")
expected='MSGBOX_OnInit L"Could not initialize OpenGL, check if video card supports OpenGL 4.0."
MSGBOX_OnInit L"Could not initialize the window."'
[ "$texts" = "$expected" ] || fail "box texts were: $texts"
echo "PASS: two boxes in order under Wine, exit code 0"
