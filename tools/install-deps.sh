#!/usr/bin/env bash
# Installs what Quorix needs to build, test and run on Debian 12, skipping what
# is already there; complete on a minimal Debian 12 (tools/fresh-check.sh proves
# it). Run as root.
set -euo pipefail

# What the game's own build needs (the README's first line): the compiler and
# CMake, SDL2 and FluidSynth with the General MIDI soundfont, libpng for the
# icons, and cc65 for the cartridge.
packages=(
    cmake g++ make pkg-config
    libsdl2-dev libfluidsynth-dev fluid-soundfont-gm libpng-dev
    cc65
)
# With --tests, also what only the test command needs: GoogleTest, Benchmark,
# clang for the fuzzer and clang-format for the format check, valgrind for counting instructions, Xvfb and the X tools for the real-window tests, the
# package tools and lintian, python3 for the page's soundfont, Debian's chromium
# and node for the browser tests, and the MinGW-w64 cross compiler with Wine for
# the Windows build and its tests (.ci/windows.sh), about 1.3 GB: all of which a
# player who only builds and starts the game does without.
test_packages=(
    git
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    # libgl1-mesa-dri: the software OpenGL that the renderer's picture check draws with
    libx11-dev xvfb xdotool x11-utils imagemagick libgl1-mesa-dri
    desktop-file-utils dpkg-dev file lintian
    python3 emscripten chromium
    valgrind
    g++-mingw-w64-x86-64 wine wine64
    # a window manager, a panel and a terminal for the desktop test (wm_focus.sh)
    openbox tint2 xterm
    # the other desktops the full-screen test runs under: Xfce's and KDE's
    # window managers with Xfce's panel, and the session bus they want
    xfwm4 xfce4-panel kwin-x11 dbus-x11
)
tests=false
if [ "${1:-}" = "--tests" ]; then
    tests=true
    packages+=("${test_packages[@]}")
    # A node that came from elsewhere brings its own npm; Debian's npm would
    # replace it.
    command -v npm >/dev/null || packages+=(nodejs npm)
fi

# The browser tests' driver from the committed lockfiles (tests/web for the
# page, tests/web_sound for its synthesiser), never with a browser of its own.
install_web_drivers() {
    local dir
    for dir in tests/web tests/web_sound; do
        dir="$(cd "$(dirname "$0")/.." && pwd)/$dir"
        if [ ! -f "$dir/node_modules/.package-lock.json" ] ||
            [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
            echo "Installing the npm packages of $dir"
            PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$dir" --ignore-scripts --no-audit --no-fund \
                --loglevel=error >/dev/null
        fi
    done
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
    install_web_drivers
fi
