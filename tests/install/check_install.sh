#!/usr/bin/env bash
# Installs the build tree $1 into a temporary prefix and checks what landed
# there: every file in its place, the desktop entry and the AppStream metadata
# accepted by their validators, and the installed program run without any
# display, taking the help texts from its own installation.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
app_id=org.example.corvane.Corvane

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

expected=(
    bin/corvane
    lib/corvane/corvane
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    share/corvane/enhelp.txt
    share/corvane/ithelp.txt
    share/man/man6/corvane.6.gz
    share/doc/corvane/copyright
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/corvane.png")
done
status=0
for file in "${expected[@]}"; do
    if [ ! -f "$prefix/$file" ]; then
        echo "missing: $file"
        status=1
    fi
done
# A PNG file's width and height: big-endian 32-bit numbers at offset 16.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'
}
for size in 16 32 48 64 128 256; do
    if [ "$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/corvane.png")" != "${size}x${size}" ]; then
        echo "icon of the wrong size: ${size}x${size}"
        status=1
    fi
done

desktop-file-validate "$prefix/share/applications/$app_id.desktop" || status=1
grep -qx 'Categories=Game;' "$prefix/share/applications/$app_id.desktop" || status=1
grep -q '^Name\[it\]=' "$prefix/share/applications/$app_id.desktop" || status=1
grep -q '^Comment\[it\]=' "$prefix/share/applications/$app_id.desktop" || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || status=1

# The installed program, with a changed installed help text to tell it from
# the source tree's copy.
echo "installed copy" >> "$prefix/share/corvane/enhelp.txt"
home=$prefix/home
version=$(env -i HOME="$home" PATH=/usr/bin:/bin "$prefix/bin/corvane" --version)
[ "$version" = "corvane 1.2" ] || { echo "version: $version"; status=1; }
env -i HOME="$home" PATH=/usr/bin:/bin "$prefix/bin/corvane" --list
cmp "$prefix/share/corvane/enhelp.txt" "$home/.local/share/corvane/enhelp.txt" || status=1

[ $status -eq 0 ] && echo "install checked: ${#expected[@]} files"
exit $status
