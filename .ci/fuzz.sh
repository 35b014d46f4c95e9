#!/usr/bin/env bash
# Fuzzes under AddressSanitizer and UndefinedBehaviorSanitizer with clang's
# libFuzzer: the machine with random cartridge images and keys (60 s by
# default, from the seeds in tests/fuzz/corpus and the instructions in
# tests/fuzz/cart.dict), then the tools' file readers (half as long, from
# tests/fuzz/parse_corpus). New inputs go to build-fuzz/corpus and
# build-fuzz/parse_corpus, never into the repository; a crash leaves its input
# in build-fuzz/ and fails the run.
#   .ci/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_WERROR=ON >/dev/null
cmake --build build-fuzz --target cart_fuzz parse_fuzz -j"$jobs"

mkdir -p build-fuzz/corpus build-fuzz/parse_corpus
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# fuzz NAME SECONDS LOG ARGS...
fuzz() {
    local name=$1 time=$2 log=$3 status=0
    shift 3
    build-fuzz/"$name" -max_total_time="$time" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix=build-fuzz/ "$@" >"$log" 2>&1 || status=$?
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::|^SUMMARY' "$log" || true
    [ "$status" -eq 0 ] || { tail -n 60 "$log"; echo "fuzz: $name FAILED (status $status)"; exit 1; }
    awk '/stat::number_of_executed_units/ { n = $2 } /stat::average_exec_per_sec/ { r = $2 }
         /stat::new_units_added/ { u = $2 }
         /DONE/ { for (i = 1; i < NF; ++i) if ($i == "cov:") c = $(i + 1) }
         END { printf "fuzz: '"$name"': %s inputs run in '"$time"' s (%s a second), %s edges, %s new inputs kept\n", n, r, c, u }' \
        "$log"
}

# An image (25,088 bytes, or 40,960 for a whole 32 KB program) plus a set-up
# byte and up to 120 key bytes.
fuzz cart_fuzz "$seconds" build-fuzz/fuzz.log -max_len=41088 -dict=tests/fuzz/cart.dict \
    build-fuzz/corpus tests/fuzz/corpus
# A selector byte and a file: the largest valid one is a 40,976-byte iNES file.
fuzz parse_fuzz $(((seconds + 1) / 2)) build-fuzz/parse.log -max_len=65536 \
    build-fuzz/parse_corpus tests/fuzz/parse_corpus
