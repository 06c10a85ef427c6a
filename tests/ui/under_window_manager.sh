#!/usr/bin/env bash
# The real window program on an X display (run it under tests/support/on_virtual_display.sh) with a
# real window manager, openbox, which stacks, focuses and minimizes windows
# as a player's desktop does:
#   under_window_manager.sh native PROGRAM UI_TESTS
#   under_window_manager.sh wine WINDOWS_BUILD_DIR UI_TESTS_EXE
# native: PROGRAM is the command-line program, which hands the window over;
# wine: the Windows build's portable folder, installed and run under Wine in
# a Wine prefix of its own, fresh, without Wine's virtual desktop.
# The first run's dialogs and a message box belong to the main window and
# stay in front of it, and active, after a click on it. A second start
# brings the minimized window back, also with a box open over it. Then
# UI_TESTS' checks of real windows run on the system's own window platform
# with its fonts: the about box's texts do not cover each other, and a space
# after a one-letter word shows.
set -euo pipefail
mode=$1
build=$2
ui_tests=$3

source "$(dirname "$0")/../support/checks.sh"
if [ "$mode" = wine ]; then
    source "$(dirname "$0")/../support/wine_prefix.sh"
    cmake --install "$build" --prefix "$work/corvane" >/dev/null
    # Run in the background: the process becomes the program.
    start_window() { cd "$work/data" && exec "$wine" "$work/corvane/corvane.exe"; }
    run_ui_tests() { WINEQT_QPA_PLATFORM=windows "$wine" "$ui_tests" "$@"; }
else
    work=$(mktemp -d)
    start_window() { exec "$build" --data-dir "$work/data"; }
    run_ui_tests() { QT_QPA_PLATFORM=xcb "$ui_tests" "$@"; }
fi
# The main window's title before and after its first relabel.
main_title='^(Form01|Corvane 1\.2)$'
mkdir "$work/data"
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$work/runtime"

openbox=
window=
stop() {
    [ -z "$window" ] || kill "$window" 2>/dev/null || true
    [ -z "$openbox" ] || kill "$openbox" 2>/dev/null || true
    if [ "$mode" = wine ]; then "$wineserver" -k 2>/dev/null || true; fi
    rm -rf "$work"
}
trap stop EXIT

root_property() {  # NAME: the root window's property, as xprop prints it
    xprop -root "$1" 2>/dev/null
}
manager_answers() { root_property _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
manager_runs() { kill -0 "$openbox" 2>/dev/null && manager_answers; }
manager_settled() { ! kill -0 "$openbox" 2>/dev/null || manager_answers; }
# openbox ends at once when it cannot open the display, as it did when
# another X server starting beside this one took its socket away (which
# on_virtual_display.sh now prevents): it is started again, up to three times.
for _ in 1 2 3; do
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    openbox=$!
    wait_for 100 manager_settled || true
    manager_runs && break
    kill "$openbox" 2>/dev/null || true
    openbox=
    sleep 1
done
[ -n "$openbox" ] || { echo "FAILED: openbox did not start"; cat "$work/openbox.log"; exit 1; }

# The one visible window whose title matches $1, as the X id xprop prints
# (0x...); nothing when there is none.
window_named() {
    local found
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -z "$found" ] || printf '0x%x\n' "$found"
}
# Sets the variable $1 to the id of the window titled $2 once it shows; the
# test ends when none shows within a minute (Wine starts slowly on a busy
# machine).
wait_window() {
    local id=
    for _ in {1..600}; do
        id=$(window_named "$2")
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { fail "no window \"$2\""; end_checks ""; }
    printf -v "$1" '%s' "$id"
}
transient_for() {  # ID: the window it belongs to
    xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p'
}
wm_state() {  # ID: Normal or Iconic
    xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'
}
active_window() {
    root_property _NET_ACTIVE_WINDOW | sed -n 's/.*window id # //p'
}
# Whether window $1 is above window $2, bottom to top in the manager's list.
above() {
    local stacking
    stacking=$(root_property _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
    local position=0 first=-1 second=-1
    for id in $stacking; do
        [ "$id" = "$1" ] && first=$position
        [ "$id" = "$2" ] && second=$position
        position=$((position + 1))
    done
    [ "$first" -ge 0 ] && [ "$second" -ge 0 ] && [ "$first" -gt "$second" ]
}
is_active() { [ "$(active_window)" = "$1" ]; }
in_state() { [ "$(wm_state "$1")" = "$2" ]; }

# Box $2, opened over the main window $1: it is owned by the main window,
# and after a click on the main window, where the box leaves it uncovered,
# it is still in front of it and still the active window.
check_stays_in_front() {
    local main=$1 box=$2 what=$3
    expect_equal "$what: the window it belongs to" "$main" "$(transient_for "$box")"
    local x y height
    read -r x y height < <(xwininfo -id "$main" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
             /Height:/ { h = $NF } END { print x, y, h }')
    xdotool mousemove $((x + 8)) $((y + height - 6)) click 1
    sleep 1
    above "$box" "$main" || fail "$what: behind the main window after a click on it"
    wait_for 100 is_active "$box" || fail "$what: not the active window after a click on the main window"
}

# A second start of the window on the same data directory, which hands over
# to the first and ends.
second_start() {
    start_window >/dev/null 2>&1 &
    local second=$! status=0
    wait_for 600 bash -c "! kill -0 $second 2>/dev/null" || fail "$1: the second start did not end"
    wait "$second" || status=$?
    expect_equal "$1: the second start's status" 0 "$status"
}

echo "== boxes stay in front"
start_window &
window=$!
wait_window chooser '^Form06$'
wait_window main "$main_title"
check_stays_in_front "$main" "$chooser" "the language chooser"
xdotool key Down Return  # English, OK
wait_window config '^Options$'
check_stays_in_front "$main" "$config" "the configuration dialog"
xdotool key Escape
wait_for 100 is_active "$main" || fail "the main window is not active once the dialogs closed"
xdotool key Return  # Start with no shard chosen: a message box
wait_window box '^corvane$'
check_stays_in_front "$main" "$box" "a message box"

echo "== a second start brings the minimized window back"
# With the box open over it, then with the main window alone.
xdotool windowminimize "$main"
wait_for 100 in_state "$main" Iconic || fail "the main window was not minimized"
second_start "under a message box"
wait_for 100 in_state "$main" Normal || fail "the main window stayed minimized under a message box"
wait_for 100 in_state "$box" Normal || fail "the message box stayed minimized"
wait_for 100 is_active "$box" || fail "the message box is not the active window after a second start"
xdotool key Return
wait_for 100 is_active "$main" || fail "the main window is not active once the box closed"
xdotool windowminimize "$main"
wait_for 100 in_state "$main" Iconic || fail "the main window was not minimized"
second_start "alone"
wait_for 100 in_state "$main" Normal || fail "the main window stayed minimized"
wait_for 100 is_active "$main" || fail "the main window is not the active window after a second start"
kill "$window" 2>/dev/null || true
window=

echo "== texts as drawn"
run_ui_tests --gtest_filter=AboutBox.TextsDoNotOverlap:Look.TheSpaceAfterAOneLetterWordShows \
    >"$work/ui_tests.log" 2>&1 || { fail "texts drawn over each other or without their spaces"; cat "$work/ui_tests.log"; }

end_checks "under a window manager ($mode): passed"
