#!/usr/bin/env bash
# Re-records the expected hashes of the replays, for a change that is meant to
# alter the picture or the sound.
#
#   tests/replays/rerecord.sh [-b BUILD_DIR] [NAME...]
#
# NAME is a replay's script tests/replays/NAME.keys (all of them when none is
# given); its "# hash-at:" line names the frames to record. BUILD_DIR (default
# build) must hold a built quorix-run. Writes NAME.expected beside the script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../../build"
if [ "${1:-}" = "-b" ]; then
    build="$2"
    shift 2
fi
runner="$build/tools/quorix-run"
if [ ! -x "$runner" ]; then
    echo "rerecord: no quorix-run at $runner (build first, or name the build with -b)" >&2
    exit 2
fi
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for keys in "$here"/*.keys; do names+=("$(basename "$keys" .keys)"); done
fi
for name in "${names[@]}"; do
    keys="$here/$name.keys"
    if [ ! -f "$keys" ]; then
        echo "rerecord: no replay script $keys" >&2
        exit 2
    fi
    frames=$(sed -n 's/^#[[:space:]]*hash-at:[[:space:]]*//p' "$keys" | head -1)
    if [ -z "$frames" ]; then
        echo "rerecord: $keys has no '# hash-at: FRAME...' line" >&2
        exit 2
    fi
    args=()
    for f in $frames; do args+=(--hash-at "$f"); done
    {
        echo "# Expected hashes of $name.keys; re-record with tests/replays/rerecord.sh $name"
        "$runner" --input "$keys" "${args[@]}"
    } > "$here/$name.expected.tmp"
    mv "$here/$name.expected.tmp" "$here/$name.expected"
    echo "recorded $name.expected ($frames)"
done
