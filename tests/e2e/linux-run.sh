#!/usr/bin/env bash
# The Linux program as a user runs it: a window covering the screen, Escape ends it with 0.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
binary=$(readlink -f "$1")
require_display
[ -x "$binary" ] || fail "no program at $binary"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$binary")"
"$binary" 2>"$work/stderr" &
pid=$!

size=$(screen_size)
id=$(wait_for_window "Torvex" "${size}+0+0" 30) || {
    kill "$pid" 2>/dev/null
    cat "$work/stderr" >&2
    fail "no Torvex window covering the ${size} screen"
}
sleep 1
screenshot "${TORVEX_SHOTS:-$work}/linux-running.png"
press_key "$id" Escape
wait_for_exit "$pid" 20
code=$?
[ "$code" = 0 ] || { cat "$work/stderr" >&2; fail "exit code $code, expected 0"; }
[ -s "$work/stderr" ] && { cat "$work/stderr" >&2; fail "a normal run wrote to stderr"; }
echo "PASS: window ${size}+0+0, Escape ended it with exit code 0"
