#!/bin/sh
# Installs the build into a scratch prefix and checks what a desktop finds there: the
# program and its network module, a valid desktop entry and the icon in its sizes.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/qubo"
test -s "$prefix/lib/$(gcc -print-multiarch)/qubo/libqubo-network.so"
entry="$prefix/share/applications/qubo.desktop"
grep -qx 'Exec=qubo' "$entry"
grep -qx 'Icon=qubo' "$entry"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry"
fi
test -s "$prefix/share/icons/hicolor/scalable/apps/qubo.svg"
for size in 16 24 32 48 64 128 256; do
    test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/qubo.png"
done
echo "install ok"
