#!/usr/bin/env bash
# The game in a real window on a private Xvfb of the given size: after the
# instruction box and F2, SECONDS of play (firing, sweeping left and right)
# with the times between pictures sent to the screen (median, 95th percentile)
# and the processor time of the game and of the X server, in % of one core.
#   measure-window.sh QUORIX_EXECUTABLE [FRAME_CLOCK_LIBRARY] WIDTHxHEIGHT [SECONDS [SHOT.png]]
# FRAME_CLOCK_LIBRARY is libframe_clock.so from a build with the developer
# tools (-DQUORIX_TESTS=ON, target frame_clock). Left out, as after the README's
# first line (the game alone), it is compiled here from tools/frame_clock.c.
# Needs Xvfb, xdotool, x11-utils and imagemagick (tools/install-deps.sh --tests).
here=$(cd "$(dirname "$0")" && pwd)
program=$1
shift
clock=
if ! [[ ${1:-} =~ ^[0-9]+x[0-9]+$ ]]; then
    clock=$(realpath "$1")
    shift
fi
[[ ${1:-} =~ ^[0-9]+x[0-9]+$ ]] || { echo "usage: $0 QUORIX_EXECUTABLE [FRAME_CLOCK_LIBRARY] WIDTHxHEIGHT [SECONDS [SHOT.png]]"; exit 2; }
size=$1
seconds=${2:-10}
shot=${3:-}

work=$(mktemp -d)
PID=
fail() { echo "FAIL: $*"; [ -s "$work/err" ] && sed 's/^/  stderr: /' "$work/err"; exit 1; }
cleanup() {
    if [ -n "$PID" ]; then kill "$PID" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$work"
}
source "$here/../tests/system/xsession.sh"
trap cleanup EXIT
need Xvfb xdotool xwininfo import convert
if [ -z "$clock" ]; then
    need cc
    clock=$work/libframe_clock.so
    cc -O2 -shared -fPIC -o "$clock" "$here/frame_clock.c" -ldl || fail "cannot compile $here/frame_clock.c"
fi

start_xvfb "$size"
unset SDL_VIDEODRIVER
QUORIX_FRAME_LOG="$work/frames" LD_PRELOAD="$clock" "$program" >"$work/out" 2>"$work/err" &
PID=$!

wait_box
key key --window "$BOX" Return
sized() { quorix_windows | awk -v box="$BOX" -v g="$size+0+0" '$1 != box && $2 == g { print $1; exit }'; }
wait_for 20 sized >/dev/null || fail "no game window covering the $size screen"
width=${size%x*} height=${size#*x}
key mousemove $((width / 2)) $((height / 2))
# Playing once the score's digits are lit under the HUD's labels (the title
# has only stars there); F2 again every two seconds until then.
area=$(awk -v w="$width" -v h="$height" 'BEGIN {
    aw = int(w / 1.5 + 0.5); ah = int(h / 1.1 + 0.5)
    printf "%dx%d+%d+%d", aw, ah, int(w / 2 - aw / 2 + 0.5), int(h / 2 - ah / 2 + 0.5) }')
playing() {
    local lit
    import -window root "$work/shot.png" || return 0
    lit=$(convert "$work/shot.png" -crop "$area" +repage -filter point -resize '256x240!' \
        -crop 64x8+16+8 +repage -colorspace gray -threshold 20% -format '%[fx:mean]' info:)
    awk -v m="$lit" 'BEGIN { exit !(m > 0.2) }' && echo y
}
for try in 1 2 3 4 5 6 7 8 9 10 ''; do
    [ -n "$try" ] || fail "no play field after pressing F2 for 20 s"
    key key F2
    wait_for 2 playing >/dev/null && break
done
sleep 1

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
c0=$(cpu "$PID") x0=$(cpu "$XVFB_PID") t0=$(date +%s%N) f0=$(wc -l <"$work/frames")
key keydown Control
half=$(awk -v s="$seconds" 'BEGIN { print s / 2 }')
key keydown Left && sleep "$half" && key keyup Left
key keydown Right && sleep "$half" && key keyup Right
c1=$(cpu "$PID") x1=$(cpu "$XVFB_PID") t1=$(date +%s%N) f1=$(wc -l <"$work/frames")
key keyup Control
if [ -n "$shot" ]; then import -window root "$shot" || fail "no screenshot"; fi
key key Escape
wait_exit "$PID" 5
[ "$EXIT_STATUS" = timeout ] || PID=

sed -n "$((f0 + 1)),${f1}p" "$work/frames" |
    awk 'NR > 1 { print ($1 - last) / 1e6 } { last = $1 }' | sort -n >"$work/gaps"
n=$(wc -l <"$work/gaps")
[ "$n" -gt 0 ] || fail "no pictures were sent"
median=$(sed -n "$(((n + 1) / 2))p" "$work/gaps")
p95=$(sed -n "$(((n * 95 + 99) / 100))p" "$work/gaps")
awk -v size="$size" -v n="$n" -v med="$median" -v p95="$p95" -v hz="$ticks" \
    -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v ns="$((t1 - t0))" 'BEGIN {
    s = ns / 1e9
    printf "%s: %.1f frames/s over %.1f s, frame median %.2f ms, p95 %.2f ms, game %.1f%% of a core, X server %.1f%%\n",
        size, (n + 1) / s, s, med, p95, 100 * c / hz / s, 100 * x / hz / s }'
