#!/usr/bin/env bash
# The game in a real window on a private X server: the instruction box is
# dismissed, the window covers the screen, F2 starts a game, holding Right moves
# the ship right, holding Control scores, Escape ends the program with status 0
# within two seconds. Prints the program's CPU use over five seconds of play.
#   window_e2e.sh QUORIX_EXECUTABLE [SHOT_DIR]
here=$(dirname "$0")
shots=${2:-}
source "$here/xsession.sh"
window_test "$1"
on_cleanup() {
    if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null || true; fi
}
need Xvfb xdotool xwininfo import convert compare identify

start_xvfb
export SDL_AUDIODRIVER=dummy  # SDL's silent output: no sound card is needed
launch
dismiss_box
playing_window
echo "window $WIN covers the screen (1024x768+0+0)"
key mousemove 512 384
sleep 1

# Column of the ship: the 16-pixel-wide stretch of the ship's rows with the
# most lit pixels.
ship_x() {
    convert "$1" -crop 256x16+0+204 +repage -colorspace gray -threshold 20% -scale '256x1!' \
        -depth 8 txt:- | awk -F'[,:( ]+' 'NR > 1 { v[$1] = $4 } END {
            best = -1
            for (x = 0; x + 16 <= 256; ++x) { s = 0; for (i = 0; i < 16; ++i) s += v[x + i]
                if (s > best) { best = s; at = x } }
            print at }'
}
score_differs() {
    convert "$1" -crop 64x8+16+8 +repage "$work/s1.png"
    convert "$2" -crop 64x8+16+8 +repage "$work/s2.png"
    local n
    n=$(compare -metric AE -fuzz 10% "$work/s1.png" "$work/s2.png" null: 2>&1 || true)
    [ "${n%%.*}" -gt 0 ]
}

# A loaded machine may take F2 late.
start_game
sleep 1
shot "$work/started.png" && frame_of "$work/started.png" "$work/started_frame.png"
x0=$(ship_x "$work/started_frame.png")

# The ship moves right while Right is held (looked at for up to ten seconds: a
# loaded machine may run the game slower).
moved_right() {
    shot "$work/right.png" && frame_of "$work/right.png" "$work/right_frame.png"
    x1=$(ship_x "$work/right_frame.png")
    [ "$x1" -gt $((x0 + 16)) ] && echo "$x1"
}
key keydown Right
x1=$(wait_for 10 moved_right) || fail "the ship did not move right from column $x0"
echo "ship column: $x0 after F2, $x1 after holding Right"

# Fire for five seconds, sweeping, and measure CPU use meanwhile.
key keydown Control
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }
c0=$(cpu) t0=$(date +%s%N)
key keyup Right && key keydown Left && sleep 2.5
key keyup Left && key keydown Right && sleep 2.5
c1=$(cpu) t1=$(date +%s%N)
key keyup Right
awk -v c="$((c1 - c0))" -v hz="$ticks" -v ns="$((t1 - t0))" \
    'BEGIN { printf "CPU use over %.1f s of play: %.1f%% of one core\n", ns / 1e9, 100 * c / hz / (ns / 1e9) }'
scored() {
    shot "$work/fired.png" && frame_of "$work/fired.png" "$work/fired_frame.png"
    score_differs "$work/started_frame.png" "$work/fired_frame.png" && echo y
}
wait_for 10 scored >/dev/null || fail "the score is still zero"
key keyup Control
echo "score changed after firing"

key key Escape
end_with 0 "$exit_seconds" "after Escape"
[ ! -s "$work/err" ] || fail "the program wrote to standard error"
echo "Escape: ended with status 0"
echo PASS
