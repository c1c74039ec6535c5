# Shared steps of the end-to-end checks: start either program as a user
# would, find its windows as a person would see them, press keys into them,
# take screenshots, wait for it to end.
#
# What crosses between this file and the scripts that source it, all of it:
# - E2E_DIR (these scripts' directory) and E2E_DATA (the committed Torvex/),
#   set here and never changed;
# - box_caption and box_text, from boxes.sh, sourced here;
# - PROGRAM_PID and PROGRAM_LOG, the outputs of start_program (see there);
# - the shell's EXIT trap, which this file owns: add a step to it with at_exit
#   (the first call replaces a trap set before, such as start_xvfb's, so a
#   script adds stop_xvfb through at_exit after starting Xvfb).
# Every other function takes what it needs as arguments and hands back only
# what it prints and its exit status.
# shellcheck shell=bash

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_DATA=$(cd "$E2E_DIR/../../Torvex" && pwd)
. "$E2E_DIR/boxes.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Ends the check as neither passed nor failed: CTest counts exit code 77 as skipped.
skip() {
    echo "SKIP: $*"
    exit 77
}

# The steps at_exit added, each "BASHPID COMMAND", the command quoted for eval.
_at_exit_steps=()

# Runs the command $@ when this shell exits, after the steps added later. A
# subshell runs only the steps it added itself, so a step never runs twice
# and never early.
at_exit() {
    local step
    printf -v step '%q ' "$@"
    _at_exit_steps+=("$BASHPID $step")
    trap _run_at_exit_steps EXIT
}

_run_at_exit_steps() {
    local i
    for ((i = ${#_at_exit_steps[@]} - 1; i >= 0; i--)); do
        if [ "${_at_exit_steps[i]%% *}" = "$BASHPID" ]; then
            eval "${_at_exit_steps[i]#* }" || true
        fi
    done
}

# The wall clock in microseconds.
now_us() {
    echo "${EPOCHREALTIME//[.,]/}"
}

# Runs the command $2... every tenth of a second until it succeeds (status 0)
# or $1 seconds (a fraction allowed) have passed (status 1).
poll_until() {
    local deadline
    deadline=$(($(now_us) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1000000 }')))
    shift
    until "$@"; do
        [ "$(now_us)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Sleeps until $2 seconds (a fraction allowed) after the moment $1 (a now_us
# reading), unless that has passed.
sleep_until() {
    local left
    left=$(awk -v start="$1" -v now="$(now_us)" -v s="$2" \
        'BEGIN { left = s - (now - start) / 1000000; printf "%.3f", (left > 0 ? left : 0) }')
    sleep "$left"
}

require_display() {
    [ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run under Xvfb (scripts/test starts one)"
}

# Fails unless there is a program for platform $1 ("linux" or "windows") at
# $2; skips a check of the Windows program that was not built, since only a
# cross build makes it.
require_program() {
    local platform="$1" program="$2"
    case "$platform" in
    linux) [ -x "$program" ] || fail "no program at $program (build the linux preset)" ;;
    windows) [ -f "$program" ] || skip "no $program (build the windows-cross preset)" ;;
    *) fail "unknown platform $platform" ;;
    esac
}

screen_size() {
    xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Whether window $1 is mapped and shown.
is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"
}

# Prints the id of a shown top-level window whose name is exactly $3, or $3
# followed by " - " and more (the caption naming the file shown), and, given
# $4 (WxH+X+Y), whose geometry is that, waiting up to $2 seconds. Gives up at
# once if process $1 has ended. xwininfo lists SDL's UTF-8 titles, which
# xdotool's name search does not match.
wait_for_window() {
    local pid="$1" seconds="$2" name="$3" geometry="${4:-}" id
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended before its window appeared" >&2
            return 1
        fi
        for id in $(xwininfo -root -children 2>/dev/null |
            awk -v name="\"$name" -v geo="$geometry" \
                '{ rest = $0; sub(/^ *[^ ]+ /, "", rest); at = length(name) + 1 }
                 substr(rest, 1, length(name)) == name &&
                 (substr(rest, at, 2) == "\":" || substr(rest, at, 3) == " - ") &&
                 (geo == "" || index($0, " " geo " ")) { print $1 }'); do
            if is_viewable "$id"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

press_key() {
    local id="$1" key="$2"
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id" 2>/dev/null || true
    xdotool key "$key"
}

screenshot() {
    import -window root "$1"
}

# The bounding box of what is not black in picture $1, as WxH+X+Y.
drawn_area() {
    # An all-black picture trims to nothing; convert's warning about it says no more.
    convert "$1" -fuzz 3% -trim -format '%wx%h%O' info: 2>/dev/null | sed 's/+-/-/g'
}

# How many pixels differ clearly between pictures $1 and $2.
pixels_changed() {
    compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | awk '{print int($1)}'
}

# The number of distinct colours in the part of picture $1 given by $2 (WxH+X+Y).
colours_in() {
    convert "$1" -crop "$2" +repage -format '%k' info:
}

# Prints the ids of every process under process $1, each before its own children.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

# Kills process $1 and every process it started (a box of SDL's is a process
# of its own).
kill_process_tree() {
    local pid="$1" child
    kill -STOP "$pid" 2>/dev/null
    for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do
        kill_process_tree "$child"
    done
    kill -KILL "$pid" 2>/dev/null
}

# Ends a check that cannot go on: kills process $1 and all it started, shows
# its log $2 and fails with the message that follows.
give_up() {
    local pid="$1" log="$2"
    shift 2
    kill_process_tree "$pid"
    cat "$log" >&2
    fail "$@"
}

# Waits up to $2 seconds for process $1, a child of this shell, and returns its
# exit code; kills it and all it started and fails the check if it does not end.
wait_for_exit() {
    local pid="$1" seconds="$2"
    local deadline=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            kill_process_tree "$pid"
            fail "the program did not end within ${seconds} s"
        fi
        sleep 0.1
    done
    wait "$pid"
}

# Waits up to $3 seconds for process $1 to end and fails, showing its log $2,
# unless its exit code is 0.
expect_exit_zero() {
    local pid="$1" log="$2" seconds="$3" code
    wait_for_exit "$pid" "$seconds" && code=0 || code=$?
    [ "$code" = 0 ] || { cat "$log" >&2; fail "exit code $code, expected 0"; }
}

# Prints "ID TITLE" for each shown top-level window whose title is neither
# empty nor $1 (the program's own window, also when its caption names a file:
# "$1 - FILE"; empty leaves none out); Wine's input-method windows never show,
# so they are left out as well.
shown_boxes() {
    local own="$1" id title
    xwininfo -root -children 2>/dev/null |
        sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": (.*/\1 \2/p' |
        while read -r id title; do
            [ -z "$title" ] || [ "$title" = "Default IME" ] && continue
            [ -n "$own" ] && { [ "$title" = "$own" ] || [[ "$title" == "$own - "* ]]; } && continue
            is_viewable "$id" && echo "$id $title"
        done
}

# A box's window id tells neither when it is gone nor whether it is new: each of SDL's
# boxes is a process of its own, and the X server gives a new client the ids of one that
# left, so the next box may come under the id of the last. Each box counted is marked with
# a property of ours, which a new window under the same id does not have.
_box_mark=E2E_BOX_COUNTED

_mark_box() {
    xprop -id "$1" -f "$_box_mark" 8s -set "$_box_mark" counted 2>/dev/null
}

# Whether window $1 is the box marked, still shown.
_marked_box_shown() {
    is_viewable "$1" && xprop -id "$1" "$_box_mark" 2>/dev/null | grep -q ' = "counted"'
}

# Dismisses every box the process $1 shows (focus, Return), whatever its
# title, until the process ends, waiting at most $2 seconds in all; $3 is the
# title of the program's own window. Prints each box's title, one a line, in
# the order they came, each once: a box is followed until it is gone, Return
# pressed again every 3 s while it stays (a key that came while it was still
# mapping goes astray). Fails (status 1) if the process is still running at the
# end, and leaves it running.
dismiss_boxes_until_exit() {
    local pid="$1" seconds="$2" own="$3" id title pressed box
    local deadline=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        id=""
        while read -r box title; do
            [ -n "$box" ] || continue
            _marked_box_shown "$box" && continue
            id="$box"
            break
        done <<<"$(shown_boxes "$own")"
        if [ -z "$id" ]; then
            sleep 0.2
            continue
        fi
        # Unmarked, it was not counted; one that takes no mark is already gone.
        if ! { _mark_box "$id" && _marked_box_shown "$id"; }; then
            continue
        fi
        echo "$title"
        press_key "$id" Return
        pressed=$SECONDS
        while _marked_box_shown "$id"; do
            [ "$SECONDS" -lt "$deadline" ] || return 1
            if [ $((SECONDS - pressed)) -ge 3 ]; then
                # Only into this box: focus and key go to it while it is still the marked one.
                _marked_box_shown "$id" && press_key "$id" Return
                pressed=$SECONDS
            fi
            sleep 0.1
        done
    done
    return 0
}

# How the log of start_program shows box $2 for platform $1: the Linux
# program writes "CAPTION: TEXT" to stderr, and Wine's message-box trace
# prints the text when it lays the box out.
box_log_line() {
    if [ "$1" = linux ]; then
        echo "$(box_caption "$2"): $(box_text "$2")"
    else
        echo "MSGBOX_OnInit L\"$(box_text "$2")\""
    fi
}

# Wine's lines in log $1 for the boxes it laid out, in order.
wine_box_lines() {
    grep -a -o 'MSGBOX_OnInit L".*"' "$1"
}

# A grid of 1000 x 1000 positions without normals, about 64 MB: its reading and the normals
# made for it take the program seconds.
write_large_obj() {
    python3 - "$1" <<'PY'
import sys
n = 1000
with open(sys.argv[1], "w") as out:
    out.write("".join(f"v {i % n} {i // n} {(i * 7919) % 13 * 0.1}\n" for i in range(n * n)))
    for r in range(n - 1):
        out.write("".join(f"f {r*n+c+1} {r*n+c+2} {(r+1)*n+c+1}\nf {r*n+c+2} {(r+1)*n+c+2} {(r+1)*n+c+1}\n"
                          for c in range(n - 1)))
PY
}

# Copies the committed Torvex/ into the directory $1, readable by every user
# (a check may run the program as another), and makes the directory run/
# beside it to run the program from.
make_data_copy() {
    local root="$1"
    chmod 755 "$root" && cp -r "$E2E_DATA" "$root/Torvex" && chmod -R a+rX "$root/Torvex" &&
        mkdir "$root/run"
}

# For a Linux program built with AddressSanitizer, the environment that runs
# it with leak checking on (the suppressions in tests/lsan.supp), one
# assignment per line; nothing for any other build.
#
# When SDL closes the display, libGLX_mesa unloads the GL driver, and what the
# driver kept for the whole run (its CPU detection among it) then looks leaked,
# with frames in a library that is gone: nothing could name it to suppress it.
# Loaded ahead of the program, the driver stays until exit and its data stays
# reachable. LIBGL_ALWAYS_SOFTWARE makes sure that driver is the one used.
sanitizer_environment() {
    local program="$1" asan_runtime glx_dir dir driver=""
    asan_runtime=$(ldd "$program" 2>/dev/null | awk '$1 ~ /^libasan\.so/ { print $3; exit }')
    [ -n "$asan_runtime" ] || return 0
    glx_dir=$(dirname "$(readlink -f "$(ldd "$program" | awk '$1 == "libGLX.so.0" { print $3 }')")")
    local driver_dirs
    IFS=: read -r -a driver_dirs <<<"${LIBGL_DRIVERS_PATH:-$glx_dir/dri}"
    for dir in "${driver_dirs[@]}"; do
        [ -f "$dir/swrast_dri.so" ] && driver="$dir/swrast_dri.so" && break
    done
    [ -n "$driver" ] || fail "no Mesa software driver (swrast_dri.so) in ${driver_dirs[*]}"
    echo "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0"
    echo "LSAN_OPTIONS=suppressions=$(cd "$E2E_DIR/.." && pwd)/lsan.supp:print_suppressions=0"
    echo "UBSAN_OPTIONS=print_stacktrace=1"
    echo "LD_PRELOAD=$asan_runtime:$driver"
    echo "LIBGL_ALWAYS_SOFTWARE=1"
}

_stop_wine() {
    wineserver -k 2>/dev/null
}

# Starts the program for platform $1 ("linux" or "windows") at path $2, in the
# background, from the directory $3 (its own, or another beside a Torvex/ data
# directory), under Wine for windows. What follows are NAME=VALUE assignments
# for its environment and then, optionally, a command to run it through, which
# gets the program's path as its last argument. A sanitizer build runs with
# leak checking on (sanitizer_environment). Ends the check when there is no
# such program (a skip for windows) or no display.
#
# Outputs:
#   PROGRAM_PID  the program's process id (for the command run through, when
#                one is given), a child of this shell;
#   PROGRAM_LOG  a file holding its stderr (and for windows its stdout and
#                Wine's trace), removed at exit.
start_program() {
    local platform="$1" program="$2" dir="$3" work
    shift 3
    require_program "$platform" "$program"
    program=$(readlink -f "$program")
    require_display
    [ -d "$dir" ] || fail "no directory $dir to run the program from"
    work=$(mktemp -d)
    at_exit rm -rf "$work"
    PROGRAM_LOG="$work/log"
    case "$platform" in
    linux)
        local sanitizer
        sanitizer=$(sanitizer_environment "$program") || exit 1
        # One assignment per word, none with spaces.
        # shellcheck disable=SC2086
        (cd "$dir" && exec env $sanitizer "$@" "$program") 2>"$PROGRAM_LOG" &
        ;;
    windows)
        . "$E2E_DIR/wine-env.sh" "$program" || fail "no Wine prefix for $program"
        at_exit _stop_wine
        (cd "$dir" && exec env "$@" wine "$program") >"$PROGRAM_LOG" 2>&1 &
        ;;
    esac
    # shellcheck disable=SC2034  # an output, read by the scripts that source this file
    PROGRAM_PID=$!
}
