#!/usr/bin/env bash
# The build lets each layer include only the layers it names (cmake/layers.cmake);
# a relative include ("../x/y.h") would reach past that, so none may be written.
set -euo pipefail
cd "$(dirname "$0")/../.."
if grep -rn --include='*.cpp' --include='*.h' --include='*.c' '#include *"\.\./' \
        cpu hardware sound shell gamedata platform; then
    echo "layers: relative includes above reach past the layers"
    exit 1
fi
echo "layers: no relative includes"
