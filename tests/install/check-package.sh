#!/bin/sh
# Builds the Debian package of the build into a scratch folder and checks what apt would get:
# its name, the libraries and plugins it depends on (TLS comes with libcurl4), and files under
# /usr only: the program and its network module, a valid desktop entry and the icon in its sizes.
#   check-package.sh BUILDDIR
# Exits 77 (skipped) without dpkg-deb and dpkg-shlibdeps (test.sh installs them).
set -eu
build=$1
for tool in dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$work/qubo_1.0.0_$(dpkg --print-architecture).deb"
test -s "$deb" || { echo "no $deb:"; ls "$work"; exit 1; }

fail() { echo "FAILED: $*"; exit 1; }
test "$(dpkg-deb -f "$deb" Package)" = qubo || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libcurl4 libsimdjson libstdc++6 libc6 qt6-qpa-plugins; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
dpkg-deb -f "$deb" Description | head -n 1 | grep -q . || fail "no short description"
# Nothing to run at install or removal: a removed package leaves not even its scripts behind.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
    test ! -e "$work/control/$script" || fail "the package has a $script script"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
grep -vx '/' "$work/files" | grep -v '^/usr/' && fail "files outside /usr"
module=/usr/lib/$(gcc -print-multiarch)/qubo/libqubo-network.so
for file in /usr/bin/qubo "$module" /usr/share/applications/qubo.desktop /usr/share/icons/hicolor/scalable/apps/qubo.svg; do
    grep -qx "$file" "$work/files" || fail "no $file"
done
for size in 16 24 32 48 64 128 256; do
    grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/qubo.png" "$work/files" || fail "no ${size}x$size icon"
done
dpkg-deb -x "$deb" "$work/root"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$work/root/usr/share/applications/qubo.desktop"
fi
echo "package ok: $(basename "$deb"), Depends: $depends"
