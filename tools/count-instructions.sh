#!/usr/bin/env bash
# Host instructions per emulated frame, as callgrind counts them: the benchmark
# play of tools/bench_play.keys over 3000 frames, less a 1-frame run (start-up
# and shutdown), divided by the 2999 frames between. With --functions, also the
# figure per frame of each function that takes 1% or more (self cost).
#   tools/count-instructions.sh [--functions] [BUILD_DIR]   (default: build)
# Needs valgrind (tools/install-deps.sh --tests) and a built quorix-run.
set -euo pipefail
cd "$(dirname "$0")/.."
functions=false
if [ "${1:-}" = "--functions" ]; then
    functions=true
    shift
fi
build=${1:-build}
run=$build/tools/quorix-run
if [ ! -x "$run" ]; then
    echo "count-instructions: $run is not built" >&2
    exit 2
fi
if ! command -v valgrind >/dev/null; then
    echo "count-instructions: valgrind is not installed (tools/install-deps.sh --tests)" >&2
    exit 2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

frames=3000
count() {  # frames, output file; prints the program's total instructions
    valgrind --tool=callgrind --callgrind-out-file="$2" "$run" --input tools/bench_play.keys \
        --frames "$1" --bench >/dev/null 2>&1
    awk '/^summary:/ { print $2 }' "$2"
}
long=$(count "$frames" "$out/long.out")
short=$(count 1 "$out/short.out")
per_frame=$(((long - short) / (frames - 1)))
echo "host instructions: ${frames} frames ${long}, 1 frame ${short}"
echo "host instructions per frame: ${per_frame}"

if $functions; then
    # Each function's self cost in the long run less that in the short one.
    self_cost() {
        callgrind_annotate "$1" 2>/dev/null |
            sed -nE 's/^ *([0-9,]+) +\([ 0-9.]+%\) +(.*)$/\1\t\2/p' |
            awk -F'\t' '{ gsub(",", "", $1); print $1 "\t" $2 }'
    }
    self_cost "$out/short.out" >"$out/short.txt"
    self_cost "$out/long.out" |
        awk -F'\t' -v frames=$((frames - 1)) -v total=$((long - short)) '
            NR == FNR { base[$2] = $1; next }
            $2 != "PROGRAM TOTALS" && ($1 - base[$2]) * 100 >= total {
                printf "%10d  %s\n", ($1 - base[$2]) / frames, $2 }' "$out/short.txt" -
fi
