#!/usr/bin/env bash
# Renders the program's icon, packaging/icons/hicolor/scalable/apps/inventory-control.svg, into
# the PNG sizes that are installed beside it. Run it after changing the SVG and commit the PNGs:
# they are kept in the repository so that building the program needs no SVG renderer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
icons="$root/packaging/icons/hicolor"

if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "make-icons: rsvg-convert is missing (Debian package librsvg2-bin)" >&2
  exit 1
fi
for size in 16 32 48 64 128 256; do
  mkdir -p "$icons/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" \
    "$icons/scalable/apps/inventory-control.svg" -o "$icons/${size}x${size}/apps/inventory-control.png"
done
echo "make-icons: wrote $(ls "$icons"/*/apps/inventory-control.png | wc -l) PNG sizes under packaging/icons/hicolor"
