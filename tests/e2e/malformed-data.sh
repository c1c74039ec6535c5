#!/usr/bin/env bash
# The real program against a copy of Torvex/ with one data file broken at a time, one case
# per row of malformed-cases.txt: every box it shows is dismissed as a person would, and
# the boxes' captions and texts, the line on stderr that says why (on Linux, stderr holds
# exactly that line and then the boxes' lines), the diagnostics files and exit code 0 are
# checked, with a time bound per case so that a hang fails instead of stalling. Every case
# gets a PASS, FAIL or SKIP line; any FAIL fails.
# Usage: malformed-data.sh linux|windows PROGRAM [CASE...]
# MALFORMED_CASES names another table; MALFORMED_CASE_SECONDS sets the bound per case.
set -uo pipefail
. "$(dirname "$0")/lib.sh"
platform="$1"
require_program "$platform" "$2"
program=$(readlink -f "$2")
shift 2
only=("$@")
table="${MALFORMED_CASES:-$E2E_DIR/malformed-cases.txt}"
require_display

# Wine takes several seconds to start a program; a box never comes later than this.
case "$platform" in
linux) case_seconds="${MALFORMED_CASE_SECONDS:-30}" ;;
windows) case_seconds="${MALFORMED_CASE_SECONDS:-60}" ;;
*) fail "unknown platform $platform" ;;
esac

# Root reads any file whatever its mode, so an unreadable file needs another user.
unprivileged_user=nobody

# The ways of breaking a file; each acts on $target.

make_missing() { rm -rf "$target"; }
make_empty() { : >"$target"; }
make_directory() { rm -f "$target" && mkdir "$target"; }
make_unreadable() { chmod 000 "$target"; }
make_fifo() { rm -rf "$target" && mkfifo "$target"; }
# A device that reads without end.
make_endless_device() { rm -rf "$target" && ln -s /dev/zero "$target"; }
keep_bytes() { head -c "$1" "$target" >"$target.new" && mv "$target.new" "$target"; }
drop_bytes() { head -c "-$1" "$target" >"$target.new" && mv "$target.new" "$target"; }
sed_edit() { sed -i "$1" "$target"; }
set_count() { sed -i "1s/.*/Vertex Count: $1/" "$target"; }

# Writes byte value $2 at offset $1, for each pair given.
set_bytes() {
    while [ "$#" -ge 2 ]; do
        # shellcheck disable=SC2059  # the byte's escape is the format
        printf "\\x$(printf %02x "$2")" |
            dd of="$target" bs=1 seek="$1" conv=notrunc status=none || return 1
        shift 2
    done
}

# Replaces the file with $1 bytes from a fixed generator seeded with $2, so every run
# sees the same garbage.
fill_garbage() {
    local count="$1" state="$2" i escapes=""
    for ((i = 0; i < count; ++i)); do
        state=$(((state * 1103515245 + 12345) & 0x7fffffff))
        printf -v escapes '%s\\x%02x' "$escapes" $(((state >> 16) & 0xff))
    done
    rm -rf "$target"
    # shellcheck disable=SC2059  # the escapes are the format
    printf "$escapes" >"$target"
}

# Lines $1 on one line, separated by " | ".
joined() {
    local text="${1%$'\n'}"
    echo -n "${text//$'\n'/ | }"
}

# Runs one case in a subshell of its own; prints what went wrong, if anything, and ends
# with 0 (pass), 1 (fail) or 77 (skip).
run_case() {
    local name="$1" file="$2" breakage="$3" boxes="$4" diagnostics="$5" reason="$6"
    fail() {
        echo "$*"
        exit 1
    }
    skip() {
        echo "$*"
        exit 77
    }

    local root expected_boxes=() box
    for box in $boxes; do
        box_caption "$box" >/dev/null || fail "table: unknown box $box"
        expected_boxes+=("$box")
    done
    root=$(mktemp -d)
    at_exit rm -rf "$root"
    make_data_copy "$root" || fail "cannot copy $E2E_DATA"
    target="$root/Torvex/$file"
    (cd "$root/Torvex" && eval "$breakage") || fail "could not break $file with: $breakage"
    if [ -f "$target" ] && [ "$breakage" != make_unreadable ] && cmp -s "$E2E_DATA/$file" "$target"; then
        fail "'$breakage' left $file as it was"
    fi

    local runner=() program_to_run="$program"
    if [ "$breakage" = make_unreadable ]; then
        [ "$platform" = linux ] || skip "unreadable files are only arranged for the Linux program"
        if [ "$EUID" = 0 ]; then
            id "$unprivileged_user" >/dev/null 2>&1 || skip "no user $unprivileged_user to run as"
            runner=(setpriv "--reuid=$unprivileged_user"
                "--regid=$(id -gn "$unprivileged_user")" --clear-groups --)
            chown "$unprivileged_user" "$root/run"
            # A checkout under root's home is closed to other users; the program needs only
            # system libraries, so a copy of it runs as well.
            if ! "${runner[@]}" test -x "$program_to_run"; then
                mkdir "$root/bin" && cp "$program" "$root/bin/" && chmod 755 "$root/bin"
                program_to_run="$root/bin/$(basename "$program")"
                "${runner[@]}" test -x "$program_to_run" ||
                    skip "$unprivileged_user cannot run $program or a copy of it"
            fi
            "${runner[@]}" xwininfo -root >/dev/null 2>&1 ||
                skip "$unprivileged_user cannot reach the display $DISPLAY"
            [ -z "$("${runner[@]}" find "$root/Torvex" ! -path "$target" ! -readable)" ] ||
                skip "$unprivileged_user cannot read the rest of the copy of Torvex/"
        fi
        ! "${runner[@]}" test -r "$target" ||
            skip "$file stays readable with mode 000 for user $(id -un)"
    fi

    # The program runs through runner (as the other user) when there is one.
    start_program "$platform" "$program_to_run" "$root/run" WINEDEBUG=trace+msgbox "${runner[@]}"
    local shown_titles
    if ! shown_titles=$(dismiss_boxes_until_exit "$PROGRAM_PID" "$case_seconds" Torvex); then
        local state="no window"
        if [ -n "$(xwininfo -root -children 2>/dev/null | awk '$2 == "\"Torvex\":" { print $1 }' |
            while read -r id; do is_viewable "$id" && echo up; done)" ]; then
            state="its window up"
        fi
        kill_process_tree "$PROGRAM_PID"
        fail "still running after ${case_seconds} s ($state, boxes so far: [$(joined "$shown_titles")]);" \
            "stderr: [$(joined "$(tail -c 400 "$PROGRAM_LOG")")]"
    fi
    wait "$PROGRAM_PID"
    local code=$? problems=()

    if [ "$code" -gt 128 ]; then
        problems+=("killed by signal $((code - 128))")
    elif [ "$code" != 0 ]; then
        problems+=("exit code $code, expected 0")
    fi

    # The line that says why comes before the boxes, on both platforms.
    local reason_line
    case "$reason" in
    ../*) reason_line="torvex: $reason" ;;
    *) reason_line="torvex: ../Torvex/$file: $reason" ;;
    esac
    local run_folder
    if [ "$platform" = linux ]; then
        run_folder="$(readlink -f "$root/run")/"
    else
        # Wine's drive Z: is the root of the file system.
        run_folder="$(readlink -f "$root/run")"
        run_folder="Z:${run_folder//\//\\}\\"
    fi
    reason_line="${reason_line//\{run\}/$run_folder}"
    local expected_titles="" expected_lines="" shown_lines
    [ "$platform" = linux ] && expected_lines="$reason_line"$'\n'
    for box in "${expected_boxes[@]}"; do
        expected_titles+="$(box_caption "$box")"$'\n'
        expected_lines+="$(box_log_line "$platform" "$box")"$'\n'
    done
    [ "$shown_titles" = "${expected_titles%$'\n'}" ] ||
        problems+=("boxes titled [$(joined "$shown_titles")], expected [$(joined "$expected_titles")]")
    if [ "$platform" = linux ]; then
        shown_lines=$(cat "$PROGRAM_LOG")
    else
        shown_lines=$(wine_box_lines "$PROGRAM_LOG")
    fi
    [ "$shown_lines" = "${expected_lines%$'\n'}" ] ||
        problems+=("stderr [$(joined "$shown_lines")], expected [$(joined "$expected_lines")]")
    if [ "$platform" = windows ]; then
        # Wine mixes its own lines into the log; the reason must be there before any box.
        # The Windows runtime ends the program's lines with CR LF.
        local first
        first=$(tr -d '\r' <"$PROGRAM_LOG" | grep -a -n -x -F -- "$reason_line" | head -1 |
            cut -d: -f1)
        if [ -z "$first" ]; then
            problems+=("no line [$reason_line] in the log: [$(joined "$(grep -a '^torvex:' "$PROGRAM_LOG")")]")
        elif grep -a -n 'MSGBOX_OnInit' "$PROGRAM_LOG" | head -1 | cut -d: -f1 |
            awk -v reason="$first" '$1 < reason { found = 1 } END { exit !found }'; then
            problems+=("the reason came after a box")
        fi
    fi

    local log wanted=""
    [ "$diagnostics" = - ] || wanted="${diagnostics%%~*}"
    for log in shader-error.txt linker-error.txt; do
        if [ "$log" = "$wanted" ]; then
            if [ ! -f "$root/run/$log" ]; then
                problems+=("no $log beside the program")
            elif ! grep -q -F -- "${diagnostics#*~}" "$root/run/$log"; then
                problems+=("$log lacks '${diagnostics#*~}': $(head -c 200 "$root/run/$log")")
            fi
        elif [ -e "$root/run/$log" ]; then
            problems+=("an unexpected $log: $(head -c 200 "$root/run/$log")")
        fi
    done

    if [ "${#problems[@]}" -gt 0 ]; then
        printf '%s\n' "${problems[@]}"
        exit 1
    fi
    echo "${#expected_boxes[@]} box(es) in order, exit code 0"
    exit 0
}

trim() { sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$1"; }

outcome=$(mktemp)
at_exit rm -f "$outcome"
started=$SECONDS
passed=0
failed=0
skipped=0
while IFS='|' read -r platforms name file breakage boxes diagnostics reason; do
    case "$platforms" in '' | '#'*) continue ;; esac
    platforms=$(trim "$platforms")
    name=$(trim "$name")
    [[ ",$platforms," == *",$platform,"* ]] || continue
    if [ "${#only[@]}" -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
    # A file, not a pipe: something the program leaves behind may hold its output open.
    (run_case "$name" "$(trim "$file")" "$(trim "$breakage")" "$(trim "$boxes")" \
        "$(trim "$diagnostics")" "$(trim "$reason")") >"$outcome" 2>&1 </dev/null
    rc=$?
    out=$(cat "$outcome")
    case "$rc" in
    0)
        verdict=PASS
        passed=$((passed + 1))
        ;;
    77)
        verdict=SKIP
        skipped=$((skipped + 1))
        ;;
    *)
        verdict=FAIL
        failed=$((failed + 1))
        ;;
    esac
    echo "$verdict ($platform, $name): ${out//$'\n'/; }"
done <"$table"

total=$((passed + failed + skipped))
echo "$platform: $total case(s), $passed passed, $failed failed, $skipped skipped in $((SECONDS - started)) s"
[ "$total" -gt 0 ] || fail "no case of $table runs on $platform"
[ "$failed" = 0 ]
