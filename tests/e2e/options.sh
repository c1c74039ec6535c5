#!/usr/bin/env bash
# Either program with options, as a user types them. --help, --version and every refusal:
# exactly their text on stdout or stderr (the Windows runtime ends each line with CR LF),
# their exit code, and no window. --model and --texture: the file named is read in place of
# the data folder's (a textured model drawn, Escape ends it with 0), or a missing one is
# named on stderr before the model box. A program without standard streams (the Windows one
# started from Explorer) shows the same text in a box captioned Torvex. One PASS, FAIL or
# SKIP line per case; any FAIL fails.
# Usage: options.sh linux|windows PROGRAM [CASE...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
require_program "$platform" "$2"
program=$(readlink -f "$2")
shift 2
only=("$@")
require_display

# Wine takes several seconds to start a program.
case "$platform" in
linux) bound=30 ;;
windows) bound=60 ;;
*) fail "unknown platform $platform" ;;
esac

# A program that prints and ends is gone well within this, under Wine too.
print_bound=20

# What start_program runs the program through: the case's arguments go after the program,
# and its stdout and stderr to files of their own ("-" closes the stream, "=" leaves it as
# start_program set it). "explorer" starts it the way Explorer does, with no standard
# handles, through Wine's start (the command is then "wine PROGRAM"); "direct" as it is.
# Usage: bash -c "$through" - OUT ERR explorer|direct ARGUMENT... -- COMMAND... (no
# ARGUMENT is "--").
# shellcheck disable=SC2016  # expanded by that bash
through='
out=$1 err=$2 how=$3
shift 3
arguments=()
while [ "$1" != -- ]; do arguments+=("$1"); shift; done
shift
case "$out" in -) exec >&- ;; =) ;; *) exec >"$out" ;; esac
case "$err" in -) exec 2>&- ;; =) ;; *) exec 2>"$err" ;; esac
[ "$how" = explorer ] && set -- "$1" start /wait /unix "${@:2}"
exec "$@" "${arguments[@]}"'

# Starts the program from directory $1 with its stdout to $2 and stderr to $3 (as in
# $through), started as $4; the arguments follow. Wine's message-box trace is on unless
# case_winedebug says otherwise: where stderr is compared whole, Wine must add nothing.
start_with() {
    local dir="$1" out="$2" err="$3" how="$4"
    shift 4
    start_program "$platform" "$program" "$dir" WINEDEBUG="${case_winedebug:-trace+msgbox}" \
        bash -c "$through" - "$out" "$err" "$how" "$@" --
}

# Whether a window titled Torvex is on the screen.
torvex_window_shown() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk '$2 == "\"Torvex\":" { print $1 }'); do
        is_viewable "$id" && return 0
    done
    return 1
}

# Status 0 once the program has ended; fails the case if its window shows first.
ended_without_window() {
    if torvex_window_shown; then
        kill_process_tree "$PROGRAM_PID"
        fail "a window titled Torvex showed"
    fi
    ! kill -0 "$PROGRAM_PID" 2>/dev/null
}

# The start of text file $1 on one line, its line ends shown as \r and \n.
shown() {
    head -c 300 "$1" | sed -z 's/\r/\\r/g; s/\n/\\n/g'
}

# Writes file $1 with LF line ends as the platform's runtime writes text: CR LF on Windows.
platform_text() {
    if [ "$platform" = windows ]; then sed 's/$/\r/' "$1"; else cat "$1"; fi
}

# Where the help case leaves the usage, LF line ends, for the cases that compare against it.
usage_file=$(mktemp)
at_exit rm -f "$usage_file"

# Writes what a stream must hold, by the table's notation: "-" nothing, "usage" the usage,
# "refused: TEXT" the refusal of that text and then the usage, anything else that line.
expected_text() {
    case "$1" in
    -) ;;
    usage) cat "$usage_file" ;;
    "refused: "*) printf 'torvex: %s\n\n' "${1#refused: }" && cat "$usage_file" ;;
    *) printf '%s\n' "$1" ;;
    esac
}

# The runs that print and end, one per row: CASE | ARGUMENTS (shell words) | EXIT CODE |
# STDOUT | STDERR, the streams in the notation of expected_text.
printing_cases() {
    cat <<'EOF'
help-among-options         | --model m.txt --help --windowed=800x600 --stats | 0 | usage        | -
help-over-version          | --version --help         | 0 | usage        | -
version                    | --version                | 0 | torvex 1.0.0 | -
version-among-options      | --stats --version        | 0 | torvex 1.0.0 | -
unknown-option             | --foo                    | 2 | -            | refused: unknown option '--foo'
unknown-option-after-help  | --help --foo             | 2 | -            | refused: unknown option '--foo'
short-option               | -m cube.txt              | 2 | -            | refused: unknown option '-m'
stray-argument             | m.txt x                  | 2 | -            | refused: unexpected argument 'x'
stray-empty-argument       | ''                       | 2 | -            | refused: unexpected argument ''
# The Windows program splits the line Wine joined: spaces, quotes and a trailing backslash
# must come through as typed.
stray-spaces-and-quotes    | m.txt 'my "best" model.txt' | 2 | -       | refused: unexpected argument 'my "best" model.txt'
stray-trailing-backslash   | m.txt 'C:\My Models\'    | 2 | -            | refused: unexpected argument 'C:\My Models\'
up-unknown-axis            | --up=z                   | 2 | -            | refused: --up=z: expected +x, -x, +y, -y, +z or -z
model-without-file         | --model                  | 2 | -            | refused: --model needs a file name
texture-without-file       | --stats --texture=       | 2 | -            | refused: --texture needs a file name
windowed-one-number        | --windowed=12            | 2 | -            | refused: --windowed=12: expected WIDTHxHEIGHT, each from 1 to 16384, such as 1280x720
windowed-too-wide          | --windowed=16385x10      | 2 | -            | refused: --windowed=16385x10: expected WIDTHxHEIGHT, each from 1 to 16384, such as 1280x720
bg-color-too-short         | --bg-color=#4d4d4        | 2 | -            | refused: --bg-color=#4d4d4: expected #RRGGBB in hexadecimal, such as #4d4d4d
# Control characters come back escaped: an argument cannot drive the terminal.
stray-escape-sequence      | m.txt $'\e[2J\e]0;x\a'   | 2 | -            | refused: unexpected argument '\x1b[2J\x1b]0;x\x07'
unknown-option-with-tab    | $'--foo\tbar'             | 2 | -            | refused: unknown option '--foo\x09bar'
EOF
}

# The usage as --help prints it: on stdout alone, in the platform's line ends, opening with
# the synopsis and naming every option; kept in $usage_file for the other cases.
help_case() {
    local work code problems=()
    work=$(mktemp -d)
    at_exit rm -rf "$work"
    case_winedebug=-all start_with "$(dirname "$program")" "$work/out" "$work/err" direct --help
    poll_until "$print_bound" ended_without_window ||
        give_up "$PROGRAM_PID" "$work/err" "still running after $print_bound s"
    wait "$PROGRAM_PID"
    code=$?
    [ "$code" = 0 ] || problems+=("exit code $code, expected 0")
    [ -s "$work/err" ] && problems+=("stderr [$(shown "$work/err")], expected nothing")
    tr -d '\r' <"$work/out" >"$usage_file"
    platform_text "$usage_file" | cmp -s - "$work/out" ||
        problems+=("line ends not the platform's: [$(shown "$work/out")]")
    [ "$(head -n 1 "$usage_file")" = "Usage: torvex [OPTION]... [FILE]" ] ||
        problems+=("no synopsis first: [$(shown "$usage_file")]")
    local option
    for option in "--model FILE" "--texture FILE" "--up=AXIS" "--windowed[=WxH]" --stats \
        "--bg-color=#RRGGBB" --no-turn "--animation=N" "--camera=N" "--output=FILE" \
        "--resolution=WxH" --no-background "--grid, --axes" --edges "--point-size=N" \
        "--camera-azimuth=DEG" "--camera-elevation=DEG" "--camera-zoom=FACTOR" --formats \
        --watch --help --version --; do
        grep -q -F -e "  $option " "$usage_file" || problems+=("$option is not listed")
    done
    [ "$(tail -c 1 "$usage_file")" = "" ] || problems+=("the last line has no line end")
    if [ "${#problems[@]}" -gt 0 ]; then
        printf '%s\n' "${problems[@]}"
        exit 1
    fi
    echo "$(wc -l <"$usage_file") lines on stdout, exit code 0, no window"
}

# One row of printing_cases.
printing_case() {
    local arguments="$1" exit_code="$2" stdout="$3" stderr="$4" work code problems=()
    [ -s "$usage_file" ] || fail "no usage to compare against (the help case failed)"
    local words=()
    eval "words=($arguments)" || fail "table: cannot read the arguments [$arguments]"
    work=$(mktemp -d)
    at_exit rm -rf "$work"
    case_winedebug=-all start_with "$(dirname "$program")" "$work/out" "$work/err" direct \
        "${words[@]}"
    poll_until "$print_bound" ended_without_window ||
        give_up "$PROGRAM_PID" "$work/err" "still running after $print_bound s"
    wait "$PROGRAM_PID"
    code=$?
    [ "$code" = "$exit_code" ] || problems+=("exit code $code, expected $exit_code")
    local stream
    for stream in out err; do
        if [ "$stream" = out ]; then expected_text "$stdout"; else expected_text "$stderr"; fi \
            >"$work/lf-$stream"
        platform_text "$work/lf-$stream" >"$work/expected-$stream"
        cmp -s "$work/expected-$stream" "$work/$stream" && continue
        # cmp says where they part, or which one ends first.
        local where
        where=$(cmp "$work/expected-$stream" "$work/$stream" 2>&1 | sed 's/^cmp: //; s|[^ ]*/\([^/ ]*\)|\1|g')
        problems+=("std$stream [$(shown "$work/$stream")], expected [$(shown "$work/expected-$stream")] ($where)")
    done
    if [ "${#problems[@]}" -gt 0 ]; then
        printf '%s\n' "${problems[@]}"
        exit 1
    fi
    echo "exit code $code, streams exact, no window"
}

# --help and --version into a stream that takes nothing (a full disk): one line saying so on
# stderr, exit code 1, no window.
write_error_case() {
    [ -w /dev/full ] || skip "no /dev/full to write to"
    local work code expected
    work=$(mktemp -d)
    at_exit rm -rf "$work"
    case_winedebug=-all start_with "$(dirname "$program")" /dev/full "$work/err" direct "$@"
    poll_until "$print_bound" ended_without_window ||
        give_up "$PROGRAM_PID" "$work/err" "still running after $print_bound s"
    wait "$PROGRAM_PID"
    code=$?
    [ "$code" = 1 ] || fail "exit code $code, expected 1; stderr [$(shown "$work/err")]"
    printf 'torvex: write error: No space left on device\n' >"$work/lf"
    platform_text "$work/lf" >"$work/expected"
    cmp -s "$work/expected" "$work/err" ||
        fail "stderr [$(shown "$work/err")], expected [$(shown "$work/expected")]"
    echo "one line on stderr, exit code 1, no window"
}

# Makes a copy of the data in directory $1 ($1/Torvex, run from $1/run) and a folder
# $1/elsewhere beside it, away from any data folder.
make_fixture() {
    { make_data_copy "$1" && mkdir "$1/elsewhere"; } || fail "cannot copy $E2E_DATA"
}

# The run started with "$@" from $root/run shows its window covering the screen and draws a
# textured model in it, shows no box and writes no reason; Escape ends it with 0.
expect_model_drawn() {
    local size id shot area colours="" deadline
    start_with "$root/run" = = direct "$@"
    size=$(screen_size)
    id=$(wait_for_window "$PROGRAM_PID" "$bound" Torvex "${size}+0+0") ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no Torvex window covering the ${size} screen"
    shot="$root/shot.png"
    deadline=$((SECONDS + bound))
    # Drawn: more than 100 pixels each way that are not black, in the texture's many colours.
    until area=$(drawn_area "$shot") && [[ "$area" =~ ^([0-9]{3,})x([0-9]{3,}) ]] &&
        colours=$(colours_in "$shot" "$area") && [ "$colours" -gt 50 ]; do
        [ "$SECONDS" -lt "$deadline" ] ||
            give_up "$PROGRAM_PID" "$PROGRAM_LOG" "no textured model drawn (${area:-nothing}, ${colours:-no} colours)"
        kill -0 "$PROGRAM_PID" 2>/dev/null || { cat "$PROGRAM_LOG" >&2; fail "the program ended"; }
        screenshot "$shot"
    done
    [ -z "$(shown_boxes Torvex)" ] || give_up "$PROGRAM_PID" "$PROGRAM_LOG" "a box showed: $(shown_boxes Torvex)"
    press_key "$id" Escape
    expect_exit_zero "$PROGRAM_PID" "$PROGRAM_LOG" 30
    if [ "$platform" = linux ]; then
        [ -s "$PROGRAM_LOG" ] && fail "stderr: [$(shown "$PROGRAM_LOG")], expected nothing"
    elif grep -a -q -E '^torvex:|MSGBOX_OnInit' "$PROGRAM_LOG"; then
        fail "a reason or a box in the log: [$(grep -a -E '^torvex:|MSGBOX_OnInit' "$PROGRAM_LOG")]"
    fi
    echo "a textured model drawn ($area, $colours colours), Escape ended it with exit code 0"
}

# The data folder's own file is gone, so only the file named can be what is drawn.
model_elsewhere_case() {
    make_fixture "$root"
    mv "$root/Torvex/data/cube.txt" "$root/elsewhere/cube.txt"
    expect_model_drawn --model "$root/elsewhere/cube.txt"
}

texture_elsewhere_case() {
    make_fixture "$root"
    mv "$root/Torvex/data/opengl.tga" "$root/elsewhere/opengl.tga"
    expect_model_drawn --texture="$root/elsewhere/opengl.tga"
}

# A file name outside ASCII: UTF-8 on Linux; on Windows, through the code page Wine's
# runtime converts the wide argument to, and back to the UTF-8 name on disk.
model_non_ascii_case() {
    make_fixture "$root"
    mv "$root/Torvex/data/cube.txt" "$root/elsewhere/café model.txt"
    expect_model_drawn --model "$root/elsewhere/café model.txt"
}

# The run started with "$@" names file $1 on stderr as missing, then shows the model box;
# Return dismisses it and it exits with 0.
expect_missing_named() {
    local missing="$1" titles code problems=() lines
    shift
    start_with "$root/run" = = direct "$@"
    titles=$(dismiss_boxes_until_exit "$PROGRAM_PID" "$bound" Torvex) ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "still running after $bound s (boxes: [${titles:-none}])"
    wait "$PROGRAM_PID"
    code=$?
    [ "$code" = 0 ] || problems+=("exit code $code, expected 0")
    [ "$titles" = "$(box_caption model)" ] ||
        problems+=("boxes titled [${titles//$'\n'/ | }], expected [$(box_caption model)]")
    # The box about a file the user named adds the reason as its last line.
    local reason="torvex: $missing: No such file or directory" expected
    if [ "$platform" = linux ]; then
        lines=$(cat "$PROGRAM_LOG")
        # Said once: the box's own line on stderr is its first, the reason said before it.
        expected="$reason"$'\n'"$(box_log_line linux model)"
        [ "$lines" = "$expected" ] ||
            problems+=("stderr [${lines//$'\n'/ | }], expected [${expected//$'\n'/ | }]")
    else
        lines=$(wine_box_lines "$PROGRAM_LOG")
        # Wine's trace doubles a backslash in the text it shows.
        expected="MSGBOX_OnInit L\"$(box_text model)\\n${reason//\\/\\\\}\""
        [ "$lines" = "$expected" ] ||
            problems+=("boxes laid out [${lines//$'\n'/ | }], expected [$expected]")
        # Wine mixes its own lines in; the reason comes first, in CR LF.
        local first
        first=$(grep -a -n -x -F -e "$reason"$'\r' "$PROGRAM_LOG" | head -1 | cut -d: -f1)
        if [ -z "$first" ]; then
            problems+=("no line [$reason] ending in CR LF: [$(grep -a '^torvex:' "$PROGRAM_LOG")]")
        elif [ "$(grep -a -n 'MSGBOX_OnInit' "$PROGRAM_LOG" | head -1 | cut -d: -f1)" -lt "$first" ]; then
            problems+=("the reason came after the box")
        fi
    fi
    if [ "${#problems[@]}" -gt 0 ]; then
        printf '%s\n' "${problems[@]}"
        exit 1
    fi
    echo "[$reason], then the model box, exit code 0"
}

model_missing_case() {
    make_fixture "$root"
    expect_missing_named /nonexistent --model /nonexistent
}

texture_missing_case() {
    make_fixture "$root"
    expect_missing_named /nonexistent.tga --texture /nonexistent.tga
}

# A name the model gives reaches the line and the box as the path does, its control
# characters escaped: a buffer's file cannot clear the terminal or set its title.
model_naming_control_characters_case() {
    make_fixture "$root"
    local model="$root/elsewhere/hostile.gltf"
    printf '%s' '{"asset":{"version":"2.0"},"buffers":[{"byteLength":36,"uri":"b\u001b[2J\u001b]0;owned\u0007.bin"}],"bufferViews":[{"buffer":0,"byteLength":36}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}],"scene":0}' >"$model"
    expect_missing_named "$model: b\x1b[2J\x1b]0;owned\x07.bin" --model "$model"
}

# Without the stream it would print on, the program shows the text in one box captioned
# Torvex, dismissed with Return, and exits with the code it would have. Arguments: the exit
# code, then how it is started and its arguments as start_with takes them.
expect_text_in_box() {
    local exit_code="$1" titles code
    shift
    start_with "$(dirname "$program")" "$@"
    titles=$(dismiss_boxes_until_exit "$PROGRAM_PID" "$bound" "") ||
        give_up "$PROGRAM_PID" "$PROGRAM_LOG" "still running after $bound s (boxes: [${titles:-none}])"
    wait "$PROGRAM_PID"
    code=$?
    [ "$code" = "$exit_code" ] || fail "exit code $code, expected $exit_code"
    [ "$titles" = Torvex ] || fail "boxes titled [${titles//$'\n'/ | }], expected [Torvex]"
}

# On Linux a stdout the shell closed (>&-) takes nothing, as a full disk does: one line saying so
# on stderr, exit code 1, and no box or window to wait on.
closed_stdout_case() {
    [ "$platform" = linux ] || skip "the Windows program is started from Explorer instead"
    local work code
    work=$(mktemp -d)
    at_exit rm -rf "$work"
    start_with "$(dirname "$program")" - "$work/err" direct "$@"
    poll_until "$print_bound" ended_without_window ||
        give_up "$PROGRAM_PID" "$work/err" "still running after $print_bound s"
    wait "$PROGRAM_PID"
    code=$?
    [ "$code" = 1 ] || fail "exit code $code, expected 1; stderr [$(shown "$work/err")]"
    printf 'torvex: write error: Bad file descriptor\n' >"$work/expected"
    cmp -s "$work/expected" "$work/err" ||
        fail "stderr [$(shown "$work/err")], expected [$(shown "$work/expected")]"
    [ -z "$(shown_boxes Torvex)" ] || fail "a box showed: $(shown_boxes Torvex)"
    echo "one line on stderr, exit code 1, no box"
}

refusal_without_stderr_case() {
    [ "$platform" = linux ] || skip "the Windows program is started from Explorer instead"
    expect_text_in_box 2 "$root/out" - direct --foo
    [ -s "$root/out" ] && fail "stdout [$(shown "$root/out")], expected nothing"
    echo "one box titled Torvex, exit code 2"
}

# Wine's trace shows the start of the box's text, control characters escaped.
explorer_case() {
    local exit_code="$1" text="$2"
    shift 2
    [ "$platform" = windows ] || skip "only a Windows program is started from Explorer"
    expect_text_in_box "$exit_code" = = explorer "$@"
    local laid_out
    laid_out=$(wine_box_lines "$PROGRAM_LOG")
    [[ "$laid_out" == "MSGBOX_OnInit L\"$text"* ]] ||
        fail "the box laid out [$laid_out], expected one starting [MSGBOX_OnInit L\"$text]"
    echo "one box titled Torvex holding the text, exit code $exit_code"
}

version_from_explorer_case() {
    explorer_case 0 'torvex 1.0.0"' --version
}

refusal_from_explorer_case() {
    explorer_case 2 "torvex: unknown option '--foo'\\n\\nUsage: torvex [OPTION]... [FILE]\\n" --foo
}

outcome=$(mktemp)
at_exit rm -f "$outcome"
started=$SECONDS
passed=0
failed=0
skipped=0

# Runs case $1 with the command $2... in a subshell of its own, with $root a fresh directory
# and fail and skip ending only the case, and prints its verdict line.
run_case() {
    local name="$1" rc out
    shift
    # The help case always runs: the others compare against the usage it finds.
    if [ "$name" != help ] && [ "${#only[@]}" -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then
        return
    fi
    # A file, not a pipe: something the program leaves behind may hold its output open.
    (
        fail() {
            echo "$*"
            exit 1
        }
        skip() {
            echo "$*"
            exit 77
        }
        root=$(mktemp -d)
        at_exit rm -rf "$root"
        chmod 755 "$root"
        "$@"
    ) >"$outcome" 2>&1 </dev/null
    rc=$?
    out=$(cat "$outcome")
    case "$rc" in
    0) verdict=PASS passed=$((passed + 1)) ;;
    77) verdict=SKIP skipped=$((skipped + 1)) ;;
    *) verdict=FAIL failed=$((failed + 1)) ;;
    esac
    echo "$verdict ($platform, $name): ${out//$'\n'/; }"
}

trim() { sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$1"; }

run_case help help_case
while IFS='|' read -r name arguments exit_code stdout stderr; do
    case "$name" in '' | '#'*) continue ;; esac
    run_case "$(trim "$name")" printing_case "$(trim "$arguments")" "$(trim "$exit_code")" \
        "$(trim "$stdout")" "$(trim "$stderr")"
done < <(printing_cases)
run_case help-unwritten write_error_case --help
run_case version-unwritten write_error_case --version
run_case model-elsewhere model_elsewhere_case
run_case texture-elsewhere texture_elsewhere_case
run_case model-non-ascii-name model_non_ascii_case
run_case model-missing model_missing_case
run_case texture-missing texture_missing_case
run_case model-naming-control-characters model_naming_control_characters_case
run_case version-without-stdout closed_stdout_case --version
run_case help-without-stdout closed_stdout_case --help
run_case refusal-without-stderr refusal_without_stderr_case
run_case version-from-explorer version_from_explorer_case
run_case refusal-from-explorer refusal_from_explorer_case

total=$((passed + failed + skipped))
echo "$platform: $total case(s), $passed passed, $failed failed, $skipped skipped in $((SECONDS - started)) s"
[ "$total" -gt 0 ] || fail "no case ran"
[ "$failed" = 0 ]
