#!/usr/bin/env bash
# The Debian package as `cpack -G DEB` makes it from this build: its files and control fields,
# its desktop entry as desktop-file-validate judges it, and its types against the system's. As
# root, and where no torvex package is installed already, `dpkg -i` as a user installs it: the
# program runs from /usr/bin, the desktop names it the default for glTF's binary, knows PLY by
# its entry, and `dpkg -r` then takes every file away. The machine is left as it was found.
# Usage: deb-package.sh CPACK BUILD_DIR HAS_CONVERTER(1|0)
set -uo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
cpack="$1"
build="$2"
has_converter="$3"
require_program linux "$build/torvex"
for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate; do
    command -v "$tool" >/dev/null || skip "no $tool (scripts/install-deps installs it)"
done

root=$(mktemp -d)
at_exit rm -rf "$root"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$root/out" >"$root/cpack.log" 2>&1 ||
    { cat "$root/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(find "$root/out" -maxdepth 1 -name 'torvex_*.deb')
[ -f "$deb" ] || fail "cpack made no torvex_*.deb: $(ls "$root/out")"
version=$(sed -n 's/^project(Torvex VERSION \([0-9.]*\).*/\1/p' "$E2E_DIR/../../CMakeLists.txt")
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "torvex_${version}_${arch}.deb" ] || fail "the package is named $(basename "$deb")"

# The control fields: who, what, and the libraries the programs link, found by dpkg-shlibdeps.
field() { dpkg-deb -f "$deb" "$1"; }
for expected in "Package=torvex" "Version=$version" "Architecture=$arch" "Section=graphics"; do
    [ "$(field "${expected%%=*}")" = "${expected#*=}" ] ||
        fail "${expected%%=*} is '$(field "${expected%%=*}")', expected '${expected#*=}'"
done
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"
depends=$(field Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libegl1; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
        fail "Depends lacks $library: [$depends]"
done

# The files, exactly, and the data byte for byte as committed.
expected=(usr/bin/torvex usr/share/torvex/data/cube.txt usr/share/torvex/data/opengl.tga
    usr/share/torvex/light.ps usr/share/torvex/light.vs usr/share/thumbnailers/torvex.thumbnailer
    usr/share/applications/torvex.desktop usr/share/mime/packages/torvex.xml)
for side in 16 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${side}x${side}/apps/torvex.png"); done
[ "$has_converter" = 1 ] && expected+=(usr/bin/torvex-convert usr/libexec/torvex/torvex-assimp)
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$listed" = "$wanted" ] || fail "the package holds [${listed//$'\n'/ }], expected [${wanted//$'\n'/ }]"
dpkg-deb -x "$deb" "$root/tree" || fail "dpkg-deb -x failed"
for file in data/cube.txt data/opengl.tga light.ps light.vs; do
    cmp -s "$E2E_DATA/$file" "$root/tree/usr/share/torvex/$file" || fail "usr/share/torvex/$file differs"
done
for side in 16 24 32 48 64 128 256; do
    icon="$root/tree/usr/share/icons/hicolor/${side}x${side}/apps/torvex.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${side}x${side}" ] ||
        fail "the ${side}x${side} icon is $(identify -format '%wx%h' "$icon" 2>&1)"
done

# The desktop entry as the desktop reads it, and each of its types known: by the system's
# shared-mime-info or by the package's own entry, which names only types the system lacks.
desktop="$root/tree/usr/share/applications/torvex.desktop"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate warns: $report"
grep -qx 'Exec=torvex %f' "$desktop" || fail "the entry runs [$(grep ^Exec= "$desktop")]"
grep -qx 'Icon=torvex' "$desktop" || fail "the entry's icon is [$(grep ^Icon= "$desktop")]"
mime_xml="$root/tree/usr/share/mime/packages/torvex.xml"
ours=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime_xml")
[ -n "$ours" ] || fail "the package's types entry names no type"
system_knows() {
    [ -f "/usr/share/mime/$1.xml" ] || grep -q "^$1 " /usr/share/mime/aliases 2>/dev/null
}
for type in $ours; do
    ! system_knows "$type" || fail "the package defines $type, which the system already has"
done
mime_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | grep .)
# The formats every Linux build opens; the entry also names the older names of some, for
# systems whose shared-mime-info still uses them.
for type in model/gltf-binary model/gltf+json model/obj model/stl model/x-ply; do
    grep -qx "$type" <<<"$mime_types" || fail "the entry does not open $type: [${mime_types//$'\n'/;}]"
    system_knows "$type" || grep -qx "$type" <<<"$ours" || fail "$type is known neither to the system nor to the package"
done
summary="$(basename "$deb"): ${#expected[@]} files, Depends from the libraries linked, the entry valid"

# Installed as a user installs it: only as root, and only on a machine without Torvex's package,
# which this check would otherwise replace and then remove.
if [ "$(id -u)" -ne 0 ]; then
    echo "PASS: $summary; not installed: installing takes root"
    exit 0
fi
if dpkg-query -W -f='${Status}' torvex 2>/dev/null | grep -q 'installed'; then
    echo "PASS: $summary; not installed: a torvex package is installed on this machine already"
    exit 0
fi
for tool in xdg-mime update-mime-database update-desktop-database; do
    command -v "$tool" >/dev/null || { echo "PASS: $summary; not installed: no $tool (scripts/install-deps installs it)"; exit 0; }
done
# Whatever happens below, the package goes again.
at_exit sh -c 'dpkg -P torvex >/dev/null 2>&1 || true'
# Triggers of shared-mime-info and desktop-file-utils bring the caches up to date at its end.
dpkg -i "$deb" >"$root/dpkg.log" 2>&1 || { cat "$root/dpkg.log" >&2; fail "dpkg -i failed"; }
[ "$(/usr/bin/torvex --version)" = "torvex $version" ] || fail "the installed torvex says [$(/usr/bin/torvex --version 2>&1)]"
# A user of their own, so that no choice of the machine's user stands between the entry and the
# query; the system's folders as the package left them.
home="$root/home"
mkdir -p "$home/.config" "$home/.local/share"
as_user() { env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_CONFIG_DIRS=/etc/xdg XDG_CURRENT_DESKTOP= "$@"; }
grep -q '^model/gltf-binary=.*torvex\.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the desktop's cache does not list torvex.desktop for model/gltf-binary"
default=$(as_user xdg-mime query default model/gltf-binary)
others=$(sed -n 's/^model\/gltf-binary=//p' /usr/share/applications/mimeinfo.cache | tr ';' '\n' | grep -v -x torvex.desktop | grep .)
if [ -z "$others" ]; then
    [ "$default" = torvex.desktop ] || fail "xdg-mime names [$default] for model/gltf-binary, expected torvex.desktop"
else
    # Another program's entry claims the type too; the package takes no one's place, so the
    # user's choice decides, as set here the way a file manager's "Open with" sets it.
    as_user xdg-mime default torvex.desktop model/gltf-binary
    default=$(as_user xdg-mime query default model/gltf-binary)
    [ "$default" = torvex.desktop ] || fail "with torvex.desktop chosen, xdg-mime names [$default] for model/gltf-binary"
fi
# The types the system lacked are in its database now (xdg-mime asks file(1) outside a desktop,
# so the database itself is read): a .ply by its name and by its first line.
[ -f /usr/share/mime/model/x-ply.xml ] || fail "no model/x-ply in /usr/share/mime after dpkg -i"
grep -qx 'model/x-ply:\*\.ply' /usr/share/mime/globs || fail "/usr/share/mime/globs has no *.ply"

dpkg -r torvex >"$root/dpkg.log" 2>&1 || { cat "$root/dpkg.log" >&2; fail "dpkg -r failed"; }
for file in "${expected[@]}"; do
    [ ! -e "/$file" ] || fail "/$file is still there after dpkg -r"
done
[ ! -e /usr/share/torvex ] && [ ! -e /usr/libexec/torvex ] || fail "the data's folders are still there after dpkg -r"
! grep -q 'torvex\.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the desktop's cache still names torvex.desktop after dpkg -r"
[ ! -f /usr/share/mime/model/x-ply.xml ] || fail "model/x-ply is still known after dpkg -r"
dpkg -P torvex >/dev/null 2>&1
! dpkg-query -W torvex >/dev/null 2>&1 || fail "dpkg still knows torvex after purging it"
echo "PASS: $summary; dpkg -i: torvex $version in /usr/bin, xdg-mime's default for model/gltf-binary" \
    "torvex.desktop${others:+ (chosen over ${others//$'\n'/, })}, *.ply model/x-ply; dpkg -r took it all away"
