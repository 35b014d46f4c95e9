#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, unpacks it into a
# scratch root and checks what a desktop would use: the menu entry is valid, the
# program and icon it names are where it says, and the program's libraries resolve.
#   check_package.sh BUILD_DIR        exit 0 pass, 1 fail, 77 tools missing
set -euo pipefail
build=$(cd "$1" && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate ldd; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The package from what `cmake --install` puts in place. Plain cpack would first
# rebuild the whole tree (its preinstall step); a test runs after the build.
cmake --install "$build" --prefix "$scratch/stage/usr" --strip >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "cmake --install failed"; }
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" -D CPACK_INSTALL_CMAKE_PROJECTS= \
    -D "CPACK_INSTALLED_DIRECTORIES=$scratch/stage;/" -D CPACK_PACKAGING_INSTALL_PREFIX=/ \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack did not build the package"; }
debs=("$scratch"/out/quorix_*.deb)
[ -f "${debs[0]}" ] || fail "no quorix_*.deb in the cpack output"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Dependencies: the libraries the program links, and the soundfont.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
for lib in libsdl2-2.0-0 libfluidsynth3 libc6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
grep -q fluid-soundfont-gm <<<"$depends, $recommends" || fail "the General MIDI soundfont is not asked for"

root=$scratch/root
dpkg-deb -x "$deb" "$root"

entry=$root/usr/share/applications/quorix.desktop
[ -f "$entry" ] || fail "no desktop entry at /usr/share/applications/quorix.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"

field() { sed -n "s/^$1=//p" "$entry" | head -n1; }
exec_name=$(field Exec | cut -d' ' -f1)
icon_name=$(field Icon)
[ -n "$exec_name" ] && [ -n "$icon_name" ] || fail "entry lacks Exec or Icon"
program=$root/usr/games/$exec_name
[ -x "$program" ] || fail "Exec=$exec_name but /usr/games/$exec_name is not there"

for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
    [ -f "$png" ] || fail "no ${size}x${size} icon named $icon_name"
    # PNG header: width and height are the big-endian words at bytes 16 and 20.
    read -r w h < <(od -An -j16 -N8 -tu1 "$png" |
        awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
done

missing=$(ldd "$program" | grep 'not found' || true)
[ -z "$missing" ] || fail "unresolved libraries: $missing"

# What Debian asks of every package: the licence, a changelog, a manual page.
for doc in usr/share/doc/quorix/copyright usr/share/doc/quorix/changelog.gz usr/share/man/man6/quorix.6.gz; do
    [ -f "$root/$doc" ] || fail "no /$doc"
done
grep -q '^License: Expat' "$root/usr/share/doc/quorix/copyright" || fail "the copyright file names no licence"

# lintian, Debian's own package check: no error and no warning.
if command -v lintian >/dev/null; then
    status=0
    lintian "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
    [ "$status" -le 1 ] || { cat "$scratch/lintian.log"; fail "lintian could not check the package"; }
    if grep -E '^[EW]: ' "$scratch/lintian.log"; then
        fail "lintian reports errors or warnings"
    fi
    echo "lintian: no errors, no warnings"
else
    echo "lintian: not installed, not run"
fi

echo "files:"
(cd "$root" && find . -type f | sort | sed 's/^\./  /')
echo "PASS"
