#!/usr/bin/env bash
# The README's two commands and the Debian package, proven on fresh minimal
# Debian 12 roots made with mmdebstrap from this machine's apt sources:
#   1. a root with nothing but Debian's required packages; the repository (its
#      committed state) cloned into /root/quorix;
#   2. the README's first line (a player's: install, build the game, start) run
#      inside it from cold with a private X server: the instruction box must
#      show, dismiss it with Return, the game window must follow, Escape must
#      end the game with status 0;
#   3. the README's second line (install, build, every test) run inside it;
#   4. the .deb built there and installed with `apt-get install ./quorix_*.deb`
#      into a second fresh root, and the installed `quorix` started the same way.
# One line per step with its time; the last line says PASS or FAIL. Each step's
# output is in WORK_DIR/<step>.log. Needs root and the network (apt).
#   sudo bash tools/fresh-check.sh [WORK_DIR]
# Run it after every change to the install steps or the packaging.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/var/tmp/quorix-fresh}
start=$SECONDS
mkdir -p "$work" || exit 1
work=$(cd "$work" && pwd)

XVFB_PID=
APP_PID=
MOUNTS=()  # mount points inside the roots, newest last

say() { printf '%-44s %s\n' "$1" "$2"; }
finish() {
    local verdict=$1
    for ((i = ${#MOUNTS[@]} - 1; i >= 0; --i)); do umount -l "${MOUNTS[i]}" 2>/dev/null; done
    MOUNTS=()
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    say "fresh-check: $verdict" "total $((SECONDS - start)) s"
    [ "$verdict" = PASS ]
    exit $?
}
trap 'finish FAIL' INT TERM

# step NAME COMMAND...: runs the command with its output in NAME.log and
# prints one line; a failure shows the log's end and ends the check.
step() {
    local name=$1 t=$SECONDS
    shift
    if "$@" >"$work/$name.log" 2>&1; then
        say "$name" "ok    $((SECONDS - t)) s"
    else
        say "$name" "FAIL  $((SECONDS - t)) s"
        tail -n 40 "$work/$name.log" | sed 's/^/    /'
        echo "FAIL: $name (whole log: $work/$name.log)"
        finish FAIL
    fi
}

# --- the host's own tools ------------------------------------------------------

host_tools() {
    [ "$(id -u)" = 0 ] || { echo "run as root (mmdebstrap, chroot, mount)"; return 1; }
    local missing=() p
    for p in mmdebstrap xvfb xdotool x11-utils git; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    apt-get -o DPkg::Lock::Timeout=300 update -qq &&
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
            --no-install-recommends "${missing[@]}"
}

# --- roots -----------------------------------------------------------------------

unmount_all_under() {
    local dir=$1 m
    # Deepest first; a root must never be removed with the host's /dev inside.
    for m in $(awk -v d="$dir/" 'index($2, d) == 1 { print $2 }' /proc/mounts | sort -r); do
        umount -l "$m" || return 1
    done
    ! awk -v d="$dir/" 'index($2, d) == 1 { found = 1 } END { exit !found }' /proc/mounts
}

make_pristine() {
    unmount_all_under "$work" || return 1
    rm -rf "$work/pristine" "$work/root1" "$work/root2"
    mmdebstrap --variant=minbase bookworm "$work/pristine" || return 1
    # The host's network trust, as with its apt sources: a machine of this
    # workplace reaches the package registries (npm's too) through the same
    # certificate authorities, which a bare Debian root does not know.
    local p=$work/pristine
    mkdir -p "$p/usr/local/share/ca-certificates" "$p/etc/ssl/certs"
    cp /usr/local/share/ca-certificates/*.crt "$p/usr/local/share/ca-certificates/" 2>/dev/null
    [ -f /etc/ssl/certs/ca-certificates.crt ] && cp /etc/ssl/certs/ca-certificates.crt "$p/etc/ssl/certs/"
    [ -f /etc/npmrc ] && cp /etc/npmrc "$p/etc/npmrc"
    return 0
}

# prepare_root NAME: a copy of the pristine root with /proc, /sys, /dev and a
# fresh /tmp mounted.
prepare_root() {
    local root=$work/$1
    cp -a "$work/pristine" "$root" || return 1
    mount -t proc proc "$root/proc" && MOUNTS+=("$root/proc") || return 1
    mount -t sysfs sysfs "$root/sys" && MOUNTS+=("$root/sys") || return 1
    mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && MOUNTS+=("$root/dev") ||
        return 1
    mount -t tmpfs tmpfs "$root/tmp" && MOUNTS+=("$root/tmp") || return 1
}

# in_root NAME COMMAND: runs a shell command inside the root as a fresh login
# of root would, in /root/quorix when it is there.
in_root() {
    local root=$work/$1
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        ${DISPLAY:+DISPLAY=$DISPLAY} ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS} \
        /bin/bash -c "cd /root/quorix 2>/dev/null || cd /root; $2"
}

clone_into() {
    git clone --quiet --no-hardlinks "$repo" "$work/$1/root/quorix" &&
        git -C "$work/$1/root/quorix" log -1 --format='commit %H %s'
}

readme_line() { sed -n '/^```sh$/,/^```$/p' "$repo/README.md" | sed -n "$(($1 + 1))p"; }

# --- a private X server on the host, shared with a root ---------------------------

start_x() {
    local root=$work/$1 n= deadline=$((SECONDS + 30))
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    XVFB_PID=$!
    while [ -z "$n" ] && [ $SECONDS -lt $deadline ]; do
        n=$(tr -dc 0-9 <"$work/display")
        kill -0 "$XVFB_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -n "$n" ] || return 1
    export DISPLAY=:$n
    until xwininfo -root >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
    # Its socket, seen from inside the root.
    mkdir -p "$root/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" &&
        MOUNTS+=("$root/tmp/.X11-unix")
}
stop_x() {
    local root=$work/$1
    umount -l "$root/tmp/.X11-unix" 2>/dev/null
    unset 'MOUNTS[${#MOUNTS[@]}-1]'
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
    unset DISPLAY
}

# wait_window SECONDS [NOT_ID]: the id of a top-level window titled "Quorix".
wait_window() {
    local deadline=$((SECONDS + $1)) id
    while [ $SECONDS -lt $deadline ]; do
        id=$(xwininfo -root -tree 2>/dev/null |
            awk -v not="${2:-}" '$2 == "\"Quorix\":" && $1 != not { print $1; exit }')
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# play ROOT COMMAND BOX_SECONDS: runs the command in the root on the private X
# server; the instruction box must show within BOX_SECONDS (the command may
# build first), Return must dismiss it, the game window must follow, and
# Escape must end the program with status 0.
play() {
    local root=$1 command=$2 seconds=$3 box game i status
    start_x "$root" || { echo "no X server"; return 1; }
    echo "X server on $DISPLAY"
    in_root "$root" "$command" &
    APP_PID=$!
    box=$(wait_window "$seconds") || { echo "FAIL: no instruction box"; stop_x "$root"; return 1; }
    echo "instruction box $box after $((SECONDS - T0)) s"
    xdotool key --window "$box" Return
    game=$(wait_window 30 "$box") || { echo "FAIL: no game window after Return"; stop_x "$root"; return 1; }
    echo "game window $game: $(xwininfo -id "$game" | awk '/-geometry/ { print $2 }')"
    # Keys reach the window under the pointer; Escape again every 2 s while
    # start-up may still be going on.
    xdotool mousemove 500 300 mousemove 512 384
    for i in $(seq 150); do
        [ $((i % 20)) = 1 ] && xdotool key Escape
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$APP_PID" 2>/dev/null; then
        echo "FAIL: still running 15 s after the first Escape"
        kill "$APP_PID"
        APP_PID=
        stop_x "$root"
        return 1
    fi
    wait "$APP_PID"
    status=$?
    APP_PID=
    stop_x "$root"
    echo "ended with status $status"
    [ "$status" = 0 ]
}

# --- the steps ---------------------------------------------------------------------

line1=$(readme_line 1)
line2=$(readme_line 2)
echo "README line 1: $line1"
echo "README line 2: $line2"
echo "work: $work"

step host-tools host_tools
step make-root make_pristine
step root1-prepare prepare_root root1
step root1-clone clone_into root1
T0=$SECONDS
step readme-line-1 play root1 "$line1" 1800
step readme-line-2 in_root root1 "$line2"
step package-build in_root root1 "cd build && cpack && cp quorix_*.deb /root/"
step root2-prepare prepare_root root2
step package-copy sh -c "cp '$work'/root1/root/quorix_*.deb '$work/root2/root/'"
step package-install in_root root2 "apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y ./quorix_*.deb && test -x /usr/games/quorix"
T0=$SECONDS
step package-start play root2 "/usr/games/quorix" 60
finish PASS
