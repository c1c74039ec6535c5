#!/usr/bin/env bash
# The Linux program as `cmake --install` lays it out in a fresh prefix: bin/torvex (and
# bin/torvex-convert where it is built) and the data, as committed, in share/torvex/. Started
# from a folder beside no Torvex/, it finds that data from its own folder and draws the
# spinning cube (the checks of spinning-cube.sh); with the data gone from the prefix it
# fails as it always has: the reason on stderr, then the model box, and exit code 0.
# Usage: installed-tree.sh CMAKE BUILD_DIR HAS_CONVERTER(1|0)
set -uo pipefail
. "$(dirname "$0")/lib.sh"
cmake="$1"
build="$2"
has_converter="$3"
require_program linux "$build/torvex"
require_display

root=$(mktemp -d)
at_exit rm -rf "$root"
chmod 755 "$root"
prefix="$root/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$root/install.log" 2>&1 ||
    { cat "$root/install.log" >&2; fail "cmake --install $build failed"; }

# The layout, exactly: no other file, and the data byte for byte.
expected=(bin/torvex share/torvex/data/cube.txt share/torvex/data/opengl.tga
    share/torvex/light.ps share/torvex/light.vs share/thumbnailers/torvex.thumbnailer
    share/applications/torvex.desktop share/mime/packages/torvex.xml)
# The icon's pictures, drawn by this build's program at each size.
for side in 16 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${side}x${side}/apps/torvex.png"); done
# The converter needs Assimp, and where Assimp is found the importer's child is built too.
[ "$has_converter" = 1 ] && expected+=(bin/torvex-convert libexec/torvex/torvex-assimp)
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$installed" = "$wanted" ] ||
    fail "installed [${installed//$'\n'/ }], expected [${wanted//$'\n'/ }]"
for file in bin/torvex bin/torvex-convert libexec/torvex/torvex-assimp; do
    [ ! -e "$prefix/$file" ] || [ -x "$prefix/$file" ] || fail "$file is not executable"
done
for file in data/cube.txt data/opengl.tga light.ps light.vs; do
    cmp -s "$E2E_DATA/$file" "$prefix/share/torvex/$file" || fail "share/torvex/$file differs from Torvex/$file"
done

# The installed converter reads Assimp's formats through the installed child, not the build's.
converted=""
if [ "$has_converter" = 1 ]; then
    "$prefix/bin/torvex-convert" "$E2E_DIR/../import/fixtures/box.dae" "$root/box.txt" \
        2>"$root/convert.log" ||
        fail "the installed converter could not convert box.dae: $(cat "$root/convert.log")"
    [ "$(head -n 1 "$root/box.txt")" = "Vertex Count: 36" ] ||
        fail "the installed converter wrote [$(head -n 1 "$root/box.txt")], expected 36 vertices"
    converted="; the installed converter read box.dae through libexec/torvex/torvex-assimp"
fi

# The thumbnailer's command as a file manager runs it, without a display (a sandboxed
# thumbnailer has none): %i the model, %o the picture, %s its side. The picture is square,
# the glTF cube framed whole inside it on a transparent background.
thumbnailer="$prefix/share/thumbnailers/torvex.thumbnailer"
grep -qx '\[Thumbnailer Entry\]' "$thumbnailer" || fail "the thumbnailer has no [Thumbnailer Entry]"
grep -q '^MimeType=.*model/gltf-binary;' "$thumbnailer" ||
    fail "the thumbnailer does not name glTF's binary: $(grep MimeType "$thumbnailer")"
python3 "$E2E_DIR/models.py" write "$root" || fail "could not write the models"
command=$(sed -n 's/^Exec=//p' "$thumbnailer")
command=${command//%i/$root/cube.glb}
command=${command//%o/$root/thumbnail.png}
command=${command//%s/128}
# shellcheck disable=SC2086  # the command's words, as the file manager splits them
(cd "$root" && PATH="$prefix/bin:$PATH" env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 $command) \
    2>"$root/thumbnail.log" || fail "the thumbnailer's command failed: $(cat "$root/thumbnail.log")"
thumbnail=$(identify -format '%wx%h %[channels]' "$root/thumbnail.png" 2>/dev/null)
[ "$thumbnail" = "128x128 srgba" ] || fail "the thumbnail is '$thumbnail', expected 128x128 srgba"
drawn_box=$(convert "$root/thumbnail.png" -alpha extract -trim -format '%w %h' info:)
read -r thumb_width thumb_height <<<"$drawn_box"
[ "$thumb_width" -ge 32 ] && [ "$thumb_width" -lt 128 ] && [ "$thumb_height" -lt 128 ] ||
    fail "the thumbnail's cube covers $drawn_box of 128 x 128: not framed whole"
rm -f "$root/cube.glb" "$root/thumbnail.png"

# NOTE: spinning-cube.sh starts the program from the folder its path names. A link to the
# installed program in an unrelated folder makes that folder the working one, while the
# program itself still runs from, and looks beside, $prefix/bin.
elsewhere="$root/somewhere/run"
mkdir -p "$elsewhere"
ln -s "$prefix/bin/torvex" "$elsewhere/torvex"
[ ! -e "$elsewhere/../Torvex" ] || fail "$elsewhere has a Torvex/ beside it"
drawn=$(bash "$E2E_DIR/spinning-cube.sh" linux "$elsewhere/torvex") ||
    { echo "$drawn"; fail "the installed program, started from $elsewhere, did not show the cube"; }

rm -rf "$prefix/share/torvex"
start_program linux "$prefix/bin/torvex" "$elsewhere"
titles=$(dismiss_boxes_until_exit "$PROGRAM_PID" 30 Torvex) ||
    give_up "$PROGRAM_PID" "$PROGRAM_LOG" "still running after 30 s (boxes: [${titles:-none}])"
wait "$PROGRAM_PID"
code=$?
[ "$code" = 0 ] || fail "without its data: exit code $code, expected 0"
[ "$titles" = "$(box_caption model)" ] ||
    fail "without its data: boxes titled [${titles//$'\n'/ | }], expected [$(box_caption model)]"
reason="torvex: ../Torvex/data/cube.txt: No such file or directory"
lines=$(cat "$PROGRAM_LOG")
[ "$lines" = "$reason"$'\n'"$(box_log_line linux model)" ] ||
    fail "without its data: stderr [${lines//$'\n'/ | }], expected [$reason | $(box_log_line linux model)]"
echo "PASS: installed ${#expected[@]} files; from $elsewhere: ${drawn#PASS (linux): }; without" \
    "share/torvex: [$reason] and the model box, exit code 0$converted; the thumbnailer's" \
    "command drew a 128 x 128 thumbnail"
