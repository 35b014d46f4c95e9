#!/usr/bin/env bash
# The picture on screens of other shapes and sizes, measured from a
# screenshot: the title's logo (142 x 24 frame pixels, its orange outline
# found by colour) gives the width and height of a frame pixel on the screen.
#   portrait  768 x 1024: a pixel no narrower than 1:1.1, the picture centred
#   wide      3840 x 1080: no wider than 5:4, centred
#   hd        1920 x 1080: as the picture area makes it (1280 / 256 : 982 / 240)
#   4k        3840 x 2160: the same shape; the instruction box and the corner
#             picture twice their 1920 x 1080 size
# A case ending in -gpu has the renderer scale the picture (on Xvfb's
# software OpenGL), as on a graphics card, rather than the processor.
#   screen_shape.sh CASE[-gpu] QUORIX_EXECUTABLE [SHOT_DIR]
here=$(dirname "$0")
shape=${1%-gpu}
if [ "$shape" != "$1" ]; then export QUORIX_FORCE_GPU_SCALING=1; fi
shots=${3:-}
source "$here/xsession.sh"
window_test "$2"
on_cleanup() {
    if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$work"/*.png "$shots"/ 2>/dev/null || true; fi
}
need Xvfb xdotool xwininfo import convert
# screen, the pixel's shape (wide / high) and the share it may be off by
case $shape in
    portrait) screen=768x1024 want=0.9091 ;;
    wide) screen=3840x1080 want=1.25 ;;
    hd) screen=1920x1080 want=1.2220 ;;
    4k) screen=3840x2160 want=1.2220 ;;
    *) fail "no such case: $shape" ;;
esac
width=${screen%x*} height=${screen#*x}

start_xvfb "$screen"
launch env SDL_AUDIODRIVER=dummy
wait_box
box_size=$(quorix_windows | awk 'NR == 1 { sub(/\+.*/, "", $2); print $2 }')
if [ "$shape" = 4k ]; then
    [ "$box_size" = 1568x512 ] || fail "the instruction box is $box_size at 3840x2160, expected 1568x512 (1920x1080's 784x256, twice)"
    echo "the instruction box is $box_size, twice its size at 1920x1080"
fi
key key --window "$BOX" Return
wait_for 10 gone "$BOX" >/dev/null || fail "Return did not dismiss the instruction box"
covers() { quorix_windows | awk -v g="$screen+0+0" '$2 == g { print $1; exit }'; }
wait_for 10 covers >/dev/null || fail "the game window never covered the $screen screen: $(game_window)"
sleep 2

shot "$work/title.png"
# The logo's outline on the upper part of the screen, right of the corner picture.
read -r lw lh lx ly <<<"$(convert "$work/title.png" -crop "$((width - 200))x$((height * 2 / 5))+200+0" +repage \
    -fill black -fuzz 15% +opaque '#EEA245' -trim -format '%w %h %X %Y' info:)"
lx=$((lx + 200))
echo "the logo: ${lw}x${lh} at +$lx+$ly"
awk -v w="$lw" -v h="$lh" -v want="$want" 'BEGIN {
    s = (w / 142) / (h / 24)
    printf "a frame pixel is %.3f wide to 1 high (expected %.3f)\n", s, want
    exit !(s > want * 0.97 && s < want * 1.03) }' || fail "the picture's pixels have the wrong shape"
# The logo's middle is a frame pixel left of the frame's: so on the screen,
# within half a frame pixel.
awk -v x="$lx" -v w="$lw" -v sw="$width" 'BEGIN { p = w / 142; c = x + w / 2 + p
    exit !(c > sw / 2 - p / 2 - 1 && c < sw / 2 + p / 2 + 1) }' ||
    fail "the picture is not centred across: the logo's middle at $((lx + lw / 2)), the screen's at $((width / 2))"

if [ "$shape" = 4k ]; then
    # The corner picture: 98 x 63, twice each way, every pixel doubled.
    read -r cw ch <<<"$(convert "$work/title.png" -crop 400x200+0+0 +repage -colorspace gray -threshold 3% \
        -trim -format '%w %h' info:)"
    [ "$cw" -ge 190 ] && [ "$cw" -le 196 ] && [ "$ch" -ge 120 ] && [ "$ch" -le 126 ] ||
        fail "the corner picture's lit part is ${cw}x${ch}, expected about 196x126"
    convert "$work/title.png" -crop 196x126+0+0 +repage "$work/corner.png"
    convert "$work/corner.png" -sample 50% -sample 200% "$work/corner2.png"
    n=$(compare -metric AE "$work/corner.png" "$work/corner2.png" null: 2>&1 || true)
    [ "${n%%.*}" = 0 ] || fail "the corner picture is not its pixels doubled ($n pixels differ)"
    echo "the corner picture is twice its size, its pixels doubled"
fi
key key Escape
end_with 0 "$exit_seconds" "Escape"
echo PASS
