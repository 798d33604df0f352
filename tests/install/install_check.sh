#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers
# Installs the build into a temporary prefix and validates what a desktop and man see of it,
# and that it tells the version of debian/changelog's newest entry.
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.quorvel.Quorvel
expected=(
    bin/quorvel
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man1/quorvel.1.gz
)
for size in 16 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
status=0
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done
((status == 0)) || exit $status

grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || { echo "the menu entry names another icon"; status=1; }
grep -qx "Exec=quorvel" "$prefix/share/applications/$id.desktop" || { echo "the menu entry starts another program"; status=1; }
desktop-file-validate "$prefix/share/applications/$id.desktop" || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || status=1

# One version: the metainfo and the About window say what debian/changelog's newest entry says.
version=$(sed -n '1s/^quorvel (\([^)]*\)).*/\1/p' "$source/debian/changelog")
[ -n "$version" ] || { echo "no version in debian/changelog"; exit 1; }
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
    { echo "the metainfo has no release $version"; status=1; }
grep -qaF "版本 $version" "$prefix/bin/quorvel" || { echo "the About window does not show version $version"; status=1; }

head -n1 "$source/debian/copyright" |
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    { echo "the copyright file is not machine-readable"; status=1; }
# man prints what it cannot typeset; the page must come out clean.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man1/quorvel.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "the manual page has faults: $warnings"; status=1; }
exit $status
