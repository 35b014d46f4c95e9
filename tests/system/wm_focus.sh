#!/usr/bin/env bash
# The game on a desktop: a private X server with a window manager and a panel
# (openbox and tint2). The game covers the whole screen, the panel included,
# and takes the focus, holding the pointer over the picture. Another window
# taking the focus pauses it: the picture stands still, the sound output is
# silence and the pointer stays where it is put. A click on the game gives it
# the focus back and it goes on. A quit request while it is paused ends it
# with status 0.
#   wm_focus.sh QUORIX_EXECUTABLE [SHOT_DIR]
here=$(dirname "$0")
program=$1
shots=${2:-}
exit_seconds=${QUORIX_EXIT_SECONDS:-2}

work=$(mktemp -d)
PID=
OTHERS=()
fail() { echo "FAIL: $*"; [ -s "$work/err" ] && sed 's/^/  stderr: /' "$work/err"; exit 1; }
cleanup() {
    if [ -n "$PID" ]; then kill "$PID" 2>/dev/null || true; fi
    for p in "${OTHERS[@]}"; do kill "$p" 2>/dev/null || true; done
    stop_xvfb
    if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null || true; fi
    rm -rf "$work"
}
source "$here/xsession.sh"
trap cleanup EXIT
need Xvfb xdotool xwininfo xprop import convert compare identify openbox tint2 xterm

start_xvfb
# The window manager, then the panel once the manager is there to place it.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
OTHERS+=($!)
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && echo y; }
wait_for 20 wm_up >/dev/null || fail "openbox did not start: $(cat "$work/openbox.log")"
# A light grey panel along the bottom, kept above ordinary windows, as desktops
# keep theirs.
cat >"$work/tint2rc" <<'END'
rounded = 0
border_width = 0
background_color = #c0c0c0 100
border_color = #000000 0
panel_items = T
panel_position = bottom center horizontal
panel_size = 100% 30
panel_background_id = 1
panel_layer = top
panel_dock = 0
strut_policy = follow_size
END
tint2 -c "$work/tint2rc" >"$work/tint2.log" 2>&1 &
OTHERS+=($!)
# The panel's strip along the bottom of the screen, as a mean grey level.
strip_level() {
    shot "$work/$1.png"
    convert "$work/$1.png" -crop 1024x24+0+744 +repage -colorspace gray -format '%[fx:mean]' info:
}
panel_shown() { awk -v m="$(strip_level desktop)" 'BEGIN { exit !(m > 0.5) }' && echo y; }
wait_for 20 panel_shown >/dev/null || fail "the panel does not show along the bottom"

env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
    "$program" >"$work/out" 2>"$work/err" &
PID=$!
wait_box
key key --window "$BOX" Return
win=$(wait_for 20 full_window) || fail "the game window never covered the 1024x768 screen: $(game_window)"

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ] && echo y; }
wait_for 10 focused "$win" >/dev/null || fail "the game window did not take the focus"
panel_covered() { awk -v m="$(strip_level covered)" 'BEGIN { exit !(m < 0.005) }' && echo y; }
wait_for 10 panel_covered >/dev/null || fail "the panel shows over the game"
echo "the game covers the screen and the panel, and has the focus"

pointer_at() { [ "$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1-2)" = "x:$1 y:$2" ] && echo y; }
wait_for 10 pointer_at 181 45 >/dev/null || fail "the pointer is not held at (181, 45)"

# The game's picture at two moments a second apart, the same or not.
still() {
    shot "$work/a.png" && frame_of "$work/a.png" "$work/a_frame.png"
    sleep 1
    shot "$work/b.png" && frame_of "$work/b.png" "$work/b_frame.png"
    local n
    n=$(compare -metric AE "$work/a_frame.png" "$work/b_frame.png" null: 2>&1 || true)
    [ "${n%%.*}" = 0 ]
}
moving() { still || echo y; }
standing() { still && echo y; }
# The sound output since the last mark: half a second of it, all zero or not.
mark_audio() { AUDIO_MARK=$(stat -c %s "$work/audio.raw"); }
audio_since_mark() {
    local want=$((AUDIO_MARK + 88200))
    [ "$(stat -c %s "$work/audio.raw")" -ge "$want" ] || return 0
    local digits
    digits=$(od -An -v -tx1 -j "$AUDIO_MARK" -N 88200 "$work/audio.raw" | tr -d ' \n0')
    [ -n "$digits" ] && echo sound || echo silence
}
wait_audio() { wait_for 10 audio_since_mark; }

start_game
wait_for 10 moving >/dev/null || fail "the picture does not move while the game has the focus"
mark_audio
[ "$(wait_audio)" = sound ] || fail "the sound output is silence while the game has the focus"
for spot in "600 400" "181 46" "900 700"; do
    key mousemove $spot
    wait_for 10 pointer_at 181 45 >/dev/null || fail "the pointer moved to ($spot) in play is not brought back to (181, 45)"
done
echo "playing: the picture moves, the sound plays, the pointer is held"

# Another window takes the focus, the way a task switcher gives it.
xterm -geometry 16x3+0+0 -title quorix-other >"$work/xterm.log" 2>&1 &
OTHERS+=($!)
other_window() { xwininfo -root -tree | awk '$2 == "\"quorix-other\":" { print $1; exit }'; }
other=$(wait_for 20 other_window) || fail "no xterm window"
pause() {
    key windowactivate "$other"
    wait_for 10 focused "$other" >/dev/null || fail "the xterm did not take the focus"
    wait_for 10 standing >/dev/null || fail "the picture keeps moving while the game lacks the focus"
}
pause
cpu() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }
c0=$(cpu) t0=$(date +%s%N)
key mousemove 700 500
for _ in 1 2 3 4 5; do
    sleep 0.2
    pointer_at 700 500 >/dev/null || fail "the pointer was moved while the game lacks the focus: $(xdotool getmouselocation)"
done
mark_audio
[ "$(wait_audio)" = silence ] || fail "the sound output is not silence while the game lacks the focus"
c1=$(cpu) t1=$(date +%s%N)
echo "paused: the picture stands still, the sound output is silence, the pointer is free"
awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v ns="$((t1 - t0))" \
    'BEGIN { printf "CPU use over %.1f s of pause: %.1f%% of one core\n", ns / 1e9, 100 * c / hz / (ns / 1e9) }'

# A click on the game brings it back.
key mousemove 900 600 click 1
wait_for 10 focused "$win" >/dev/null || fail "a click on the game did not give it the focus"
wait_for 10 moving >/dev/null || fail "the picture stands still after the focus came back"
wait_for 10 pointer_at 181 45 >/dev/null || fail "the pointer is not held again after the focus came back"
mark_audio
[ "$(wait_audio)" = sound ] || fail "the sound output stays silent after the focus came back"
echo "resumed after a click: the picture moves, the sound plays, the pointer is held"

pause
kill -TERM "$PID"
wait_exit "$PID" "$exit_seconds"
[ "$EXIT_STATUS" = timeout ] || PID=
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM while paused: status $EXIT_STATUS, expected 0 within $exit_seconds s"
# SDL's file output announces itself; the program itself says nothing.
! grep -v '^CRITICAL: ' "$work/err" >/dev/null || fail "the program wrote to standard error"
echo "SIGTERM while paused: status 0"
echo PASS
