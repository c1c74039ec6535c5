#!/usr/bin/env bash
# The Windows program under Wine as a user runs it: a window covering the
# screen, Escape ends it with 0.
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
wine "$(basename "$exe")" >"$work/out" 2>&1 &
pid=$!

size=$(screen_size)
id=$(wait_for_window "Torvex" "${size}+0+0" 60) || {
    kill "$pid" 2>/dev/null
    cat "$work/out" >&2
    fail "no Torvex window covering the ${size} screen"
}
sleep 1
screenshot "${TORVEX_SHOTS:-$work}/windows-running.png"
press_key "$id" Escape
wait_for_exit "$pid" 30
code=$?
[ "$code" = 0 ] || { cat "$work/out" >&2; fail "exit code $code, expected 0"; }
echo "PASS: window ${size}+0+0 under Wine, Escape ended it with exit code 0"
