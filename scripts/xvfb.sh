# Sourced by the scripts: starts a private Xvfb and points DISPLAY at it.
# The screen size can be set with TORVEX_XVFB_SCREEN (default 1280x1024x24).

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
