#!/usr/bin/env bash
# Checks one Windows package under Wine, in a Wine prefix of its own:
#   check_windows_packages.sh zip ZIP
#   check_windows_packages.sh installer SETUP_EXE
# The zip unpacks into one folder whose corvane.exe and corvane.com run and
# print the version. The installer, run silently (/S), puts the program into
# the user's programs folder and the Start-menu entry in place, starting in
# the install folder; the installed program runs. The silent uninstall
# removes the program's files, the entry and the shortcuts to a shard that
# the installed program made, and keeps the player's data files and help
# texts, and the shortcuts of another Corvane folder. The two run as tests
# of their own, side by side.
set -euo pipefail
package=$1
path=$2

source "$(dirname "$0")/../support/wine_prefix.sh"
source "$(dirname "$0")/../support/checks.sh"
version() {  # PROGRAM: what its --version prints, without CR
    "$wine" "$1" --version 2>&1 | tr -d '\r'
}

check_zip() {
    echo "== the zip"
    size=$(stat -c %s "$1")
    echo "$(basename "$1"): $size bytes"
    # Qt is most of it, 12 MB; the two programs, each with libarchive,
    # liblzma, zlib and libcrypto's SHA-256 linked in, and the update's DLLs
    # beside them (libcurl on Schannel with nghttp2, libsodium) add 2.7 MB.
    [ "$size" -le $((20 * 1024 * 1024)) ] || fail "the zip is larger than 20 MB"
    unzip -q "$1" -d "$work/unpacked"
    folder=$work/unpacked/$(basename "$1" .zip)
    for file in corvane.exe corvane.com Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
        libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libcurl.dll libsodium-23.dll enhelp.txt ithelp.txt LICENSE.txt \
        licenses/LGPL-3.txt licenses/Qt-copyright.txt licenses/libarchive-COPYING.txt \
        licenses/xz-COPYING.txt licenses/zlib-copyright.txt licenses/curl-COPYING.txt \
        licenses/nghttp2-COPYING.txt licenses/libsodium-LICENSE.txt licenses/openssl-LICENSE.txt; do
        [ -f "$folder/$file" ] || fail "the zip has no $file"
    done
    expect_equal "the zip's corvane.exe --version" "corvane 1.2" "$(version "$folder/corvane.exe")"
    # The version resource, which the file's properties in Explorer show: its
    # strings are UTF-16, each value after its name.
    for program in corvane.exe corvane.com; do
        for field in FileVersion ProductVersion; do
            expect_equal "$program's $field" 1.2 \
                "$(strings -n 3 -el "$folder/$program" | grep -A1 -x "$field" | tail -n 1)"
        done
    done
    expect_equal "the zip's corvane.com --version" "corvane 1.2" "$(version "$folder/corvane.com")"
}

check_installer() {
    echo "== the installer"
    "$wine" "$1" /S || fail "the silent install ended with status $?"
    "$wineserver" -w
    user_dir=$WINEPREFIX/drive_c/users/$(id -un)
    installed=$user_dir/AppData/Local/Programs/Corvane
    programs="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
    entry=$programs/Corvane.lnk
    for file in corvane.exe corvane.com Qt6Core.dll platforms/qwindows.dll libcurl.dll enhelp.txt \
        uninstall.exe; do
        [ -f "$installed/$file" ] || fail "the install has no $file"
    done
    [ -f "$entry" ] || fail "no Start-menu entry"
    # The entry's working directory, from the shell link's string data.
    working_directory=$(python3 - "$entry" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x01:  # a target ID list
    at += 2 + struct.unpack_from("<H", data, at)[0]
if flags & 0x02:  # link info
    at += struct.unpack_from("<I", data, at)[0]
unicode = bool(flags & 0x80)
for bit in (0x04, 0x08, 0x10):  # name, relative path, working directory
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        size = count * (2 if unicode else 1)
        text = data[at + 2:at + 2 + size].decode("utf-16-le" if unicode else "latin-1")
        at += 2 + size
        if bit == 0x10:
            print(text.rstrip("\0"))
PYTHON
    )
    expect_equal "the entry's working directory" \
        "C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Corvane" "$working_directory"
    expect_equal "the installed corvane.exe --version" "corvane 1.2" "$(version "$installed/corvane.exe")"
    status=0
    (cd "$installed" && "$wine" "$installed/corvane.com" --list >/dev/null 2>&1) || status=$?
    expect_equal "the installed corvane.com --list without a shard list: status" 0 "$status"

    echo "== the uninstaller"
    # A shortcut to a shard from the installed program, and one from a copy
    # of it in another folder, as a portable Corvane beside it would make.
    make_shortcut() {  # FOLDER NAME: FOLDER's program writes the shortcut to its one shard NAME
        printf '%s\r\n' "Corvane - Shards version 1" "$2" client.exe 1 'C:\' "[ZEM FINESHARD]" \
            >"$1/Shards.zem"
        (cd "$1" && "$wine" "$1/corvane.com" --create-shortcut "$2" >/dev/null 2>&1) ||
            fail "--create-shortcut $2 in $1 ended with status $?"
    }
    cp -a "$installed" "$work/other"
    make_shortcut "$installed" Alpha
    make_shortcut "$work/other" Other
    for name in Alpha Other; do
        [ -f "$programs/Corvane - $name.lnk" ] || fail "no shortcut to $name before the uninstall"
    done
    mkdir -p "$installed/Originals/0123"
    printf 'kept' >"$installed/Originals/0123/manifest"
    : >"$installed/Originals/0123.lock"
    : >"$installed/Corvane-window.lock"
    "$wine" "$installed/uninstall.exe" /S || fail "the silent uninstall ended with status $?"
    "$wineserver" -w  # the uninstaller runs on from a copy of itself
    for file in corvane.exe corvane.com Qt6Core.dll platforms/qwindows.dll libcurl.dll uninstall.exe \
        LICENSE.txt licenses/LGPL-3.txt; do
        [ -e "$installed/$file" ] && fail "the uninstall left $file"
    done
    [ -e "$installed/platforms" ] && fail "the uninstall left platforms/"
    for file in Corvane-window.lock Originals/0123.lock; do
        [ -e "$installed/$file" ] && fail "the uninstall left the lock file $file"
    done
    [ -e "$entry" ] && fail "the uninstall left the Start-menu entry"
    [ -e "$programs/Corvane - Alpha.lnk" ] && fail "the uninstall left the shortcut to Alpha"
    [ -f "$programs/Corvane - Other.lnk" ] || fail "the uninstall removed another Corvane's shortcut"
    for file in Shards.zem Originals/0123/manifest enhelp.txt ithelp.txt; do
        [ -f "$installed/$file" ] || fail "the uninstall removed the player's $file"
    done
}

case $package in
zip) check_zip "$path" ;;
installer) check_installer "$path" ;;
*)
    echo "usage: $0 zip ZIP | installer SETUP_EXE" >&2
    exit 2
    ;;
esac
end_checks "the Windows $package checked"
