# Shared steps of the end-to-end checks: start either program as a user
# would, find its window as a person would see it, press keys into it, take
# screenshots, wait for it to end.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

require_display() {
    [ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run under Xvfb (scripts/test starts one)"
}

screen_size() {
    xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Prints the id of a top-level window whose name is exactly $1 and whose
# geometry is $2 (WxH+X+Y), waiting up to $3 seconds. xwininfo lists SDL's
# UTF-8 titles, which xdotool's name search does not match. Gives up at once
# if the program started by start_program has already ended.
wait_for_window() {
    local name="$1" geometry="$2" seconds="$3" id
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        if [ -n "${PROGRAM_PID:-}" ] && ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            echo "the program ended before its window appeared" >&2
            return 1
        fi
        id=$(xwininfo -root -children 2>/dev/null |
            awk -v name="\"$name\":" -v geo="$geometry" \
                '$2 == name && index($0, " " geo " ") { print $1; exit }')
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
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
    convert "$1" -fuzz 3% -trim -format '%wx%h%O' info: | sed 's/+-/-/g'
}

# How many pixels differ clearly between pictures $1 and $2.
pixels_changed() {
    compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | awk '{print int($1)}'
}

# The number of distinct colours in the part of picture $1 given by $2 (WxH+X+Y).
colours_in() {
    convert "$1" -crop "$2" +repage -format '%k' info:
}

# Waits up to $2 seconds for process $1 and prints its exit code; fails the
# check (killing it) if it does not end.
wait_for_exit() {
    local pid="$1" seconds="$2"
    local deadline=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            kill "$pid" 2>/dev/null
            fail "the program did not end within ${seconds} s"
        fi
        sleep 0.1
    done
    wait "$pid"
}

# Dismisses the next message box titled $1 as a person would (focus, Return),
# waiting up to $2 seconds for it to appear.
dismiss_box() {
    local title="$1" seconds="$2" id
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$(xwininfo -root -children 2>/dev/null |
            awk -v name="\"$title\":" '$2 == name { print $1; exit }')
        if [ -n "$id" ]; then
            press_key "$id" Return
            # Wait until that box is gone, so the next call finds the next one.
            while xwininfo -id "$id" >/dev/null 2>&1 &&
                xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; do
                [ "$SECONDS" -lt "$deadline" ] || return 1
                sleep 0.1
            done
            return 0
        fi
        sleep 0.2
    done
    return 1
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
    echo "ASAN_OPTIONS=detect_leaks=1"
    echo "LSAN_OPTIONS=suppressions=$(cd "$E2E_DIR/.." && pwd)/lsan.supp:print_suppressions=0"
    echo "UBSAN_OPTIONS=print_stacktrace=1"
    echo "LD_PRELOAD=$asan_runtime:$driver"
    echo "LIBGL_ALWAYS_SOFTWARE=1"
}

# Starts the program for platform $1 ("linux" or "windows") at path $2 from
# its own directory (or from RUN_DIR when set, which must be a sibling of a
# Torvex/ data directory), with the environment assignments that follow,
# under Wine for windows. Sets PROGRAM_PID and PROGRAM_LOG (stderr, and
# Wine's trace).
start_program() {
    local platform="$1" program
    program=$(readlink -f "$2")
    shift 2
    [ -f "$program" ] || fail "no program at $2 (build the linux and windows-cross presets first)"
    require_display
    PROGRAM_WORK=$(mktemp -d)
    PROGRAM_LOG="$PROGRAM_WORK/log"
    local dir="${RUN_DIR:-$(dirname "$program")}"
    cd "$dir" || fail "cannot enter $dir"
    case "$platform" in
    linux)
        trap 'rm -rf "$PROGRAM_WORK" ${CLEANUP:-}' EXIT
        local sanitizer
        sanitizer=$(sanitizer_environment "$program") || exit 1
        # One assignment per word, none with spaces.
        # shellcheck disable=SC2086
        env $sanitizer "$@" "$program" 2>"$PROGRAM_LOG" &
        ;;
    windows)
        exe="$program"
        . "$E2E_DIR/wine-env.sh"
        trap 'wineserver -k 2>/dev/null; rm -rf "$PROGRAM_WORK" ${CLEANUP:-}' EXIT
        env "$@" wine "$program" >"$PROGRAM_LOG" 2>&1 &
        ;;
    *) fail "unknown platform $platform" ;;
    esac
    PROGRAM_PID=$!
}

# Waits up to $1 seconds for the program to end and fails unless its exit
# code is 0.
expect_exit_zero() {
    wait_for_exit "$PROGRAM_PID" "$1"
    local code=$?
    [ "$code" = 0 ] || { cat "$PROGRAM_LOG" >&2; fail "exit code $code, expected 0"; }
}

# Prints "ID TITLE" for each top-level window on screen whose title is neither
# empty nor $1 (the program's own window); Wine's input-method windows never
# show, so they are left out as well.
shown_boxes() {
    local own="$1" id title
    xwininfo -root -children 2>/dev/null |
        sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": (.*/\1 \2/p' |
        while read -r id title; do
            [ "$title" = "$own" ] || [ "$title" = "Default IME" ] && continue
            xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && echo "$id $title"
        done
}

# Dismisses every box the process $1 shows (focus, Return), whatever its
# title, until the process ends, waiting at most $2 seconds in all; $3 is the
# title of the program's own window. Appends each box's title, in the order
# they came, to the array BOXES_SEEN. Fails if the process is still running
# at the end, and leaves it running.
dismiss_boxes_until_exit() {
    local pid="$1" seconds="$2" own="$3" id title pressed
    local deadline=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        read -r id title <<<"$(shown_boxes "$own" | head -n 1)"
        if [ -z "$id" ]; then
            sleep 0.2
            continue
        fi
        BOXES_SEEN+=("$title")
        press_key "$id" Return
        pressed=$SECONDS
        # Gone, or the key went astray (a box still mapping): press it again.
        while xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; do
            [ "$SECONDS" -lt "$deadline" ] || return 1
            if [ $((SECONDS - pressed)) -ge 3 ]; then
                press_key "$id" Return
                pressed=$SECONDS
            fi
            sleep 0.1
        done
    done
    return 0
}

# Kills process $1 and every process it started (SDL shows a box from a
# child process of its own, which outlives its parent).
kill_process_tree() {
    local pid="$1" child
    kill -STOP "$pid" 2>/dev/null
    for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do
        kill_process_tree "$child"
    done
    kill -KILL "$pid" 2>/dev/null
}
