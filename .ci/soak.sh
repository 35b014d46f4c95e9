#!/usr/bin/env bash
# Soak: the headless runner plays the built-in game for many frames with random
# keys (sanitizers on when BUILD is a sanitizer build), while its resident size
# is sampled. Passes when the resident size late in the run is no larger than
# early on (plus a little slack), and when, at the end, a Start edge (F2) still
# starts a game: a second later the score reads zero, the wave banner is up and
# the ship is at its start, as in a fresh program a second after F2 (only the
# twinkling stars may differ there). F2 is tapped twice, 90 frames apart: a
# first tap during a game whose score makes the high-score table opens the
# initials entry, and the second records them and starts the game; where the
# first started a game, the second starts it again.
#   .ci/soak.sh [BUILD_DIR [FRAMES [SEED]]]      defaults: build-asan 20000 1
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
frames=${2:-20000}
seed=${3:-1}
runner=$build/tools/quorix-run
[ -x "$runner" ] || { echo "soak: $runner is not built"; exit 1; }
[ "$frames" -ge 2000 ] || { echo "soak: at least 2000 frames"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Random play: a new key combination every 1-60 frames (never Escape; F2 now
# and then), then the keys released, F2 tapped at frames $start and $again and
# the picture taken $after frames after the second.
after=60
start=$((frames - after - 100))
again=$((start + 90))
awk -v seed="$seed" -v last=$((start - 60)) -v start="$start" -v again="$again" 'BEGIN {
    srand(seed)
    split("Left Right Ctrl JoyLeft JoyRight Joy1 Joy2", keys, " ")
    for (f = 1; f < last; f += 1 + int(rand() * 60)) {
        line = f
        for (k = 1; k <= 7; ++k) if (rand() < 0.3) line = line " " keys[k]
        if (rand() < 0.02) line = line " F2"
        if (line == f) line = f " none"
        print line
    }
    print last " none"
    print start " F2"
    print start + 1 " none"
    print again " F2"
    print again + 1 " none"
}' >"$work/soak.keys"
printf '%s F2\n%s none\n' 100 101 >"$work/fresh.keys"

"$runner" --frames "$frames" --input "$work/soak.keys" --shot $((again + after))="$work/soak.png" \
    --bench >"$work/soak.out" 2>&1 &
pid=$!
# Resident size in KB, sampled every 0.05 s while the runner lives.
: >"$work/rss"
while kill -0 "$pid" 2>/dev/null; do
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null >>"$work/rss" || true
    sleep 0.05
done
status=0
wait "$pid" || status=$?
cat "$work/soak.out"
[ "$status" -eq 0 ] || { echo "FAIL: the runner ended with status $status"; exit 1; }

"$runner" --frames $((100 + after)) --input "$work/fresh.keys" \
    --shot $((100 + after))="$work/fresh.png" >/dev/null

read -r samples early late < <(awk '{ v[NR] = $1 } END {
    n = NR; e = 0; l = 0
    for (i = int(n / 10) + 1; i <= int(n / 4) + 1; ++i) if (v[i] > e) e = v[i]
    for (i = int(3 * n / 4) + 1; i <= n; ++i) if (v[i] > l) l = v[i]
    print n, e, l }' "$work/rss")
echo "soak: $frames frames, $samples samples, resident early ${early} KB, late ${late} KB"
[ "$samples" -ge 20 ] || { echo "FAIL: too few samples of the resident size"; exit 1; }
slack=$((early / 50 > 1024 ? early / 50 : 1024))
[ "$late" -le $((early + slack)) ] || { echo "FAIL: resident size grew"; exit 1; }

# Score digits, the banner's row and the ship's rows.
regions() {
    convert "$1" \( -clone 0 -crop 56x8+16+8 +repage \) \( -clone 0 -crop 256x16+0+116 +repage \) \
        \( -clone 0 -crop 256x24+0+200 +repage \) -delete 0 -append "$2"
}
regions "$work/soak.png" "$work/soak_regions.png"
regions "$work/fresh.png" "$work/fresh_regions.png"
differ=$(compare -metric AE "$work/soak_regions.png" "$work/fresh_regions.png" null: 2>&1 || true)
echo "soak: $after frames after the second F2, $differ of 12288 pixels differ from a fresh game's"
[ "${differ%%.*}" -le 100 ] || { echo "FAIL: F2 at frames $start and $again did not start a game"; exit 1; }
echo PASS
