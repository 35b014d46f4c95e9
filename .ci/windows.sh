#!/usr/bin/env bash
# The Windows build: quorix.exe cross-built with MinGW-w64 (build-win), its zip,
# and under Wine the core's unit suite and a real-window test of quorix.exe.
# What cannot run here is skipped with a message, not failed: no cross
# compiler, no Wine, or a Wine prefix that cannot be made.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    echo "windows: SKIPPED: no MinGW-w64 cross compiler (Debian package g++-mingw-w64-x86-64)"
    exit 0
fi
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DQUORIX_WERROR=ON
cmake --build build-win -j"$jobs"
(cd build-win && cpack -G ZIP >/dev/null && ls -l quorix-*-win64.zip)

if ! command -v wine >/dev/null; then
    echo "windows: Wine tests SKIPPED: Wine is not installed (Debian packages wine, wine64)"
    exit 0
fi
if ! scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorix-wine.XXXXXX"); then
    echo "windows: Wine tests SKIPPED: no scratch folder for a Wine prefix"
    exit 0
fi
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
# Made without a display, so that nothing asks questions on the screen; the
# registry reaches the disk when the prefix's server ends.
if ! env -u DISPLAY timeout 300 wine wineboot -i >"$scratch/wineboot.log" 2>&1 ||
    ! timeout 60 wineserver -w || [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "windows: Wine tests SKIPPED: cannot make a Wine prefix:"
    tail -n 5 "$scratch/wineboot.log"
    exit 0
fi
ctest --test-dir build-win --output-on-failure
