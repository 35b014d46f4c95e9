#!/usr/bin/env bash
# The renderer's picture on a private Xvfb, drawn by its software OpenGL.
#   picture_gpu.sh PICTURE_CHECK_EXECUTABLE
here=$(dirname "$0")
fail() { echo "FAIL: $*"; exit 1; }
source "$here/xsession.sh"
trap stop_xvfb EXIT
need Xvfb xwininfo
start_xvfb 2720x2112
unset SDL_VIDEODRIVER
QUORIX_FORCE_GPU_SCALING=1 "$1" gpu
