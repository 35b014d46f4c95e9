#!/usr/bin/env bash
# Installs what Quorix needs to build, test and run on Debian 12, skipping what
# is already there; complete on a minimal Debian 12 (tools/fresh-check.sh proves
# it). Run as root.
set -euo pipefail

packages=(
    cmake g++ make pkg-config git
    libsdl2-dev libfluidsynth-dev fluid-soundfont-gm libpng-dev
    cc65
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    libx11-dev xvfb xdotool x11-utils imagemagick
    desktop-file-utils dpkg-dev file
)
# With --tests, also what only the test command needs: the MinGW-w64 cross
# compiler and Wine for the Windows build and its tests (.ci/windows.sh), about
# 1.3 GB, which a player who only builds and starts the game does without.
windows_packages=(g++-mingw-w64-x86-64 wine wine64)
# The browser page's build and its tests in headless Chromium (tests/web); npm
# only where no node brings its own.
web_packages=(emscripten chromium python3)
tests=false
if [ "${1:-}" = "--tests" ]; then
    tests=true
    packages+=("${windows_packages[@]}" "${web_packages[@]}")
    command -v npm >/dev/null || packages+=(npm)
fi

# The browser driver from the committed lockfile, never with a browser of its own.
install_web_driver() {
    local dir
    dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
    if [ ! -f "$dir/node_modules/.package-lock.json" ] ||
        [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
        echo "Installing the npm packages of tests/web"
        PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$dir" --no-audit --no-fund --loglevel=error >/dev/null
    fi
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=300 update -qq
    apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if $tests; then
    install_web_driver
fi
