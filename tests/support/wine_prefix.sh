# What the Wine shell tests share: a working folder, $work, with a Wine
# prefix of its own in it, apart from the other tests that run beside them;
# $wine and $wineserver run Wine. Source it. The script's exit ends every
# program still running in the prefix (a window left open by a failed check,
# a program that never showed one, which would hold the test's output open)
# and removes the folder.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
"$(dirname "${BASH_SOURCE[0]}")/fresh_wine_prefix.sh" "$WINEPREFIX"
