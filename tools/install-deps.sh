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
# Valgrind's callgrind counts the host instructions of a frame
# (tools/count-instructions.sh).
measure_packages=(valgrind)
if [ "${1:-}" = "--tests" ]; then
    packages+=("${windows_packages[@]}" "${measure_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=300 update -qq
apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
