#!/usr/bin/env bash
# How the real program meets a hostile world, one case per run:
#   faults.sh no-display     PROGRAM   one line on stderr, status 1
#   faults.sh no-audio       PROGRAM   no audio device: a silent game, no message
#   faults.sh no-soundfont   PROGRAM   no soundfont: the same
#   faults.sh close-box      PROGRAM WM_CLOSE   closing the instruction box starts the game
#   faults.sh close-startup  PROGRAM WM_CLOSE   a close while starting up: status 0, no play
#   faults.sh close-play     PROGRAM WM_CLOSE   a close during play: status 0 within 2 s
set -euo pipefail
here=$(dirname "$0")
case_name=$1
program=$2
wm_close=${3:-}
source "$here/xsession.sh"
# Seconds a close may take to end the program (more under the sanitizers).
exit_seconds=${QUORIX_EXIT_SECONDS:-2}

work=$(mktemp -d)
PID=
cleanup() {
    if [ -n "$PID" ]; then kill "$PID" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -s "$work/err" ] && sed 's/^/  stderr: /' "$work/err"; exit 1; }

# Starts the program on the private server (with any command in front of it).
launch() {
    unset SDL_VIDEODRIVER
    "$@" "$program" >"$work/out" 2>"$work/err" &
    PID=$!
}
dismiss_box() {
    local box
    box=$(wait_for 10 box_window) || fail "no instruction box"
    key key --window "$box" Return
}
playing_window() {
    local win geometry
    read -r win geometry < <(wait_for 10 game_window) || fail "no game window"
    wait_for 10 sh -c "xwininfo -id $win | grep -q 'geometry 1024x768+0+0' && echo y" >/dev/null ||
        fail "the window never covered the screen"
    echo "$win"
}
# The picture is not all black: the game draws.
picture_lit() {
    shot "$work/shot.png"
    local mean
    mean=$(convert "$work/shot.png" -colorspace gray -format '%[fx:mean]' info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.005) }' || fail "the screen stays black"
}
end_with() {  # end_with EXPECTED_STATUS SECONDS WHAT
    wait_exit "$PID" "$2"
    [ "$EXIT_STATUS" = timeout ] || PID=
    [ "$EXIT_STATUS" = "$1" ] || fail "$3: status $EXIT_STATUS, expected $1 within $2 s"
}
quiet() { [ ! -s "$work/err" ] && [ ! -s "$work/out" ] || fail "the program printed something"; }

case $case_name in
no-display)
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" >"$work/out" 2>"$work/err" &
    PID=$!
    end_with 1 10 "with no display"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "expected one line on stderr"
    grep -q '^quorix: cannot open a window: ' "$work/err" || fail "unexpected message"
    [ ! -s "$work/out" ] || fail "wrote to stdout"
    echo "no display: $(cat "$work/err")"
    ;;
no-audio | no-soundfont)
    need Xvfb xdotool xwininfo import convert
    start_xvfb
    if [ "$case_name" = no-audio ]; then
        # An audio driver that does not exist: no device to play on.
        launch env SDL_AUDIODRIVER=no-such-driver
    else
        # A mount namespace of our own hides every soundfont; the audio device
        # itself is there (SDL's dummy driver).
        need unshare
        if ! unshare -m --propagation private true 2>/dev/null; then
            echo "SKIP: cannot make a mount namespace here (needs root)"
            exit 77
        fi
        mkdir "$work/empty"
        hide="mount --bind $work/empty /usr/share/sounds && exec env SDL_AUDIODRIVER=dummy"
        launch unshare -m --propagation private sh -c "$hide \"\$0\""
    fi
    dismiss_box
    playing_window >/dev/null
    key mousemove 512 384 && key key F2 && sleep 1.5
    picture_lit
    key key Escape
    end_with 0 "$exit_seconds" "Escape"
    quiet
    echo "$case_name: played silently, no message, status 0"
    ;;
close-box)
    need Xvfb xdotool xwininfo import convert
    start_xvfb
    launch env SDL_AUDIODRIVER=dummy
    box=$(wait_for 10 box_window) || fail "no instruction box"
    "$wm_close" "$box"
    playing_window >/dev/null
    sleep 1
    picture_lit
    key mousemove 512 384 && key key Escape
    end_with 0 "$exit_seconds" "Escape"
    echo "closing the instruction box started the game"
    ;;
close-startup)
    need Xvfb xdotool xwininfo
    start_xvfb
    # The close goes out the moment the window is mapped, while start-up is
    # still loading the soundfont and building tables: start-up's one window
    # turn sees it and the machine loop is never entered.
    "$wm_close" --first quorix >"$work/size" &
    closer=$!
    launch env SDL_AUDIODRIVER=dummy
    dismiss_box
    wait "$closer" || fail "could not send the close"
    end_with 0 5 "closed while starting up"
    quiet
    echo "closed during start-up, at window size $(cat "$work/size"): status 0"
    ;;
close-play)
    need Xvfb xdotool xwininfo import convert
    start_xvfb
    launch env SDL_AUDIODRIVER=dummy
    dismiss_box
    win=$(playing_window)
    key mousemove 512 384 && key key F2 && sleep 1
    picture_lit
    "$wm_close" "$win"
    end_with 0 "$exit_seconds" "closed during play"
    quiet
    echo "closed during play: status 0"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo PASS
