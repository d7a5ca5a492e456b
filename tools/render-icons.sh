#!/usr/bin/env bash
# Renders the tab bar, navigation and action bar icons of Quorvex from the
# Bootstrap Icons set (MIT licence, Debian package "bootstrap-icons") into
# assets/icons/.  Safe to run again: every PNG is simply rewritten.
#
#   bash tools/render-icons.sh
#
# Needs rsvg-convert (librsvg2-bin); see tools/install-deps.sh --assets.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
out="$root/assets/icons"
src="${BOOTSTRAP_ICONS_DIR:-/usr/share/bootstrap-icons/svg}"

command -v rsvg-convert >/dev/null || { echo "rsvg-convert not found (apt install librsvg2-bin)" >&2; exit 1; }
[ -d "$src" ] || { echo "bootstrap icons not found in $src (apt install bootstrap-icons)" >&2; exit 1; }

dark="#263238"   # tab bar and list icons, drawn on a light background
light="#FFFFFF"  # action bar icons, drawn on the dark blue bar

mkdir -p "$out"

# render <bootstrap icon> <output base name> <colour> <size>...
render() {
  local icon="$1" name="$2" colour="$3"
  shift 3
  local svg="$src/$icon.svg"
  [ -f "$svg" ] || { echo "missing icon: $svg" >&2; exit 1; }
  local size
  for size in "$@"; do
    sed "s/currentColor/$colour/g" "$svg" \
      | rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
          --output "$out/${name}${size}x${size}.png"
  done
}

# Tab bar
render calendar-week       calendar    "$dark"  24 48 64
render card-list           sessions    "$dark"  24 48 64
render people-fill         speakers    "$dark"  24 48 64
render twitter             twitter     "$dark"  24 48 64

# Day / session paging
render chevron-left        arrowleft   "$dark"  24 48 64
render chevron-right       arrowright  "$dark"  24 48 64

# Detail pages
render info-circle         info        "$dark"  24 48
render envelope            email       "$dark"  24 48
render share               share       "$dark"  24 48

# Action bar (white on dark blue)
render info-circle         info-white  "$light" 24 48
render arrow-left          back-white  "$light" 24 48
render three-dots-vertical menu-white  "$light" 24 48

echo "icons written to ${out#"$root"/}"
