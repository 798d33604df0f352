#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers
# Installs the build into a temporary prefix and validates what a desktop sees of it.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.quorvel.Quorvel
expected=(
    bin/quorvel
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
)
for size in 16 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
status=0
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || { echo "the menu entry names another icon"; status=1; }
grep -qx "Exec=quorvel" "$prefix/share/applications/$id.desktop" || { echo "the menu entry starts another program"; status=1; }
desktop-file-validate "$prefix/share/applications/$id.desktop" || status=1
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || status=1
exit $status
