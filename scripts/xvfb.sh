# Sourced by the scripts: a private Xvfb for DISPLAY, and whether a display opens.
# The screen size can be set with TORVEX_XVFB_SCREEN (default 1280x1024x24).
# shellcheck shell=bash

start_xvfb() {
    local screen="${TORVEX_XVFB_SCREEN:-1280x1024x24}"
    local number
    for number in $(seq 90 140); do
        [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ] && continue
        # -noreset: by default the server resets whenever its last client
        # leaves, and a program connecting during that reset is refused; the
        # tests start one program after another, so that would be a flake.
        Xvfb ":${number}" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
        TORVEX_XVFB_PID=$!
        local waited=0
        while [ ! -e "/tmp/.X11-unix/X${number}" ] && [ "$waited" -lt 50 ]; do
            kill -0 "$TORVEX_XVFB_PID" 2>/dev/null || break
            sleep 0.1
            waited=$((waited + 1))
        done
        if [ -e "/tmp/.X11-unix/X${number}" ]; then
            export DISPLAY=":${number}"
            trap stop_xvfb EXIT
            return 0
        fi
    done
    echo "Could not start Xvfb" >&2
    return 1
}

stop_xvfb() {
    if [ -n "${TORVEX_XVFB_PID:-}" ]; then
        kill "$TORVEX_XVFB_PID" 2>/dev/null || true
        wait "$TORVEX_XVFB_PID" 2>/dev/null || true
        TORVEX_XVFB_PID=
    fi
}

# Whether an X client could open the display $DISPLAY: a connection made and
# accepted, its authorization included. xdpyinfo asks, where it is installed;
# otherwise a few lines of C over Xlib, the library SDL opens the display
# with, compiled on the spot (the compiler and libx11-dev are both in the run
# set). A machine without either yet, such as a fresh one before install-deps
# has run, can only be asked whether a local display's socket is there.
display_opens() {
    [ -n "${DISPLAY:-}" ] || return 1
    if command -v xdpyinfo >/dev/null 2>&1; then
        timeout 10 xdpyinfo >/dev/null 2>&1
        return
    fi
    if command -v cc >/dev/null 2>&1 && pkg-config --exists x11 2>/dev/null; then
        local dir status=0
        dir=$(mktemp -d)
        printf '%s\n' '#include <X11/Xlib.h>' \
            'int main(void) { Display *d = XOpenDisplay(0); if (!d) return 1; XCloseDisplay(d); return 0; }' \
            >"$dir/opens.c"
        # One word per flag.
        # shellcheck disable=SC2046
        if cc "$dir/opens.c" -o "$dir/opens" $(pkg-config --cflags --libs x11) 2>/dev/null; then
            timeout 10 "$dir/opens" 2>/dev/null || status=1
        else
            status=2
        fi
        rm -rf "$dir"
        [ "$status" != 2 ] && return "$status"
    fi
    # A local display, ":N", "unix:N" or either with ".SCREEN", listens on
    # /tmp/.X11-unix/XN; any other (over TCP) is taken to open.
    local number
    case "$DISPLAY" in
    :* | unix:*)
        number=${DISPLAY#*:}
        number=${number%%.*}
        ;;
    *) return 0 ;;
    esac
    [ -S "/tmp/.X11-unix/X${number}" ] || grep -q " @/tmp/.X11-unix/X${number}\$" /proc/net/unix 2>/dev/null
}

# Whether scripts/run has to start Torvex under Xvfb: there is no Wayland
# display and no X display that opens.
needs_xvfb() {
    [ -z "${WAYLAND_DISPLAY:-}" ] && ! display_opens
}
