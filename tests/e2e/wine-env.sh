# Sourced with the path of torvex.exe as its argument (`. wine-env.sh EXE`):
# a private Wine prefix beside that program, created once, without the Mono
# and Gecko prompts (TORVEX_WINEPREFIX, when set, names another). Returns 1
# when Wine cannot create it.
# shellcheck shell=bash
export WINEPREFIX="${TORVEX_WINEPREFIX:-$(readlink -f "$(dirname "${1:-.}")")/wineprefix}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    if ! wineboot -i >/dev/null 2>&1; then
        echo "wineboot could not create $WINEPREFIX" >&2
        return 1
    fi
    wineserver -w
fi
