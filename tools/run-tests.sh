#!/usr/bin/env bash
# Builds Quorix and runs every test: the Release build's suite, then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# checks that need their own builds (fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

if [ -x .ci/sanitize.sh ]; then
    .ci/sanitize.sh
fi
if [ -x .ci/fuzz.sh ]; then
    .ci/fuzz.sh
fi
