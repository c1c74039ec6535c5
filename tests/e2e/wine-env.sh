# Sourced: a private Wine prefix beside the Windows build, created once,
# without the Mono and Gecko prompts.
export WINEPREFIX="${TORVEX_WINEPREFIX:-$(readlink -f "$(dirname "${exe:-.}")")/wineprefix}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || fail "wineboot could not create $WINEPREFIX"
    wineserver -w
fi
