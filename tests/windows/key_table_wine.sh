#!/usr/bin/env bash
# The game's keys of tests/key_table.txt against the Win32 layer under Wine on
# a private Xvfb: key_table_win.exe shows the layer's window and prints the
# game keys the layer's key query answers for; each key of the table is tapped
# on that window with xdotool, and what is printed next must be the table's
# key (or nothing, for none). The joystick's buttons are left out: Wine here
# has no joystick to press.
#   key_table_wine.sh WINE KEY_TABLE_WIN.EXE KEY_TABLE WORKDIR
# Exits 77 (skipped) when a tool is missing or no Wine prefix can be made.
set -uo pipefail
wine=$1 exe=$2 table=$3 work=$4
mkdir -p "$work"

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}
for tool in Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

export WINEDEBUG=-all
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml="
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$work/wineprefix
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    env -u DISPLAY timeout 180 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 &&
        timeout 60 wineserver -w ||
        skip "cannot make a Wine prefix in $WINEPREFIX (see $work/wineboot.log)"
fi

XVFB_PID=
EXE_PID=
cleanup() {
    [ -n "$EXE_PID" ] && kill "$EXE_PID" 2>/dev/null
    wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
# A server still up from another display would keep its desktop there.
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

"$wine" "$exe" 120 >"$work/keys.log" 2>"$work/err.log" &
EXE_PID=$!
window() {
    xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Quorix\":" { print $1; exit }'
}
for _ in $(seq 300); do
    WIN=$(window)
    [ -n "$WIN" ] && grep -q '^ready' "$work/keys.log" && break
    kill -0 "$EXE_PID" 2>/dev/null || fail "key_table_win.exe ended: $(cat "$work/err.log")"
    sleep 0.2
done
[ -n "$WIN" ] || fail "no window titled Quorix within 60 s"
xdotool mousemove 160 120 click 1 2>/dev/null
sleep 1

keysym_of() {
    case $1 in
    ControlLeft) echo Control_L ;;
    ControlRight) echo Control_R ;;
    ArrowLeft) echo Left ;;
    ArrowRight) echo Right ;;
    ShiftRight) echo Shift_R ;;
    AltLeft) echo Alt_L ;;
    Enter) echo Return ;;
    F2 | Escape | Tab) echo "$1" ;;
    Key?) tr 'A-Z' 'a-z' <<<"${1#Key}" ;;
    esac
}

failures=0 cases=0
while read -r code where means _; do
    [[ $code == \#* || -z $code || $where != game || $code == Button* ]] && continue
    keysym=$(keysym_of "$code")
    [ -n "$keysym" ] || fail "no X key name for $code here"
    cases=$((cases + 1))
    before=$(wc -l <"$work/keys.log")
    xdotool key --window "$WIN" "$keysym" 2>/dev/null || fail "xdotool key $keysym"
    sleep 0.5
    got=$(tail -n +"$((before + 1))" "$work/keys.log" | tr -d '\r' | sed 's/^keys //' | tr ' ' '\n' | sort -u | xargs)
    [ -n "$got" ] || got=none
    if [ "$got" = "$means" ]; then
        echo "ok: $code tapped reads as $got (the table: $means)"
    else
        echo "FAIL: $code tapped reads as $got (the table: $means)"
        failures=$((failures + 1))
    fi
done <"$table"
[ "$cases" -ge 8 ] || fail "the table has only $cases game keys"
[ "$failures" -eq 0 ] || fail "$failures of $cases keys"
echo PASS
