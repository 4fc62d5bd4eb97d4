#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the desktop
# integration: the program, a valid menu entry that opens the four image
# formats, the icon at 48, 128 and 256 pixels, and the manual page.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/pelmora" ] || fail "bin/pelmora not installed"

entry="$prefix/share/applications/pelmora.desktop"
[ -f "$entry" ] || fail "desktop entry not installed"
command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is not installed (desktop-file-utils)"
desktop-file-validate "$entry" || fail "desktop entry does not validate"
grep -qx 'MimeType=image/png;image/jpeg;image/bmp;image/x-tga;image/x-targa;' \
  "$entry" || fail "desktop entry MimeType line"
grep -qx 'Exec=pelmora %f' "$entry" || fail "desktop entry Exec line"
grep -qx 'Icon=pelmora' "$entry" || fail "desktop entry Icon line"

for size in 48 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/pelmora.png"
  [ -f "$icon" ] || fail "icon $size not installed"
  # PNG signature, then the IHDR width and height as big-endian 32-bit words.
  header="$(od -An -tx1 -N24 "$icon" | tr -d ' \n')"
  [ "${header:0:16}" = "89504e470d0a1a0a" ] || fail "icon $size is not a PNG"
  hex="$(printf '%08x' "$size")"
  [ "${header:32:8}" = "$hex" ] && [ "${header:40:8}" = "$hex" ] ||
    fail "icon $size has the wrong size"
done

page="$prefix/share/man/man1/pelmora.1"
[ -f "$page" ] || fail "manual page not installed"
for option in theme=dark theme=light version help; do
  grep -q -- "-\\\\-$option" "$page" || fail "manual page lacks --$option"
done
echo "desktop integration installed correctly"
