#!/usr/bin/env bash
# Looks inside the Windows zip that cpack wrote in BUILD_DIR: quorix.exe with its
# version record, README.txt and LICENSE.txt with Windows line ends.
#   check_zip.sh BUILD_DIR        exit 0 pass, 1 fail
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

zips=("$build"/quorix-*-win64.zip)
[ -f "${zips[0]}" ] || fail "no quorix-*-win64.zip in $build (run cpack there first)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "${zips[0]}") || fail "cannot unpack ${zips[0]}"
dir=$(find "$scratch" -name quorix.exe -printf '%h\n' | head -n1)
[ -n "$dir" ] || fail "no quorix.exe in the zip"

for text in README.txt LICENSE.txt; do
    [ -f "$dir/$text" ] || fail "no $text beside quorix.exe"
    lines=$(wc -l <"$dir/$text")
    crlf=$(grep -c $'\r$' "$dir/$text" || true)
    [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
done
grep -q 'Copyright (c) 2026 The Quorix developers' "$dir/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"

# The version record's strings are UTF-16 in the resource section.
record=$(strings -el "$dir/quorix.exe")
for want in ProductName Quorix ProductVersion FileDescription LegalCopyright; do
    grep -qx -- "$want" <<<"$record" || fail "the version record lacks \"$want\""
done
grep -q 'Copyright (c) 2026 The Quorix developers' <<<"$record" || fail "the version record has no copyright"
echo "PASS: $(basename "${zips[0]}"): quorix.exe with its version record, README.txt and LICENSE.txt in CR LF"
