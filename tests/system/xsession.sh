# Shared by the real-window tests: a private Xvfb and ways to find the
# program's windows. Source it; it sets DISPLAY and stops the server on exit.

need() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

XVFB_PID=
stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
}

# Xvfb on the first free display from :90, 1024 x 768.
start_xvfb() {
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        local i
        for i in $(seq 50); do
            kill -0 "$XVFB_PID" 2>/dev/null || break  # the display was taken after all
            xwininfo -root >/dev/null 2>&1 && sleep 0.2 && kill -0 "$XVFB_PID" 2>/dev/null && return 0
            sleep 0.1
        done
        XVFB_PID=
    done
    echo "FAIL: could not start Xvfb"
    exit 1
}

# Lines of "id geometry" for top-level windows titled "Quorix": the instruction
# box has no class, the game window has class "quorix".
box_window() { xwininfo -root -tree | awk '$2 == "\"Quorix\":" && $3 == "()" { print $1; exit }'; }
game_window() {
    xwininfo -root -tree | awk '$2 == "\"Quorix\":" && $3 == "(\"quorix\"" { print $1, $5; exit }'
}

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
key() { xdotool "$@" 2>/dev/null; }
shot() { import -window root "$1"; }

# The game's 256 x 240 picture cut out of a 1024 x 768 screenshot: the picture
# area is two thirds of the width and 1/1.1 of the height, centred.
frame_of() { convert "$1" -crop 683x698+171+35 +repage -filter point -resize '256x240!' "$2"; }
