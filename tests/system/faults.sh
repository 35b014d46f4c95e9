#!/usr/bin/env bash
# How the real program meets a hostile world, one case per run:
#   faults.sh no-display     PROGRAM   one line on stderr, status 1 (DISPLAY unset or empty)
#   faults.sh no-audio       PROGRAM   no audio device: one line on stderr, a silent game
#   faults.sh no-soundfont   PROGRAM   no soundfont: the same
#   faults.sh close-box      PROGRAM WM_CLOSE   closing the instruction box starts the game
#   faults.sh close-startup  PROGRAM WM_CLOSE   a close while starting up: status 0, no play
#   faults.sh close-play     PROGRAM WM_CLOSE   a close during play: status 0 within 2 s
here=$(dirname "$0")
case_name=$1
wm_close=${3:-}
closer=
source "$here/xsession.sh"
window_test "$2"
on_cleanup() {
    if [ -n "$closer" ]; then kill "$closer" 2>/dev/null || true; fi
}

# The picture is not all black: the game draws (within ten seconds).
lit() {
    import -window root "$work/shot.png" 2>/dev/null || return 0
    convert "$work/shot.png" -colorspace gray -format '%[fx:mean > 0.005 ? 1 : 0]' info: |
        grep -x 1
}
picture_lit() { wait_for 10 lit >/dev/null || fail "the screen stays black"; }

case $case_name in
no-display)
    for display in unset empty; do
        if [ $display = unset ]; then
            env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" >"$work/out" 2>"$work/err" &
        else
            env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY= "$program" >"$work/out" 2>"$work/err" &
        fi
        PID=$!
        end_with 1 10 "with DISPLAY $display"
        [ "$(wc -l <"$work/err")" = 1 ] || fail "DISPLAY $display: expected one line on stderr"
        grep -q '^quorix: cannot open a window: ' "$work/err" || fail "DISPLAY $display: unexpected message"
        ! grep -q '  ' "$work/err" || fail "DISPLAY $display: a double space in the message"
        [ ! -s "$work/out" ] || fail "DISPLAY $display: wrote to stdout"
        echo "DISPLAY $display: $(cat "$work/err")"
    done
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
    playing_window
    key mousemove 512 384 && key key F2
    picture_lit
    key key Escape
    end_with 0 "$exit_seconds" "Escape"
    [ ! -s "$work/out" ] || fail "wrote to stdout"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "expected one line on stderr"
    grep -q '^quorix: no sound: ' "$work/err" || fail "unexpected message"
    echo "$case_name: played silently, status 0; $(cat "$work/err")"
    ;;
close-box)
    need Xvfb xdotool xwininfo import convert
    start_xvfb
    launch env SDL_AUDIODRIVER=dummy
    wait_box
    "$wm_close" "$BOX" || fail "could not send the close to the box"
    wait_for 10 gone "$BOX" >/dev/null || fail "closing the instruction box did not dismiss it"
    playing_window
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
    # turn sees it and the machine loop is never entered. The instruction box
    # has the same class and title: watch only from when it is up.
    launch env SDL_AUDIODRIVER=dummy
    wait_box
    "$wm_close" --first quorix Quorix >"$work/size" &
    closer=$!
    wait_for 10 grep -x watching "$work/size" >/dev/null || fail "wm_close does not watch the display"
    key key --window "$BOX" Return
    wait_exit "$closer" 15
    [ "$EXIT_STATUS" = timeout ] || closer=
    [ "$EXIT_STATUS" = 0 ] || fail "could not send the close to the game window: $EXIT_STATUS"
    end_with 0 5 "closed while starting up"
    quiet
    echo "closed during start-up, at window size $(sed -n 2p "$work/size"): status 0"
    ;;
close-play)
    need Xvfb xdotool xwininfo import convert
    start_xvfb
    launch env SDL_AUDIODRIVER=dummy
    dismiss_box
    playing_window
    key mousemove 512 384 && key key F2
    picture_lit
    "$wm_close" "$WIN" || fail "could not send the close"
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
