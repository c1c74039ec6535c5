#!/usr/bin/env bash
# Either program against a copy of Torvex/ with one file broken: the boxes a
# user sees, in order, each dismissed with Return; the line on stderr that says
# why (the Linux program also writes the boxes there); exit code 0.
# Usage: broken-data.sh linux|windows PROGRAM missing-model|vertex-shader-error
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
program="$2"
case_name="$3"

root=$(mktemp -d)
CLEANUP="$root"
cp -r "$E2E_DIR/../../Torvex" "$root/Torvex"
mkdir "$root/run"

case "$case_name" in
missing-model)
    rm "$root/Torvex/data/cube.txt"
    reason="torvex: ../Torvex/data/cube.txt: No such file or directory"
    boxes=("Error|Could not initialize the model object.")
    ;;
vertex-shader-error)
    # A statement naming a variable nobody declared: a syntax error to the driver.
    sed -i 's/^{$/{\n    undeclaredInVertex = 1.0;/' "$root/Torvex/light.vs"
    grep -q undeclaredInVertex "$root/Torvex/light.vs" || fail "could not break light.vs"
    reason="torvex: ../Torvex/light.vs: does not compile; the compiler's log is in shader-error.txt"
    boxes=("../Torvex/light.vs|Error compiling shader.  Check shader-error.txt for message."
        "Error|Could not initialize the light shader object.")
    ;;
*) fail "unknown case $case_name" ;;
esac

RUN_DIR="$root/run" start_program "$platform" "$program" WINEDEBUG=trace+msgbox
for box in "${boxes[@]}"; do
    dismiss_box "${box%%|*}" 60 || {
        kill "$PROGRAM_PID" 2>/dev/null
        cat "$PROGRAM_LOG" >&2
        fail "no box titled ${box%%|*}"
    }
done
expect_exit_zero 30

# The line that says why comes first (on Linux, then the boxes' own lines).
expected=""
[ "$platform" = linux ] && expected="$reason"
# The Windows runtime ends the program's lines with CR LF.
tr -d '\r' <"$PROGRAM_LOG" | grep -a -q -x -F -- "$reason" || fail "no line [$reason] in: $(cat "$PROGRAM_LOG")"
for box in "${boxes[@]}"; do
    if [ "$platform" = linux ]; then
        line="${box%%|*}: ${box#*|}"
    else
        # Wine prints each box's text when it lays the box out.
        line="MSGBOX_OnInit L\"${box#*|}\""
    fi
    expected+="${expected:+$'\n'}$line"
done
if [ "$platform" = linux ]; then
    shown=$(cat "$PROGRAM_LOG")
else
    shown=$(grep -a -o 'MSGBOX_OnInit L".*"' "$PROGRAM_LOG")
fi
[ "$shown" = "$expected" ] || fail "the boxes were:
$shown
expected:
$expected"

if [ "$case_name" = vertex-shader-error ]; then
    log="$root/run/shader-error.txt"
    [ -f "$log" ] || fail "no shader-error.txt beside the program"
    grep -q "undeclaredInVertex" "$log" || fail "shader-error.txt lacks the driver's message: $(cat "$log")"
fi
echo "PASS ($platform, $case_name): ${#boxes[@]} box(es) in order, exit code 0"
