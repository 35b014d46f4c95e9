#!/usr/bin/env bash
# quorix.exe in a real window under Wine on a private Xvfb (1024 x 768):
# the instruction box, the full-screen window with the picture area and Image1,
# F2 starting a game, Right moving the ship, the window listed for the task bar
# (no _NET_WM_STATE_SKIP_TASKBAR on Wine's X window), P pausing with PAUSED
# over the picture and P again resuming, Escape ending with status 0, and
# on a second start Alt+F4 (a close from the window system) ending the same way.
# Wine's sound drivers are turned off, so there is no MIDI device at all: the
# game must run, silently.
#   window_wine.sh WINE QUORIX.EXE WORKDIR     (screenshots are left in WORKDIR)
# Exits 77 (skipped) when a tool is missing or no Wine prefix can be made.
set -uo pipefail
wine=$1
exe=$2
work=$3
mkdir -p "$work"
rm -f "$work"/*.png

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}
for tool in Xvfb xdotool xwininfo xprop import convert compare; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

export WINEDEBUG=-all
# No sound drivers (so no MIDI device), no .NET or HTML engines to offer.
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml="
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$work/wineprefix
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # Made without a display, so that nothing asks questions on the screen.
    env -u DISPLAY timeout 180 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 &&
        timeout 60 wineserver -w ||
        skip "cannot make a Wine prefix in $WINEPREFIX (see $work/wineboot.log)"
fi

XVFB_PID=
GAME_PID=
# The prefix's server outlives its last program by a few seconds, keeping its
# desktop on the display it was started with: a program started meanwhile on
# another display would find no window system. So it is waited for before the
# first start and ended (this prefix's only) before the display goes.
end_wineserver() {
    wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
}
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    end_wineserver
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
timeout 30 wineserver -w 2>/dev/null

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# "id WxH+X+Y" of the top-level window titled Quorix (box or game).
quorix_window() {
    xwininfo -root -tree 2>/dev/null |
        awk '$2 == "\"Quorix\":" && $3 == "(\"quorix.exe\"" { print $1, $5; exit }'
}
# wait_until SECONDS COMMAND...: until the command succeeds.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}
is_box() { read -r BOX geometry < <(quorix_window) && [ -n "$BOX" ] && [[ $geometry != 1024x768+0+0 ]]; }
is_game() { read -r GAME geometry < <(quorix_window) && [[ $geometry == 1024x768+0+0 ]]; }
exited() { ! kill -0 "$GAME_PID" 2>/dev/null; }

# mean brightness (0 to 1) of a region WxH+X+Y of a screenshot
mean() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# The ship's column in the picture: the centre of the columns of the band of
# rows it flies in whose bright-pixel count is at least half the fullest one's.
ship_x() {
    convert "$1" -crop 683x90+171+610 +repage -colorspace Gray -threshold 50% \
        -scale '683x1!' -depth 16 txt:- |
        awk -F'[,:() ]+' 'NR > 1 { v[$1] = $4; if ($4 > m) m = $4 }
            END { for (x in v) if (m > 0 && v[x] * 2 >= m) { s += x; n++ }
                  if (n) printf "%d\n", s / n; else print -1 }'
}

# Wine's multimedia library traces its calls, to show what MIDI open returned.
WINEDEBUG=-all,trace+winmm "$wine" "$exe" >"$work/quorix.log" 2>&1 &
GAME_PID=$!

box_or_end() { is_box || exited; }
wait_until 60 box_or_end || fail "no instruction box (a window titled Quorix) within 60 s"
exited && fail "quorix.exe ended before its box: $(grep -v trace: "$work/quorix.log")"
sleep 0.5
import -window root "$work/1-box.png"
# The box is light grey on the black root: its middle must be bright.
read -r _ bg < <(quorix_window)
box_mean=$(mean "$work/1-box.png" "$bg")
above "$box_mean" 0.5 || fail "the instruction box ($bg) is not drawn (mean $box_mean)"
echo "box: $bg, mean brightness $box_mean"

xdotool key --window "$BOX" Return 2>/dev/null
wait_until 30 is_game || fail "no full-screen window 1024x768+0+0 after the box"
xdotool mousemove 512 384 2>/dev/null
sleep 3
import -window root "$work/2-title.png"
# Image1 in the top-left corner; the picture inside GameSCRN (683 x 698 at
# 171, 35); black around it.
badge=$(mean "$work/2-title.png" 98x63+0+0)
picture=$(mean "$work/2-title.png" 683x698+171+35)
left=$(mean "$work/2-title.png" 165x698+0+70)
right=$(mean "$work/2-title.png" 165x698+859+0)
echo "title: Image1 $badge, picture $picture, left of it $left, right of it $right"
above "$badge" 0.05 || fail "Image1 is not drawn in the corner"
above "$picture" 0.03 || fail "no picture in GameSCRN"
above 0.005 "$left" || fail "the window left of GameSCRN is not black"
above 0.005 "$right" || fail "the window right of GameSCRN is not black"

xdotool key F2 2>/dev/null
# The play field's score row (rows 5 to 18 of the picture) shows the game has begun.
hud_shown() {
    import -window root "$work/3-play.png"
    above "$(mean "$work/3-play.png" 683x40+171+50)" 0.1
}
wait_until 20 hud_shown || fail "no score row 20 s after F2"
sleep 2
import -window root "$work/3-play.png"
before=$(ship_x "$work/3-play.png")
xdotool keydown Right 2>/dev/null
sleep 1.5
xdotool keyup Right 2>/dev/null
sleep 0.5
import -window root "$work/4-right.png"
after=$(ship_x "$work/4-right.png")
echo "ship: x $before after F2, $after after Right"
# Each frame the pointer is put 10 pixels inside GameSCRN's corner (171, 35).
pointer=$(xdotool getmouselocation 2>/dev/null | awk '{ print $1, $2 }')
echo "pointer: $pointer"
[ "$pointer" = "x:181 y:45" ] || fail "the pointer is at $pointer, not 10 pixels inside GameSCRN"
[ "$before" -ge 0 ] || fail "no ship after F2"
[ "$after" -gt $((before + 20)) ] || fail "Right did not move the ship ($before -> $after)"

wm_state=$(xprop -id "$GAME" _NET_WM_STATE 2>/dev/null || true)
echo "window state: $wm_state"
[[ $wm_state != *SKIP_TASKBAR* ]] || fail "the game window is kept out of the task bar"

# P: the picture stands still with PAUSED across its middle; P again, it moves.
picture_of() { convert "$1" -crop 683x698+171+35 +repage "$2"; }
changed() {
    import -window root "$work/$1-a.png" && picture_of "$work/$1-a.png" "$work/a.png"
    sleep 1
    import -window root "$work/$1-b.png" && picture_of "$work/$1-b.png" "$work/b.png"
    local n
    n=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
    [ "${n%%.*}" != 0 ]
}
standing() { ! changed 5-paused; }
moving() { changed 6-resumed; }
xdotool key p 2>/dev/null
wait_until 10 standing || fail "P did not pause the game"
word=$(convert "$work/5-paused-b.png" -crop 400x58+312+355 +repage -colorspace Gray -threshold 90% \
    -format '%[fx:mean]' info:)
echo "paused: the picture stands still, white share $word across its middle"
above "$word" 0.05 || fail "no PAUSED over the picture"
xdotool key p 2>/dev/null
wait_until 10 moving || fail "P again did not resume the game"
echo "P again: the picture moves"

xdotool key Escape 2>/dev/null
wait_until 30 exited || fail "still running 30 s after Escape"
status=0
wait "$GAME_PID" || status=$?
GAME_PID=
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
echo "Escape: exit status 0"
# "trace:winmm:midiOutOpen => 2 hMidi=0000000000000000": no device, and the game played on.
opened=$(grep -o 'midiOutOpen => [0-9]*' "$work/quorix.log" | head -n 1)
[ -n "$opened" ] || fail "no trace of midiOutOpen in $work/quorix.log"
[ "$opened" != "midiOutOpen => 0" ] || fail "a MIDI device opened with the sound drivers off"
echo "MIDI: $opened (no device): the game ran silent"

# A close from the window system (Alt+F4, the window menu's Close) runs the
# unload handler from the message step, and the program ends the same way.
"$wine" "$exe" >>"$work/quorix.log" 2>&1 &
GAME_PID=$!
wait_until 60 is_box || fail "no instruction box on the second start"
xdotool key --window "$BOX" Return 2>/dev/null
wait_until 30 is_game || fail "no full-screen window on the second start"
xdotool mousemove 512 384 2>/dev/null
sleep 2
xdotool key alt+F4 2>/dev/null
wait_until 30 exited || fail "still running 30 s after Alt+F4"
status=0
wait "$GAME_PID" || status=$?
GAME_PID=
[ "$status" -eq 0 ] || fail "exit status $status after Alt+F4"
echo "Alt+F4: exit status 0"
echo "PASS: box, full-screen window, F2 and Right, Escape and Alt+F4 with status 0 (no MIDI device)"
