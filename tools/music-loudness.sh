#!/usr/bin/env bash
# How loud the game's music is against its effects, channel by channel.
#
#   tools/music-loudness.sh [-b BUILD_DIR] [-o OUT_DIR] KEYS FRAMES
#
# Assembles the cartridge again with the sound engine's measuring switches:
# MUTE_EFFECTS or MUTE_MUSIC (the other part's notes are let go, so the part
# left sounds exactly as it does in the mix), and SOLO_CHANNEL=n (the other
# channels stay silent). The game itself does not read the sound state, so
# every cartridge plays the same game from the same key script. Each is
# rendered through FluidSynth (quorix-run --wav) and measured with
# `sox FILE -n stat`; the table gives the RMS level in dB of full scale over
# the whole game, and while the part sounds (stretches of 50 ms under -60 dB
# cut out first with sox's silence effect).
# Needs ca65, ld65, sox and a quorix-run built with FluidSynth.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
out=""
while [ $# -gt 0 ]; do
    case "$1" in
    -b) build="$2"; shift 2 ;;
    -o) out="$2"; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 2 ]; then
    echo "usage: tools/music-loudness.sh [-b BUILD_DIR] [-o OUT_DIR] KEYS FRAMES" >&2
    exit 2
fi
keys="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
frames="$2"
runner="$build/tools/quorix-run"
chr="$build/game/chr.bin"
for f in "$runner" "$chr"; do
    if [ ! -e "$f" ]; then
        echo "music-loudness: no $f (build quorix-run first)" >&2
        exit 2
    fi
done
command -v sox >/dev/null || { echo "music-loudness: sox is not installed" >&2; exit 2; }
[ -n "$out" ] || out="$(mktemp -d)"
mkdir -p "$out"

# variant NAME ca65-definitions...: NAME.wav from a cartridge built with them.
variant() {
    local name="$1"
    shift
    ca65 -I "$here/game" -I "$build/game" --bin-include-dir "$build/game" "$@" \
        "$here/game/main.s" -o "$out/$name.o"
    (cd "$out" && ld65 -C "$here/game/layout.cfg" -o "$name.prg" "$name.o")  # and chr.bin there
    cat "$out/$name.prg" "$chr" > "$out/$name.img"
    "$runner" --image "$out/$name.img" --input "$keys" --frames "$frames" --wav "$out/$name.wav"
}

# level FILE [sox effects]: the RMS level in dB of full scale.
level() {
    local file="$1"
    shift
    sox "$file" -n "$@" stat 2>&1 |
        awk '/^RMS +amplitude/ && $3 > 0 { v = sprintf("%.1f", 20 * log($3) / log(10)) }
             END { print (v == "" ? "-inf" : v) }'
}
diff_db() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (a ~ /inf/ || b ~ /inf/) print "-"; else printf "%+.1f", a - b }'
}
sounding=(silence 1 0.05 0.1% -1 0.05 0.1%)

printf '%-8s | %-27s | %-27s\n' "" "whole game" "while sounding"
printf '%-8s | %8s %8s %9s | %8s %8s %9s\n' channel music effects "mus-eff" music effects "mus-eff"
for ch in all 0 1 2 3; do
    solo=()
    [ "$ch" = all ] || solo=(-D "SOLO_CHANNEL=$ch")
    variant "music_$ch" -D MUTE_EFFECTS "${solo[@]}" &
    variant "effects_$ch" -D MUTE_MUSIC "${solo[@]}"
    wait
    m=$(level "$out/music_$ch.wav")
    e=$(level "$out/effects_$ch.wav")
    ms=$(level "$out/music_$ch.wav" "${sounding[@]}")
    es=$(level "$out/effects_$ch.wav" "${sounding[@]}")
    printf '%-8s | %8s %8s %9s | %8s %8s %9s\n' "$ch" "$m" "$e" "$(diff_db "$m" "$e")" \
        "$ms" "$es" "$(diff_db "$ms" "$es")"
done
echo "(files in $out)"
