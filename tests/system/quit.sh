#!/usr/bin/env bash
# A quit request (Ctrl+C in the terminal, kill) is a quit, one case per run:
#   quit.sh box  PROGRAM WM_CLOSE SIGNAL   while the instruction box is up: status 0
#                                          and no game window ever shown
#   quit.sh play PROGRAM WM_CLOSE SIGNAL   during play: status 0 within 2 s
here=$(dirname "$0")
case_name=$1
program=$2
wm_close=$3
signal=$4
exit_seconds=${QUORIX_EXIT_SECONDS:-2}

work=$(mktemp -d)
PID=
watcher=
fail() { echo "FAIL: $*"; [ -s "$work/err" ] && sed 's/^/  stderr: /' "$work/err"; exit 1; }
cleanup() {
    if [ -n "$PID" ]; then kill "$PID" 2>/dev/null || true; fi
    if [ -n "$watcher" ]; then kill "$watcher" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$work"
}
source "$here/xsession.sh"
trap cleanup EXIT
need Xvfb xdotool xwininfo

start_xvfb
# A script's background job starts with SIGINT ignored; a program started
# from a terminal, where Ctrl+C sends it, has it at its default.
env -u SDL_VIDEODRIVER --default-signal=INT SDL_AUDIODRIVER=dummy "$program" >"$work/out" 2>"$work/err" &
PID=$!
wait_box

case $case_name in
box)
    # Anything mapped with the game's class and title from now on would be
    # the game window: the watcher closes it and ends, and that is a failure.
    "$wm_close" --first quorix Quorix >"$work/watch" &
    watcher=$!
    wait_for 10 grep -x watching "$work/watch" >/dev/null || fail "wm_close does not watch the display"
    kill -"$signal" "$PID"
    wait_exit "$PID" 5
    [ "$EXIT_STATUS" = timeout ] || PID=
    [ "$EXIT_STATUS" = 0 ] || fail "SIG$signal at the box: status $EXIT_STATUS, expected 0 within 5 s"
    # A window the program mapped just before it ended reaches the watcher
    # within its 30 ms: give it a moment to have seen one.
    sleep 0.3
    kill -0 "$watcher" 2>/dev/null || fail "SIG$signal at the box: a game window was shown"
    echo "SIG$signal at the box: status 0, no game window"
    ;;
play)
    key key --window "$BOX" Return
    wait_for 10 full_window >/dev/null || fail "the game window never covered the screen"
    key mousemove 512 384 && key key F2
    kill -"$signal" "$PID"
    wait_exit "$PID" "$exit_seconds"
    [ "$EXIT_STATUS" = timeout ] || PID=
    [ "$EXIT_STATUS" = 0 ] || fail "SIG$signal during play: status $EXIT_STATUS, expected 0 within $exit_seconds s"
    echo "SIG$signal during play: status 0"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
[ ! -s "$work/err" ] || fail "the program wrote to standard error"
echo PASS
