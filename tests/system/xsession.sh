# Shared by the real-window tests: a private Xvfb and ways to find the
# program's windows. Source it after defining fail() (or take the one defined
# here, which also shows the program's standard error); it sets DISPLAY, and
# stop_xvfb (call it from the EXIT trap) stops the server. window_test sets up
# the rest of a test of the program: see below.
#
# Every step that can fail says so on its own FAIL: line. A command that fails
# where none was expected still ends the script, but never silently: the ERR
# trap names it (in the script's own shell only: a subshell's output may be
# what the script is reading).
set -Eeuo pipefail
on_error() {
    [ "$BASHPID" != "$$" ] || echo "FAIL: line $2 of $(basename "$0"): \"$3\" ended with status $1"
}
trap 'on_error $? $LINENO "$BASH_COMMAND"' ERR

if ! declare -F fail >/dev/null; then
    fail() {
        echo "FAIL: $*"
        if [ -n "${work:-}" ] && [ -s "$work/err" ]; then sed 's/^/  stderr: /' "$work/err"; fi
        exit 1
    }
fi

need() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

XVFB_PID=
XVFB_DIR=
stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
    if [ -n "$XVFB_DIR" ]; then rm -rf "$XVFB_DIR"; fi
}

# An Xvfb (1024 x 768 unless a WxH is given) on a display it picks itself (-displayfd: it writes the
# number once it listens, so no other test can hold that display); no reset
# when the last client leaves, which would drop a client connecting just then.
# Returns once the server answers a request.
start_xvfb() {
    XVFB_DIR=$(mktemp -d)
    : >"$XVFB_DIR/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset \
        3>"$XVFB_DIR/display" >"$XVFB_DIR/log" 2>&1 &
    XVFB_PID=$!
    local deadline=$((SECONDS + 30)) number=
    while [ $SECONDS -lt $deadline ]; do
        number=$(tr -dc 0-9 <"$XVFB_DIR/display")
        [ -n "$number" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || { sed 's/^/  Xvfb: /' "$XVFB_DIR/log"; fail "Xvfb ended at start-up"; }
        sleep 0.05
    done
    [ -n "$number" ] || fail "Xvfb named no display within 30 s"
    export DISPLAY=":$number"
    while [ $SECONDS -lt $deadline ]; do
        xwininfo -root >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "Xvfb on $DISPLAY does not answer"
}

# Top-level windows titled "Quorix", as "id geometry"; the instruction box comes
# first and is alone until it is dismissed. game_window leaves out the box
# (BOX, once known) and any other window given.
quorix_windows() { xwininfo -root -tree | awk '$2 == "\"Quorix\":" { print $1, $5 }'; }
box_window() { quorix_windows | awk 'NR == 1 { print $1 }'; }
BOX=
game_window() { quorix_windows | awk -v box="$BOX" -v other="${1:-}" '$1 != box && $1 != other { print; exit }'; }
# The game window once it covers the screen (SDL may replace the window it
# first shows with another one when it makes the renderer).
full_window() { quorix_windows | awk -v box="$BOX" '$1 != box && $2 == "1024x768+0+0" { print $1; exit }'; }
# Waits for the instruction box; sets BOX.
wait_box() { BOX=$(wait_for 10 box_window) || fail "no instruction box"; }
gone() { xwininfo -id "$1" >/dev/null 2>&1 || echo gone; }

# wait_for SECONDS COMMAND...: until the command prints something.
wait_for() {
    local deadline=$((SECONDS + $1)) out
    shift
    while [ $SECONDS -lt $deadline ]; do
        out=$("$@" 2>/dev/null || true)
        [ -n "$out" ] && { echo "$out"; return 0; }
        sleep 0.1
    done
    return 1
}

# wait_exit PID SECONDS: sets EXIT_STATUS to the exit status of the shell's
# child PID, or to "timeout" (not in a subshell: only the parent can wait).
wait_exit() {
    local deadline=$(($(date +%s%N) / 1000000 + $2 * 1000))
    EXIT_STATUS=timeout
    while kill -0 "$1" 2>/dev/null; do
        [ $(($(date +%s%N) / 1000000)) -lt $deadline ] || return 0
        sleep 0.05
    done
    EXIT_STATUS=0
    wait "$1" || EXIT_STATUS=$?
}

# Keys and screenshots; keys go to the window under the pointer.
key() { xdotool "$@" 2>/dev/null || fail "xdotool $*"; }
shot() { import -window root "$1" || fail "no screenshot"; }

# The game's 256 x 240 picture cut out of a 1024 x 768 screenshot: the picture
# area is two thirds of the width and 1/1.1 of the height, centred.
frame_of() { convert "$1" -crop 683x698+171+35 +repage -filter point -resize '256x240!' "$2"; }
# The same out of a screenshot of any size.
picture_frame() {
    local w h pw ph
    read -r w h < <(identify -format '%w %h\n' "$1") || fail "cannot read $1"
    pw=$((w * 2 / 3)) ph=$((h * 10 / 11))
    convert "$1" -crop "${pw}x${ph}+$(((w - pw) / 2))+$(((h - ph) / 2))" +repage \
        -filter point -resize '256x240!' "$2"
}
# lit FRAME WxH+X+Y: the share of the frame's pixels there brighter than 20 %.
lit() { convert "$1" -crop "$2" +repage -colorspace gray -threshold 20% -format '%[fx:mean]' info:; }

# start_game: F2 once the game runs its title, then waits for the play field.
# The game takes no F2 in its first frames (it is starting up, and the key is
# read and dropped), and on a quick desktop the window covers the screen just
# before them. The title (its "PRESS F2 TO START" row lit, the score row under
# the HUD dark) has stars that twinkle every 16 frames: once they have, the
# game is past its start. The play field has the score's digits lit.
title_frame() {
    shot "$work/title.png" && picture_frame "$work/title.png" "$work/title_frame.png"
    awk -v p="$(lit "$work/title_frame.png" 136x8+56+79)" -v s="$(lit "$work/title_frame.png" 64x8+16+8)" \
        'BEGIN { exit !(p > 0.2 && s < 0.1) }'
}
title_twinkled() {
    title_frame || { rm -f "$work/title_seen.png"; return 0; }
    if [ -f "$work/title_seen.png" ]; then
        local n
        n=$(compare -metric AE "$work/title_seen.png" "$work/title_frame.png" null: 2>&1 || true)
        # a frame or two of the start-up differ from the title by a pixel
        [ "${n%%.*}" -gt 100 ] && echo y && return 0
    fi
    cp "$work/title_frame.png" "$work/title_seen.png"
}
playing() {
    shot "$work/started.png" && picture_frame "$work/started.png" "$work/started_frame.png"
    awk -v m="$(lit "$work/started_frame.png" 64x8+16+8)" 'BEGIN { exit !(m > 0.2) }' && echo y
}
start_game() {
    rm -f "$work/title_seen.png"
    wait_for 10 title_twinkled >/dev/null || fail "the title does not show, or stands still"
    key key F2
    wait_for 10 playing >/dev/null || fail "F2 on the title did not start a game"
}

# --- A test of the program -----------------------------------------------------

# window_test PROGRAM: a scratch folder in $work, exit_seconds (how long a
# close may take to end the program: more under the sanitizers), and an EXIT
# trap that ends the program (PID, once launch has started it) and the server,
# runs the script's on_cleanup if it defines one, and removes $work.
window_test() {
    program=$1
    work=$(mktemp -d)
    PID=
    exit_seconds=${QUORIX_EXIT_SECONDS:-2}
    trap window_test_cleanup EXIT
}
window_test_cleanup() {
    if [ -n "${PID:-}" ]; then kill "$PID" 2>/dev/null || true; fi
    if declare -F on_cleanup >/dev/null; then on_cleanup || true; fi
    stop_xvfb
    if [ -n "${work:-}" ]; then rm -rf "$work"; fi
}

# launch [COMMAND...]: starts the program on the private server (with any
# command in front of it), its output in $work/out and $work/err; sets PID.
launch() {
    unset SDL_VIDEODRIVER
    "$@" "$program" >"$work/out" 2>"$work/err" &
    PID=$!
}
# Return dismisses the instruction box.
dismiss_box() {
    wait_box
    key key --window "$BOX" Return
    wait_for 10 gone "$BOX" >/dev/null || fail "Return did not dismiss the instruction box"
}
# Sets WIN to the game window once it covers the screen.
playing_window() {
    wait_for 10 game_window >/dev/null || fail "no game window"
    WIN=$(wait_for 10 full_window) || fail "the game window never covered the screen: $(game_window)"
}
# end_with STATUS SECONDS WHAT: the program ends with STATUS within SECONDS.
end_with() {
    wait_exit "$PID" "$2"
    [ "$EXIT_STATUS" = timeout ] || PID=
    [ "$EXIT_STATUS" = "$1" ] || fail "$3: status $EXIT_STATUS, expected $1 within $2 s"
}
# The program printed nothing.
quiet() { [ ! -s "$work/err" ] && [ ! -s "$work/out" ] || fail "the program printed something"; }
