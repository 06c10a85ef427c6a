#!/usr/bin/env bash
# Runs the command given on an X server of its own (Xvfb, 1280x1024), whose
# display number the server picks itself and hands back (-displayfd): tests
# started side by side never take the same number, as two "xvfb-run -a"
# started at once can, the second then failing to open its display. Ends with
# the command's status; the server goes with it.
#   on_virtual_display.sh COMMAND [ARGUMENT...]
#
# Servers start and stop one at a time, under a lock that every run of this
# script shares: a server that looks for a free number binds and unlinks the
# sockets of the numbers it tries, and one that starts or ends beside it
# took another's socket file away at times (about one start in 200 with 20
# at once), so that a client of that display could not connect.
set -euo pipefail
work=$(mktemp -d)
exec 9>>/tmp/corvane-virtual-display.lock
flock 9
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/log" 9>&- &
server=$!
stop() {
    flock 9
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT
for _ in {1..200}; do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
flock -u 9
display=$(head -n 1 "$work/display" 2>/dev/null || true)
if [ -z "$display" ]; then
    echo "on_virtual_display.sh: Xvfb did not start" >&2
    cat "$work/log" >&2
    exit 1
fi
status=0
DISPLAY=:$display "$@" 9>&- || status=$?
exit "$status"
