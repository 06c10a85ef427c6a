#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own, made for
# this run and removed after it: the Windows build's emulator, through which
# ctest runs each Windows test. Tests side by side then share no Wine server,
# which would take their calls one at a time, and leave nothing behind.
#   wine_run.sh PROGRAM [ARGUMENT...]
set -u
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$(dirname "${BASH_SOURCE[0]}")/fresh_wine_prefix.sh" "$home/wine" || exit 1
export WINEPREFIX=$home/wine
status=0
/usr/lib/wine/wine64 "$@" || status=$?
/usr/lib/wine/wineserver64 -k 2>/dev/null
exit "$status"
