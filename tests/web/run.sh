#!/usr/bin/env bash
# One case of the browser page's tests (web_test.mjs): builds the page with
# emscripten into WEB_BUILD (up to date after the first case), then drives it
# in Debian's headless Chromium. Skips (77) only where this machine lacks what
# tools/install-deps.sh --tests installs.
#   run.sh CASE SOURCE_DIR WEB_BUILD OUT_DIR [web_test.mjs options]
set -euo pipefail
case_name=$1 source=$2 build=$3 out=$4
shift 4
here=$source/tests/web

skip() {
    echo "SKIPPED: $1 (tools/install-deps.sh --tests installs it)"
    exit 77
}
command -v emcmake >/dev/null || skip "no emscripten (Debian package emscripten)"
command -v chromium >/dev/null || skip "no Chromium (Debian package chromium)"
command -v node >/dev/null || skip "no node"
[ -d "$here/node_modules/puppeteer-core" ] || skip "no puppeteer-core in tests/web/node_modules (npm ci)"

# emcc's optimiser finds Debian's acorn through NODE_PATH whatever node runs it.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f "$build/CMakeCache.txt" ]; then
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    emcmake cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >"$out.configure.log" 2>&1 ||
        { cat "$out.configure.log"; exit 1; }
fi
cmake --build "$build" -j2 >"$out.build.log" 2>&1 || { tail -n 40 "$out.build.log"; exit 1; }

exec node "$here/web_test.mjs" "$case_name" --page "$build/web" --out "$out" "$@"
