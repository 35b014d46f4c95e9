#!/usr/bin/env bash
# The game on the desktops players have, on a private 1280 x 800 X server:
#   openbox  openbox with tint2 along the top
#   xfwm4    Xfce's window manager and panel (on a session bus)
#   kwin     KDE's window manager (kwin_x11) with Xfce's panel
# The game window is full screen (_NET_WM_STATE_FULLSCREEN, at 0,0 with the
# screen's size), the panel cannot be seen, it has the focus and it is listed
# for the panel and the window switcher (in _NET_CLIENT_LIST, without
# _NET_WM_STATE_SKIP_TASKBAR). Another window in front pauses it; Alt+Tab
# brings it back and it goes on; when the window in front closes, the focus comes back and the game
# goes on. P pauses it with PAUSED over the picture; P again, or a click,
# resumes.
#   desktop.sh openbox|xfwm4|kwin QUORIX_EXECUTABLE [SHOT_DIR]
here=$(dirname "$0")
desk=$1
shots=${3:-}
source "$here/xsession.sh"
window_test "$2"
OTHERS=()
on_cleanup() {
    for p in "${OTHERS[@]}"; do kill "$p" 2>/dev/null || true; done
    if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; fi
    if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null || true; fi
}
need Xvfb xdotool xwininfo xprop import convert compare identify xterm
case $desk in
    openbox) need openbox tint2 ;;
    xfwm4) need xfwm4 xfce4-panel dbus-launch ;;
    kwin) need kwin_x11 xfce4-panel dbus-launch ;;
    *) fail "no such desktop: $desk" ;;
esac

# A home of its own: the desktops' first-start settings, not the machine's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_xvfb 1280x800

wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && echo y; }
case $desk in
    openbox)
        openbox --sm-disable >"$work/wm.log" 2>&1 &
        OTHERS+=($!)
        wait_for 20 wm_up >/dev/null || fail "openbox did not start: $(cat "$work/wm.log")"
        cat >"$work/tint2rc" <<'END'
rounded = 0
border_width = 0
background_color = #c0c0c0 100
border_color = #000000 0
panel_items = T
panel_position = top center horizontal
panel_size = 100% 27
panel_background_id = 1
panel_layer = top
panel_dock = 0
strut_policy = follow_size
END
        tint2 -c "$work/tint2rc" >"$work/panel.log" 2>&1 &
        OTHERS+=($!)
        ;;
    xfwm4 | kwin)
        eval "$(dbus-launch --sh-syntax)"
        if [ "$desk" = xfwm4 ]; then
            xfwm4 --compositor=off >"$work/wm.log" 2>&1 &
        else
            # Its compositor draws on Xvfb with a software OpenGL, late and
            # seldom: screenshots would show what it drew last.
            KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb kwin_x11 >"$work/wm.log" 2>&1 &
        fi
        OTHERS+=($!)
        wait_for 30 wm_up >/dev/null || fail "$desk did not start: $(tail -n 5 "$work/wm.log")"
        xfce4-panel >"$work/panel.log" 2>&1 &
        OTHERS+=($!)
        ;;
esac

# The share of lit pixels along the top 27 rows, right of the corner picture
# (the panel's strip on every desktop here).
strip_lit() {
    shot "$work/$1.png"
    convert "$work/$1.png" -crop 1080x27+200+0 +repage -colorspace gray -threshold 4% \
        -format '%[fx:mean]' info:
}
panel_shown() { awk -v m="$(strip_lit desktop)" 'BEGIN { exit !(m > 0.5) }' && echo y; }
wait_for 30 panel_shown >/dev/null || fail "the panel does not show along the top"

launch env SDL_AUDIODRIVER=dummy
active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')" = "$(printf '0x%x' "$1")" ] && echo y; }
# The box takes the focus as it shows; where the manager holds it back a
# moment (KWin's focus stealing prevention, on a busy machine), a click on
# the box gives it.
wait_box
if ! wait_for 5 active "$BOX" >/dev/null; then
    echo "the instruction box did not take the focus by itself: clicked"
    key windowactivate "$BOX"
    wait_for 10 active "$BOX" >/dev/null || fail "the instruction box never had the focus"
fi
key key --window "$BOX" Return
wait_for 10 gone "$BOX" >/dev/null || fail "Return did not dismiss the instruction box"
# The game's window, as the window manager lists it for panels and switchers.
listed() {
    local w
    for w in $(xprop -root _NET_CLIENT_LIST | sed 's/^[^#]*#//; s/,/ /g'); do
        xprop -id "$w" WM_NAME 2>/dev/null | grep -q '"Quorix"' && { echo "$w"; return; }
    done
}
WIN=$(wait_for 10 listed) || fail "the game window is not in the window manager's client list"
covers() {
    xwininfo -id "$WIN" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { if (x y w h == "001280800") print "y" }'
}
wait_for 10 covers >/dev/null ||
    fail "the game window does not cover the screen: $(xwininfo -id "$WIN" | grep -E 'Absolute|Width|Height' | tr -s ' \n' ' ')"
state() { xprop -id "$WIN" _NET_WM_STATE; }
fullscreen() { state | grep -q _NET_WM_STATE_FULLSCREEN && echo y; }
wait_for 10 fullscreen >/dev/null || fail "the window is not full screen: $(state)"
! state | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the window is kept out of the task bar: $(state)"
wait_for 10 active "$WIN" >/dev/null || fail "the game window does not have the focus"
panel_covered() { awk -v m="$(strip_lit covered)" 'BEGIN { exit !(m < 0.005) }' && echo y; }
wait_for 10 panel_covered >/dev/null || fail "the panel shows over the game (lit share $(strip_lit covered))"
echo "full screen at 0,0 1280x800, the panel hidden, the focus taken, listed in the client list"

# The picture area (two thirds of the width, 1/1.1 of the height, centred),
# at two moments a second apart: the same or not.
area() { convert "$1" -crop 853x727+213+36 +repage "$2"; }
still() {
    shot "$work/a.png" && area "$work/a.png" "$work/a_area.png"
    sleep 1
    shot "$work/b.png" && area "$work/b.png" "$work/b_area.png"
    local n
    n=$(compare -metric AE "$work/a_area.png" "$work/b_area.png" null: 2>&1 || true)
    [ "${n%%.*}" = 0 ]
}
moving() { still || echo y; }
standing() { still && echo y; }
key mousemove 640 400
start_game
wait_for 10 moving >/dev/null || fail "the picture does not move while the game has the focus"

xterm -geometry 40x10+100+100 -title quorix-other >"$work/xterm.log" 2>&1 &
XTERM=$!
OTHERS+=($XTERM)
other_window() { xwininfo -root -tree | awk '$2 == "\"quorix-other\":" { print $1; exit }'; }
other=$(wait_for 20 other_window) || fail "no xterm window"
key windowactivate "$other"
wait_for 10 active "$other" >/dev/null || fail "the xterm did not take the focus"
wait_for 10 standing >/dev/null || fail "the picture keeps moving behind another window"
shot "$work/behind.png"
echo "another window in front: paused"

# Alt+Tab, held a moment as a player would.
key keydown alt key Tab
sleep 0.3
key keyup alt
wait_for 10 active "$WIN" >/dev/null || fail "Alt+Tab did not bring the game back"
wait_for 10 moving >/dev/null || fail "the game did not go on after Alt+Tab"
wait_for 10 panel_covered >/dev/null || fail "the panel shows over the game after Alt+Tab"
echo "Alt+Tab back: resumed, full screen"

key windowactivate "$other"
wait_for 10 active "$other" >/dev/null || fail "the xterm did not take the focus again"
wait_for 10 standing >/dev/null || fail "the picture keeps moving behind the xterm"
kill "$XTERM"
wait_for 10 active "$WIN" >/dev/null || fail "the focus did not come back when the window in front closed"
wait_for 10 moving >/dev/null || fail "the game did not go on when the window in front closed"
echo "the window in front closed: the focus came back, resumed"

# P: paused with PAUSED over the picture's middle (white on a black band).
paused_word() {
    shot "$work/$1.png"
    convert "$work/$1.png" -crop 400x80+440+360 +repage -colorspace gray -threshold 90% \
        -format '%[fx:mean]' info:
}
key key p
wait_for 10 standing >/dev/null || fail "P did not pause the game"
awk -v m="$(paused_word paused)" 'BEGIN { exit !(m > 0.15) }' || fail "no PAUSED over the picture"
key key p
wait_for 10 moving >/dev/null || fail "P again did not resume the game"
awk -v m="$(paused_word resumed)" 'BEGIN { exit !(m < 0.15) }' || fail "PAUSED stays after P again"
key key p
wait_for 10 standing >/dev/null || fail "P did not pause the game a second time"
key click 1
wait_for 10 moving >/dev/null || fail "a click did not resume the game"
echo "P: paused with PAUSED shown; P again and a click resume"

key key Escape
end_with 0 "$exit_seconds" "Escape"
echo PASS
