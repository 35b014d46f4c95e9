#!/usr/bin/env bash
# The instruction box the program draws itself, in a real window on a private
# X server (which needs neither zenity nor the X server's core fonts), one
# case per run:
#   box.sh text    PROGRAM BOX_CHECK  centred; its pixels read back as the seven
#                                     lines of the instructions; Return dismisses
#   box.sh escape  PROGRAM BOX_CHECK  Escape dismisses, and does not end the game
#   box.sh space   PROGRAM BOX_CHECK  Space dismisses
#   box.sh click   PROGRAM BOX_CHECK  a press on the text let go over OK does not
#                                     dismiss; a click on OK does
#   box.sh held    PROGRAM BOX_CHECK  a Return held since before the box, auto-repeating,
#                                     does not dismiss it when let go
#   box.sh table   PROGRAM BOX_CHECK CODE MEANS  one box row of tests/key_table.txt: the key
#                                     (by its browser code) dismisses the box or it stays
# Each time the game window follows, and Escape then ends the program with status 0.
here=$(dirname "$0")
case_name=$1
box_check=$3
source "$here/xsession.sh"
window_test "$2"
need Xvfb xdotool xwininfo import convert

start_xvfb

# Sets BOX_X, BOX_Y, BOX_W, BOX_H from the box's geometry.
box_geometry() {
    local info
    info=$(xwininfo -id "$BOX") || fail "the box went away"
    BOX_X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    BOX_Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    BOX_W=$(awk '/Width:/ { print $NF }' <<<"$info")
    BOX_H=$(awk '/Height:/ { print $NF }' <<<"$info")
}
# The game window follows the box and is spread over the screen (start-up has
# loaded the soundfont by then); Escape ends the program.
game_follows() {
    wait_for 10 gone "$BOX" >/dev/null || fail "$1 did not dismiss the instruction box"
    playing_window
    echo "$1 dismissed the box; the game window $WIN followed"
}
escape_ends() {
    key mousemove 512 384 && key key Escape
    end_with 0 "$exit_seconds" "Escape in the game"
    quiet
}

case $case_name in
text)
    launch env SDL_AUDIODRIVER=dummy
    wait_box
    box_geometry
    echo "box $BOX: ${BOX_W}x${BOX_H} at $BOX_X,$BOX_Y"
    [ "$BOX_X" = $(((1024 - BOX_W) / 2)) ] && [ "$BOX_Y" = $(((768 - BOX_H) / 2)) ] ||
        fail "the box is not centred on the 1024x768 screen"
    # The first picture may still be on its way: read until it is complete.
    read_box() {
        import -window "$BOX" "$work/box.png" 2>/dev/null || return 0
        convert "$work/box.png" rgb:- | "$box_check" read 1024 768 "$BOX_W" "$BOX_H" >"$work/read" &&
            echo y
    }
    wait_for 10 read_box >/dev/null || { cat "$work/read"; fail "the box's pixels are not the instructions"; }
    grep '^|' "$work/read" >"$work/text"
    cat >"$work/want" <<'EOF'
||
||
|        F2 starts new game|
|        Cursor keys to move ship, CTRL to fire|
|        ESC key to quit|
||
|Support for 4 button gamepad too...|
EOF
    diff "$work/want" "$work/text" || fail "the box's text is not the instructions (above: - expected, + read)"
    echo "the box reads:" && sed 's/^/  /' "$work/text"
    key key --window "$BOX" Return
    game_follows Return
    escape_ends
    ;;
escape)
    launch env SDL_AUDIODRIVER=dummy
    wait_box
    key key --window "$BOX" Escape
    game_follows Escape
    sleep 1
    kill -0 "$PID" 2>/dev/null || fail "the Escape that dismissed the box ended the game"
    escape_ends
    ;;
space)
    launch env SDL_AUDIODRIVER=dummy
    wait_box
    key key --window "$BOX" space
    game_follows Space
    escape_ends
    ;;
click)
    launch env SDL_AUDIODRIVER=dummy
    wait_box
    box_geometry
    # The OK button's centre, as the box's reader finds it.
    import -window "$BOX" "$work/box.png" || fail "no screenshot of the box"
    button=$(convert "$work/box.png" rgb:- | "$box_check" read 1024 768 "$BOX_W" "$BOX_H" |
        awk '/^button / { print $2, $3 }') || true
    [ -n "$button" ] || fail "the box's reader found no button"
    read -r bx by <<<"$button"
    # Pressed on the text, let go over OK: not a click on OK.
    key mousemove $((BOX_X + BOX_W / 2)) $((BOX_Y + 12))
    key mousedown 1
    key mousemove $((BOX_X + bx)) $((BOX_Y + by))
    key mouseup 1
    sleep 1
    [ -z "$(gone "$BOX")" ] || fail "a press that began off OK dismissed the box when let go over OK"
    key click 1
    game_follows "a click on OK"
    escape_ends
    ;;
held)
    # Return goes down before the box is there (as when the program is started
    # from a terminal) and comes up while it is shown, after the box has seen
    # it auto-repeat for a while. (Let go within one repeat interval of the
    # first repeat the box sees, it would still dismiss the box: that first
    # repeat looks like a fresh press.)
    key keydown Return
    launch env SDL_AUDIODRIVER=dummy
    wait_box
    sleep 1.5
    key keyup Return
    sleep 1
    [ -z "$(gone "$BOX")" ] || fail "a Return let go that went down before the box dismissed it"
    key key --window "$BOX" Return
    game_follows "a fresh Return"
    escape_ends
    ;;
table)
    code=$4 means=$5
    case $code in
    Enter) keysym=Return ;;
    NumpadEnter) keysym=KP_Enter ;;
    Space) keysym=space ;;
    Escape) keysym=Escape ;;
    Tab) keysym=Tab ;;
    Key?) keysym=$(tr 'A-Z' 'a-z' <<<"${code#Key}") ;;
    *) fail "no X key name for $code here" ;;
    esac
    launch env SDL_AUDIODRIVER=dummy
    wait_box
    key key --window "$BOX" "$keysym"
    if [ "$means" = dismiss ]; then
        game_follows "$code"
    else
        sleep 1
        [ -z "$(gone "$BOX")" ] || fail "$code dismissed the box"
        echo "$code left the box up"
        key key --window "$BOX" Return
        game_follows Return
    fi
    escape_ends
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo PASS
