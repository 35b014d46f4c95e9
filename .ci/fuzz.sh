#!/usr/bin/env bash
# Fuzzes the machine with random cartridge images and keys for a while (60 s by
# default) under AddressSanitizer and UndefinedBehaviorSanitizer, with clang's
# libFuzzer, starting from the seeds in tests/fuzz/corpus. New inputs go to
# build-fuzz/corpus, never into the repository; a crash leaves its input in
# build-fuzz/ and fails the run.
#   .ci/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

CC=clang CXX=clang++ cmake -S tests/fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_WERROR=ON >/dev/null
cmake --build build-fuzz --target cart_fuzz -j"$jobs"

mkdir -p build-fuzz/corpus
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# An image plus a set-up byte and up to 7 key bytes.
status=0
build-fuzz/cart_fuzz -max_total_time="$seconds" -max_len=25096 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    build-fuzz/corpus tests/fuzz/corpus >build-fuzz/fuzz.log 2>&1 || status=$?
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::|^SUMMARY' build-fuzz/fuzz.log || true
[ "$status" -eq 0 ] || { tail -n 60 build-fuzz/fuzz.log; echo "fuzz: FAILED (status $status)"; exit 1; }
awk '/stat::number_of_executed_units/ { n = $2 } /stat::average_exec_per_sec/ { r = $2 }
     /stat::new_units_added/ { u = $2 }
     END { printf "fuzz: %s inputs run in '"$seconds"' s (%s a second), %s new inputs kept\n", n, r, u }' \
    build-fuzz/fuzz.log
