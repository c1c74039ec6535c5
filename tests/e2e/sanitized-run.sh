#!/usr/bin/env bash
# The sanitizer build's real program, leak checking on: a full start, some 300
# frames, Escape; it must exit with 0 and write no sanitizer report to stderr.
# Usage: sanitized-run.sh PROGRAM
set -uo pipefail
. "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
[ -x "$program" ] || fail "no program at $1"
suppressions="$(cd "$E2E_DIR/.." && pwd)/lsan.supp"
[ -f "$suppressions" ] || fail "no suppression file at $suppressions"
asan_runtime=$(ldd "$program" | awk '$1 ~ /^libasan\.so/ { print $3; exit }')
[ -n "$asan_runtime" ] || fail "$program is not built with AddressSanitizer"

# When SDL closes the display, libGLX_mesa unloads the GL driver, and what the
# driver kept for the whole run (its CPU detection among it) then looks leaked,
# with frames in a library that is gone: nothing could name it to suppress it.
# Loaded ahead of the program, the driver stays until exit and its data stays
# reachable. LIBGL_ALWAYS_SOFTWARE makes sure that driver is the one used.
driver=
glx_dir=$(dirname "$(readlink -f "$(ldd "$program" | awk '$1 == "libGLX.so.0" { print $3 }')")")
IFS=: read -r -a driver_dirs <<<"${LIBGL_DRIVERS_PATH:-$glx_dir/dri}"
for dir in "${driver_dirs[@]}"; do
    [ -f "$dir/swrast_dri.so" ] && driver="$dir/swrast_dri.so" && break
done
[ -n "$driver" ] || fail "no Mesa software driver (swrast_dri.so) in ${driver_dirs[*]}"

start_program linux "$program" \
    ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1 \
    LD_PRELOAD="$asan_runtime:$driver" \
    LIBGL_ALWAYS_SOFTWARE=1

size=$(screen_size)
id=$(wait_for_window "Torvex" "${size}+0+0" 120) || {
    kill "$PROGRAM_PID" 2>/dev/null
    cat "$PROGRAM_LOG" >&2
    fail "no Torvex window covering the ${size} screen"
}
# 300 frames at the 60 Hz the layer paces Xvfb to take 5 s.
sleep 6
kill -0 "$PROGRAM_PID" 2>/dev/null || {
    cat "$PROGRAM_LOG" >&2
    fail "the program ended before Escape"
}
press_key "$id" Escape
# The leak check at exit lengthens the shutdown; this bound only stops a hang.
expect_exit_zero 120
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$PROGRAM_LOG"; then
    cat "$PROGRAM_LOG" >&2
    fail "a sanitizer reported a fault"
fi
echo "PASS: ran until Escape with leak checking on, exit code 0, no sanitizer report"
