#!/usr/bin/env bash
# Makes PREFIX a fresh Wine prefix, as `wineboot --init` makes one:
#   fresh_wine_prefix.sh PREFIX
# A copy of a prefix booted once per machine and Wine version, kept in
# ${XDG_CACHE_HOME:-~/.cache}/corvane/wine-prefix/, which takes a twentieth
# of a second where booting takes ten. A prefix holds no path of its own, so
# a copy is the same as a prefix booted in its place. Its big files, the
# system's DLLs, programs and language tables (690 of its 695 MB), are only
# read: the copy links to them, and copies the registry and the rest.
set -euo pipefail
prefix=$1
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
version=$("$wine" --version | tr -c 'A-Za-z0-9.+~-' _)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/corvane/wine-prefix
booted=$cache/$version
mkdir -p "$cache"
exec 9>"$booted.lock"
flock 9
if [ ! -f "$booted/.complete" ]; then
    rm -rf "$booted"
    # Without the .NET and HTML engines, which Wine would offer to download.
    WINEPREFIX=$booted WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
        "$wine" wineboot --init >/dev/null 2>&1
    WINEPREFIX=$booted "$wineserver" -w
    touch "$booted/.complete"
fi
rm -rf "$prefix"
mkdir -p "$prefix"
cp -as "$(cd "$booted" && pwd)/." "$prefix"
(cd "$booted" && find . \( -type l -o -type f ! \( -path './drive_c/*' -size +64k \) \) -print0 |
    xargs -0 cp -a --remove-destination --parents -t "$prefix")
rm "$prefix/.complete"
