#!/usr/bin/env bash
# Every C and C++ file in the repository as clang-format (.clang-format) writes
# it: lists the files that differ and fails if there are any.
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang-format >/dev/null || { echo "clang-format not found (tools/install-deps.sh --tests)"; exit 1; }
if git rev-parse --git-dir >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
else
    mapfile -d '' files < <(find . -path './build*' -prune -o \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0)
fi
# One run over them all; each place that differs is a "FILE:LINE:COL: error:" line.
differ=$( (clang-format --dry-run -Werror "${files[@]}" 2>&1 || true) |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
count=0
for file in $differ; do
    echo "differs from clang-format: $file"
    count=$((count + 1))
done
echo "format: ${#files[@]} files, $count differ"
[ "$count" -eq 0 ]
