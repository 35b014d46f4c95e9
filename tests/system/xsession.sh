# Shared by the real-window tests: a private Xvfb and ways to find the
# program's windows. Source it after defining fail(); it sets DISPLAY, and
# stop_xvfb (call it from the EXIT trap) stops the server.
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
