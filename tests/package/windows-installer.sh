#!/usr/bin/env bash
# The Windows build's packages as `cpack -G "NSIS;ZIP"` makes them: the exe's resources (its
# version, its icon, the manifest as written), the portable .zip's files, and the installer
# under Wine in a prefix of its own, run silently (/S) for every user and for this user alone:
# the files and keys where it says, a .glb opened through the association (`wine start`) shown
# by Torvex with its name in the caption, a default the user set before left as it was, and the
# uninstaller leaving the registry and the disk as they were before.
# Usage: windows-installer.sh CPACK BUILD_WINDOWS_DIR
set -uo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
cpack="$1"
build="$2"
require_program windows "$build/torvex.exe"
[ -f "$build/CPackConfig.cmake" ] || skip "no $build/CPackConfig.cmake (configure the windows-cross preset)"
for tool in makensis wine wineserver x86_64-w64-mingw32-windres; do
    command -v "$tool" >/dev/null || skip "no $tool (scripts/install-deps installs it)"
done
require_display

root=$(mktemp -d)
at_exit rm -rf "$root"
version=$(sed -n 's/^project(Torvex VERSION \([0-9.]*\).*/\1/p' "$E2E_DIR/../../CMakeLists.txt")

# The exe's resources, read back: the version of the project, an icon, and the one manifest as
# committed (no DPI awareness added).
resources=$(x86_64-w64-mingw32-windres -i "$build/torvex.exe" -O rc 2>&1) || fail "windres could not read torvex.exe: $resources"
for line in "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
    "FILEVERSION ${version//./, }, 0" "Type: icon"; do
    grep -qF "$line" <<<"$resources" || fail "torvex.exe's resources lack [$line]"
done
[ "$(grep -c 'RT_MANIFEST' <<<"$resources")" = 1 ] || fail "torvex.exe has not one manifest"
! grep -qi 'dpiAware' <<<"$resources" || fail "torvex.exe's manifest declares DPI awareness"

"$cpack" --config "$build/CPackConfig.cmake" -G "NSIS;ZIP" -B "$root/out" >"$root/cpack.log" 2>&1 ||
    { cat "$root/cpack.log" >&2; fail "cpack -G NSIS;ZIP failed"; }
name="torvex-$version-win64"
installer="$root/out/$name.exe"
[ -f "$installer" ] && [ -f "$root/out/$name.zip" ] || fail "cpack made [$(ls "$root/out")], expected $name.exe and .zip"
! grep -q 'CPack Warning' "$root/cpack.log" || fail "cpack warned: $(grep 'CPack Warning' "$root/cpack.log")"

# The .zip: one folder, the program in bin\ beside the data it opens as ..\Torvex\.
data_files=(Torvex/data/cube.txt Torvex/data/opengl.tga Torvex/light.ps Torvex/light.vs)
zipped=$(python3 -c 'import sys, zipfile; [print(n) for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/")]' \
    "$root/out/$name.zip" | sort)
wanted=$(printf "$name/%s\n" bin/torvex.exe "${data_files[@]}" | sort)
[ "$zipped" = "$wanted" ] || fail "the .zip holds [${zipped//$'\n'/ }], expected [${wanted//$'\n'/ }]"

TORVEX_WINEPREFIX="$root/prefix"
. "$E2E_DIR/wine-env.sh" || fail "no Wine prefix in $root/prefix"
at_exit sh -c 'wineserver -k 2>/dev/null; true'
drive_c="$WINEPREFIX/drive_c"
mkdir -p "$root/models" && python3 "$E2E_DIR/models.py" write "$root/models" >/dev/null || fail "could not write the models"

# What the registry holds of the software of the machine and of the user, to compare after.
registry() {
    local out="$1" hive
    : >"$out"
    for hive in 'HKEY_LOCAL_MACHINE\Software' 'HKEY_CURRENT_USER\Software'; do
        wine regedit /E "$root/hive.reg" "$hive" >/dev/null 2>&1 || fail "regedit could not export $hive"
        # Written in UTF-16; the export's time stamps are no content.
        iconv -f UTF-16LE -t UTF-8 "$root/hive.reg" | tr -d '\r' | grep -v '^#time=' >>"$out"
    done
}
# The value NAME (empty: the default) of KEY, as reg prints it, or nothing where there is none.
value_of() {
    local key="$1" name="$2" flag=(/v "$2")
    [ -n "$name" ] || flag=(/ve)
    wine reg query "$key" "${flag[@]}" 2>/dev/null | tr -d '\r' |
        awk -v n="${name:-(Default)}" '{ line = $0; sub(/^ +/, "", line) }
            index(line, n "    ") == 1 { sub(/^[^ ]+( [^ ]+)* +REG_[A-Z_]+ +/, "", line)
                                            if (line != "(value not set)") print line; exit }'
}
# Waits up to 120 s for every process of the prefix to end (an uninstaller goes on in a copy).
settle() { timeout 120 wineserver -w || fail "Wine's processes did not end within 120 s"; }
registry "$root/before.reg"

# The user's own default for .stl, set before the install: it must stay through both.
wine reg add 'HKCU\Software\Classes\.stl' /ve /d Other.Viewer /f >/dev/null 2>&1 || fail "could not set .stl's default"
registry "$root/with-choice.reg"

# mode root folder: where each install goes and where its keys go.
modes=("AllUsers HKLM" "CurrentUser HKCU")
results=()
for row in "${modes[@]}"; do
    read -r mode hive <<<"$row"
    timeout 120 wine "$installer" /S "/$mode" >"$root/install.log" 2>&1 || fail "$mode: the installer failed: $(cat "$root/install.log")"
    settle
    instdir=$(value_of "$hive\\Software\\Torvex" InstallDir)
    [ -n "$instdir" ] || fail "$mode: no InstallDir in $hive\\Software\\Torvex"
    case "$mode" in
    AllUsers) [ "$instdir" = 'C:\Program Files\Torvex' ] || fail "$mode: installed in $instdir" ;;
    CurrentUser) [[ "$instdir" == 'C:\users\'*'\Programs\Torvex' ]] || fail "$mode: installed in $instdir" ;;
    esac
    unix_dir=$(winepath -u "$instdir" 2>/dev/null)
    for file in bin/torvex.exe Uninstall.exe "${data_files[@]}"; do
        [ -f "$unix_dir/$file" ] || fail "$mode: no $file in $instdir"
    done
    for file in "${data_files[@]}"; do
        cmp -s "$E2E_DATA/${file#Torvex/}" "$unix_dir/$file" || fail "$mode: $file differs from the committed one"
    done
    if [ "$mode" = AllUsers ]; then start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    else start_menu=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs; fi
    [ -f "$start_menu/Torvex.lnk" ] || fail "$mode: no Torvex.lnk in $start_menu"

    exe="$instdir\\bin\\torvex.exe"
    classes="$hive\\Software\\Classes"
    for expected in "$classes\\Torvex.Model\\shell\\open\\command||\"$exe\" \"%1\"" \
        "$classes\\Applications\\torvex.exe\\shell\\open\\command||\"$exe\" \"%1\"" \
        "$classes\\.glb|Torvex.Model|" "$classes\\.gltf\\OpenWithProgids|Torvex.Model|" \
        "$classes\\.obj\\OpenWithProgids|Torvex.Model|" "$classes\\.stl\\OpenWithProgids|Torvex.Model|" \
        "$classes\\.ply\\OpenWithProgids|Torvex.Model|" "$classes\\Applications\\torvex.exe\\SupportedTypes|.glb|" \
        "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Torvex|DisplayVersion|$version" \
        "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Torvex|UninstallString|\"$instdir\\Uninstall.exe\" /$mode" \
        "$hive\\Software\\RegisteredApplications|Torvex|Software\\Torvex\\Capabilities"; do
        IFS='|' read -r key value data <<<"$expected"
        wine reg query "$key" >/dev/null 2>&1 || fail "$mode: no key $key"
        got=$(value_of "$key" "$value")
        [ "$got" = "$data" ] || fail "$mode: $key [${value:-(Default)}] is [$got], expected [$data]"
    done
    # The default the user set is theirs still; where the type had none, the program's it is.
    [ "$(value_of 'HKCU\Software\Classes\.stl' '')" = Other.Viewer ] ||
        fail "$mode: the user's default for .stl became [$(value_of 'HKCU\Software\Classes\.stl' '')]"
    [ -z "$(value_of "$classes\.stl" '')" ] || [ "$hive" = HKCU ] ||
        fail "$mode: the machine's .stl has the default [$(value_of "$classes\.stl" '')] over the user's"

    # A .glb opened as Explorer opens it: through its association, the program's caption naming it.
    # Windows reads the user's classes over the machine's in HKCR; where Wine's HKCR holds only
    # the machine's, ShellExecute cannot see a per-user association, so only its keys are checked.
    opened="cube.glb opened through the association"
    if [ "$hive" = HKCU ] && ! wine reg query 'HKCR\Torvex.Model' >/dev/null 2>&1; then
        opened="not opened: this Wine's HKCR lacks the user's classes"
    else
    (cd "$root/models" && exec wine start /wait cube.glb) >"$root/start.log" 2>&1 &
    opener=$!
    window=$(wait_for_window "$opener" 90 Torvex) || give_up "$opener" "$root/start.log" "$mode: no Torvex window for cube.glb"
    # The caption names the model once it is read.
    caption_names_model() {
        title=$(xwininfo -id "$window" 2>/dev/null | sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p')
        [[ "$title" == *cube.glb* ]]
    }
    poll_until 60 caption_names_model || give_up "$opener" "$root/start.log" "$mode: the window is titled [$title]"
    press_key "$window" Escape
    wait_for_exit "$opener" 60 && code=0 || code=$?
    settle
    [ "$code" = 0 ] || fail "$mode: the program opened through the association ended with $code"
    fi

    timeout 120 wine "$unix_dir/Uninstall.exe" /S "/$mode" >"$root/uninstall.log" 2>&1 || fail "$mode: the uninstaller failed"
    settle
    [ ! -e "$unix_dir" ] || fail "$mode: $instdir is still there: $(cd "$unix_dir" && find . | head)"
    [ ! -e "$start_menu/Torvex.lnk" ] || fail "$mode: Torvex.lnk is still in the Start menu"
    registry "$root/after.reg"
    diff "$root/with-choice.reg" "$root/after.reg" >"$root/left.diff" ||
        fail "$mode: the uninstaller left the registry changed: $(head -c 2000 "$root/left.diff")"
    results+=("$mode in $instdir, $opened")
done

# Without the user's choice the registry is as it was before the first install, to the key.
wine reg delete 'HKCU\Software\Classes\.stl' /f >/dev/null 2>&1
# The choice made the user's Classes key where the prefix had none.
grep -qxF '[HKEY_CURRENT_USER\Software\Classes]' "$root/before.reg" ||
    wine reg delete 'HKCU\Software\Classes' /f >/dev/null 2>&1
registry "$root/after.reg"
diff "$root/before.reg" "$root/after.reg" >"$root/left.diff" || fail "the registry differs from before: $(head -c 2000 "$root/left.diff")"
echo "PASS: $name.exe /S for ${results[*]/%/;} files, keys and the Start menu where it says;" \
    ".stl's own default kept; the uninstaller left nothing." \
    "$name.zip: ${#data_files[@]} data files beside bin/torvex.exe"
