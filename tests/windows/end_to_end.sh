#!/usr/bin/env bash
# The real Windows programs under Wine, in a Wine prefix of its own, with a
# real window on the X display (run it under tests/support/on_virtual_display.sh): installed as the
# portable folder, started in a data directory that holds a shard list and
# settings, as a player's folder does. Both sit in a folder whose name the
# ANSI code page cannot hold ("Łukasz", as a user's folder may be), and the
# game directory's name has a letter of that code page ("jeu-é"), which the
# data files hold as its byte.
#   end_to_end.sh WINDOWS_BUILD_DIR CLIENT_EXE
# The window: "corvane" (the console companion, which hands the window mode
# over to corvane.exe) opens the main window, found by its title; Down
# chooses the second shard and Enter starts it: its files land in the game
# directory (a Z:\ path), and five seconds later its client (CLIENT_EXE, a
# MinGW-built program that records its current directory) runs through
# ShellExecuteW; the window then closes, as the saved flag says. A second
# window start meanwhile ends and leaves the one window. The
# console: --list, --start NAME --no-wait, an unknown shard and --restore,
# with their output and exit statuses; a shard's options set, a start that
# hands them to its client in a game directory of its own, and its restore;
# --export and --import of a zip, and --import of a 7z made on this machine.
set -euo pipefail
build_dir=$1
client=$2

source "$(dirname "$0")/../support/wine_prefix.sh"
source "$(dirname "$0")/../support/checks.sh"
# The Windows name of a path of this machine: Wine's drive Z: is /.
windows_path() {
    echo "Z:${1//\//\\}"
}
now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# xdotool search with the arguments given: the ids found, one a line; status
# 1 when none is found. xdotool ends with an X error when a window goes away
# while it walks the window tree (Wine makes and drops windows as it
# starts); such a search is made again, and status 2 says that every one of
# them failed so.
find_windows() {
    local found status
    for _ in {1..20}; do
        status=0
        found=$(xdotool search "$@" 2>"$work/xdotool-errors") || status=$?
        if ! grep -q 'X Error' "$work/xdotool-errors"; then
            [ -z "$found" ] || echo "$found"
            return "$status"
        fi
        sleep 0.1
    done
    return 2
}

# Whether no visible window's title matches $1.
no_window_named() {
    local status=0
    find_windows --onlyvisible --name "$1" >/dev/null || status=$?
    [ "$status" -eq 1 ]
}

home=$work/Łukasz
game_dir=$work/jeu-é
cmake --install "$build_dir" --prefix "$home/corvane" >/dev/null
mkdir "$home/data" "$game_dir"
cd "$work"
mkdir alpha beta
printf "the game's map" >"$game_dir/map0.mul"
printf "alpha's map" >alpha/map0.mul
printf "beta's map" >beta/map0.mul
printf "beta's art" >beta/art.mul
cp "$client" alpha/client.exe
cp "$client" beta/client.exe
# The game directory as CV10.cfg holds it: in the ANSI code page.
game=$(windows_path "$game_dir"'\' | iconv -f UTF-8 -t CP1252)
# The shard list (CR LF lines): Alpha takes all files of its directory,
# Beta three hand-picked ones, named by their full paths as the picker
# gives them.
beta=$(windows_path "$work/beta")
printf '%s\r\n' "Corvane - Shards version 1" \
    Alpha client.exe 1 "$(windows_path "$work/alpha")"'\' "[ZEM FINESHARD]" \
    Beta client.exe 0 "$beta"'\' "$beta\\client.exe" "$beta\\map0.mul" "$beta\\art.mul" \
    "[ZEM FINESHARD]" >"$home/data/Shards.zem"
# CV10.cfg: the game directory as a short string of capacity 150, a filler
# byte, the language (0, English) as 4 bytes; CV10.cur: the last shard, then
# the close-after-start flag at byte 151.
short_string() {  # TEXT CAPACITY: a length byte, the text's bytes, zeros to capacity
    local length
    length=$(LC_ALL=C && echo "${#1}")
    printf "\\$(printf '%03o' "$length")%s" "$1"
    head -c $(($2 - length)) /dev/zero
}
{ short_string "$game" 150; head -c 5 /dev/zero; } >"$home/data/CV10.cfg"
{ short_string Alpha 150; printf '\001'; } >"$home/data/CV10.cur"
expect_equal "size of CV10.cfg" 156 "$(stat -c %s "$home/data/CV10.cfg")"
expect_equal "size of CV10.cur" 152 "$(stat -c %s "$home/data/CV10.cur")"
record=$work/ran.txt
export CORVANE_RUN_RECORD
CORVANE_RUN_RECORD=$(windows_path "$record")

echo "== the window"
# Wine draws the windows on a desktop of its own, with their frames and the
# focus of the active window, as Windows does: there is no window manager.
"$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Corvane /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Corvane /d 1024x768 /f >/dev/null 2>&1
cd "$home/data"
"$wine" "$home/corvane/corvane.com" &
companion=$!
wait_for 600 find_windows --onlyvisible --name '^Corvane 1\.2$' >/dev/null || {
    echo "FAILED: no window \"Corvane 1.2\""
    exit 1
}
wait "$companion" || fail "corvane.com ended with status $? after handing over the window"
# A second start of the window on the same data directory brings this one
# forward and ends, opening no other.
status=0
timeout 60 "$wine" "$home/corvane/corvane.exe" || status=$?
expect_equal "a second window start: status" 0 "$status"
expect_equal "windows \"Corvane 1.2\" after a second start" 1 \
    "$(find_windows --onlyvisible --name '^Corvane 1\.2$' | wc -l)"
# Keys go to the desktop, which hands them to its active window: Corvane's.
xdotool windowfocus --sync "$(find_windows --name '^Corvane - Wine desktop$' | head -1)"
xdotool key --delay 200 Down
sleep 0.5
pressed=$(now_ms)
xdotool key Return
wait_for 50 test -f "$game_dir/art.mul" || fail "Beta's files did not land in the game directory"
landed=$(now_ms)
[ -f "$record" ] && fail "the client ran at once, before the five seconds"
wait_for 150 test -s "$record" || fail "the client did not run"
ran=$(now_ms)
echo "files landed after $((landed - pressed)) ms, the client ran after $((ran - pressed)) ms"
[ $((ran - pressed)) -ge 5000 ] || fail "the client ran $((ran - pressed)) ms after Enter, before 5 s"
expect_equal "the client's current directory" "$(windows_path "$home/data")" "$(cat "$record")"
expect_equal "the game's map" "beta's map" "$(cat "$game_dir/map0.mul")"
expect_equal "the game's art" "beta's art" "$(cat "$game_dir/art.mul")"
wait_for 100 no_window_named '^Corvane 1\.2$' ||
    fail "the window stayed open after the start"
expect_equal "the last shard in CV10.cur" Beta "$(head -c 5 CV10.cur | tail -c 4)"

echo "== the console"
# Runs the program $1 with the remaining arguments; sets out, err, status.
run() {
    local program=$1
    shift
    status=0
    "$wine" "$home/corvane/$program" "$@" >"$work/out" 2>"$work/err" || status=$?
    out=$(tr -d '\r' <"$work/out")
    err=$(tr -d '\r' <"$work/err")
}
# Checks the last run's output; a mismatch shows its status and errors too.
expect_output() {  # WHAT EXPECTED
    [ "$2" = "$out" ] || fail "$1: expected \"$2\", got \"$out\" (status $status, errors \"$err\")"
}
# Checks the last run's exit status; a mismatch shows its errors too.
expect_status() {  # WHAT EXPECTED
    [ "$2" = "$status" ] || fail "$1: expected status $2, got $status (errors \"$err\")"
}
for program in corvane.com corvane.exe; do
    run "$program" --list
    expect_equal "$program --list status" 0 "$status"
    expect_output "$program --list" $'Alpha\nBeta'
done
run corvane.com --version
expect_output "--version" "corvane 1.2"

rm -f "$record"
run corvane.com --start Alpha --no-wait
expect_equal "--start Alpha --no-wait status" 0 "$status"
expect_equal "the game's map after --start" "alpha's map" "$(cat "$game_dir/map0.mul")"
wait_for 50 test -s "$record" || fail "--start Alpha --no-wait did not run the client"

run corvane.com --start Nobody
expect_equal "--start of an unknown shard: status" 2 "$status"
[[ $err == *--list* ]] || fail "--start of an unknown shard: no pointer to --list in \"$err\""

run corvane.com --restore
expect_equal "--restore status" 0 "$status"
expect_equal "the game's map after --restore" "the game's map" "$(cat "$game_dir/map0.mul")"
expect_equal "the game directory after --restore" map0.mul "$(ls "$game_dir")"

run corvane.com --bad-option
expect_equal "a bad option: status" 2 "$status"

echo "== shard options"
# A shard's arguments reach its client as CommandLineToArgvW takes them
# apart, blanks, quotes, backslashes and letters beyond ASCII included, with
# its environment; a game directory of its own takes its files and gives
# them back, the configured one untouched.
own_dir=$work/jeu-propre
mkdir "$own_dir"
printf "own game's map" >"$own_dir/map0.mul"
run corvane.com --set-option Alpha "argument=a b" 'argument=say "hi"' 'argument=back\slash\' \
    "argument=Città" "game-dir=$(windows_path "$own_dir")" env=CORVANE_E2E=yes
expect_equal "--set-option status" 0 "$status"
run corvane.com --options Alpha
# The console writes its text in the ANSI code page.
expect_equal "--options Alpha" "argument=a b
argument=say \"hi\"
argument=back\\slash\\
argument=Città
game-dir=$(windows_path "$own_dir")\\
env=CORVANE_E2E=yes" "$(printf '%s' "$out" | iconv -f CP1252 -t UTF-8)"
rm -f "$record" "$record.env"
export CORVANE_RUN_RECORD_ENV=CORVANE_E2E
run corvane.com --start Alpha --no-wait -- "for this start"
expect_equal "--start of a shard with options: status" 0 "$status"
wait_for 50 test -s "$record" || fail "--start Alpha did not run the client with its options"
expect_equal "the client's arguments" "$(windows_path "$home/data")
a b
say \"hi\"
back\\slash\\
Città
for this start" "$(cat "$record")"
expect_equal "the client's environment" "CORVANE_E2E=yes" "$(cat "$record.env")"
expect_equal "the own game directory's map" "alpha's map" "$(cat "$own_dir/map0.mul")"
expect_equal "the configured game's map" "the game's map" "$(cat "$game_dir/map0.mul")"
run corvane.com --restore --game-dir "$(windows_path "$own_dir")"
expect_equal "--restore --game-dir status" 0 "$status"
expect_equal "the own game directory's map after its restore" "own game's map" \
    "$(cat "$own_dir/map0.mul")"
unset CORVANE_RUN_RECORD_ENV
run corvane.com --unset-option Alpha game-dir
expect_equal "--unset-option status" 0 "$status"

echo "== archives"
# A shard exported to a zip that the host's unzip reads, imported again under
# another name; a 7z that the host's 7z made, with a name beyond ASCII,
# imported from inside its top folder.
run corvane.com --export Alpha "$(windows_path "$work/alpha.zip")"
expect_equal "--export status" 0 "$status"
unzip -tq "$work/alpha.zip" >/dev/null || fail "the exported zip does not test clean"
run corvane.com --import "$(windows_path "$work/alpha.zip")" --name Gamma
expect_status "--import" 0
expect_equal "the imported map" "alpha's map" "$(cat Shards/Gamma/map0.mul)"
run corvane.com --import "$(windows_path "$work/alpha.zip")" --name Gamma
expect_status "--import of a name in use" 6
mkdir -p "$work/seven/Delta"
echo "delta's map" >"$work/seven/Delta/Città.mul"
echo "MZ" >"$work/seven/Delta/delta.exe"
(cd "$work/seven" && 7z a -bd -bso0 delta.7z Delta)
run corvane.com --import "$(windows_path "$work/seven/delta.7z")"
expect_status "--import of a 7z" 0
expect_equal "the 7z's file" "delta's map" "$(cat Shards/delta/Città.mul)"
run corvane.com --list
expect_output "--list after the imports" $'Alpha\nBeta\ndelta\nGamma'
# The shard list names an imported shard's folder under the data directory,
# whose name the code page cannot hold, by its short form: a Start finds it.
grep -qF '?ukasz' Shards.zem && fail "the shard list holds the folder's name with ? for a letter"
run corvane.com --start Gamma --no-wait
expect_status "--start of an imported shard" 0
expect_equal "the game's map after --start Gamma" "alpha's map" "$(cat "$game_dir/map0.mul")"

end_checks "end to end under Wine: passed"
