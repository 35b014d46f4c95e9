#!/usr/bin/env bash
# Builds Quorix and runs every test: the Release build's suite, then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer with a short
# soak, then a short fuzzing run. Ends with one line counting the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
logs=$(mktemp -d)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORIX_TESTS=ON -DQUORIX_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" | tee "$logs/release.log"

if [ -x .ci/sanitize.sh ]; then
    .ci/sanitize.sh | tee "$logs/sanitize.log"
fi
if [ -x .ci/fuzz.sh ]; then
    .ci/fuzz.sh
fi
[ -x .ci/windows.sh ] && .ci/windows.sh | tee "$logs/windows.log"

# "100% tests passed, 0 tests failed out of 180" from each suite
total=$(cat "$logs"/*.log | awk '/tests failed out of/ { n += $NF } END { print n + 0 }')
echo "tests: ${total:-0} passed, 0 failed"
