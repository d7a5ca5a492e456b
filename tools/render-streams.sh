#!/usr/bin/env bash
# Draws the six conference stream badges of Quorvex into assets/streams/:
# <CODE>Icon.png (64x64) and <CODE>TinyIcon.png (32x32) for each stream.
#
# Every stream has its own shape as well as its own colour, and carries its
# two-letter code in bold white DejaVu Sans, so the badges stay apart for
# colour-blind readers and in greyscale:
#
#   FX  Flex (UI)                circle          blue
#   CF  ColdFusion / CFML        rounded square  teal
#   PR  Process (agile, testing) hexagon         deep orange
#   MO  Mobile                   diamond         purple
#   FR  Frameworks               shield          green
#   OT  Other                    triangle        blue grey
#
# The SVG sources are written here, rendered with rsvg-convert and thrown
# away.  Safe to run again: every PNG is simply rewritten.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
out="$root/assets/streams"

command -v rsvg-convert >/dev/null || { echo "rsvg-convert not found (apt install librsvg2-bin)" >&2; exit 1; }
fc-list 2>/dev/null | grep -q "DejaVu Sans" || echo "warning: DejaVu Sans not installed (fonts-dejavu-core), letters will fall back" >&2

mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# All shapes are drawn on a 64x64 grid.  The stroke in the fill colour with
# round joins softens the corners of the polygons.
shape() {
  case "$1" in
    circle)   echo '<circle cx="32" cy="32" r="30"/>' ;;
    square)   echo '<rect x="3" y="3" width="58" height="58" rx="13" ry="13"/>' ;;
    hexagon)  echo '<path d="M4 32 L18 7.5 H46 L60 32 L46 56.5 H18 Z" stroke-width="5" stroke-linejoin="round"/>' ;;
    diamond)  echo '<path d="M32 3 L61 32 L32 61 L3 32 Z" stroke-width="5" stroke-linejoin="round"/>' ;;
    shield)   echo '<path d="M32 3.5 L58 11 V29 C58 45 47.5 55 32 61.5 C16.5 55 6 45 6 29 V11 Z" stroke-width="3" stroke-linejoin="round"/>' ;;
    triangle) echo '<path d="M32 4 Q50 27 61 57 Q32 62 3 57 Q14 27 32 4 Z" stroke-width="5" stroke-linejoin="round"/>' ;;
    *) echo "unknown shape $1" >&2; exit 1 ;;
  esac
}

# badge <code> <shape> <colour> <font size> <baseline y> <letter spacing>
badge() {
  local code="$1" kind="$2" colour="$3" size="$4" base="$5" spacing="$6"
  local svg="$tmp/$code.svg"
  cat >"$svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <g fill="$colour" stroke="$colour">
    $(shape "$kind")
  </g>
  <text x="32" y="$base" text-anchor="middle" fill="#FFFFFF"
        font-family="DejaVu Sans" font-weight="bold" font-size="$size"
        letter-spacing="$spacing">$code</text>
</svg>
SVG
  rsvg-convert --width 64 --height 64 --output "$out/${code}Icon.png" "$svg"
  rsvg-convert --width 32 --height 32 --output "$out/${code}TinyIcon.png" "$svg"
}

#     code shape    colour   size baseline spacing
badge FX   circle   "#1976D2" 25  41       -1
badge CF   square   "#00796B" 25  41       -1
badge PR   hexagon  "#E64A19" 25  41       -1
badge MO   diamond  "#8E24AA" 23  40.5     -1.5
badge FR   shield   "#388E3C" 24  39       -1
badge OT   triangle "#546E7A" 23  52.5     -1

echo "stream badges written to ${out#"$root"/}"
