#!/usr/bin/env bash
# Draws the Quorvex conference branding into branding/:
#
#   branding/logos/quorvexlogofullsmall.png  480x160  mark + "QUORVEX", dark on transparent
#   branding/splash-portrait.png             720x1280 splash screen
#   branding/splash-landscape.png            1280x720 splash screen
#   branding/appicon.png                     192x192  launcher icon
#
# The splash is shown scaled to cover the screen and cropped at the edges,
# so everything that matters stays inside the middle 60% of the image.
#
# The SVG sources are written here, rendered with rsvg-convert and thrown
# away.  Safe to run again: every PNG is simply rewritten.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
out="$root/branding"

command -v rsvg-convert >/dev/null || { echo "rsvg-convert not found (apt install librsvg2-bin)" >&2; exit 1; }
fc-list 2>/dev/null | grep -q "DejaVu Sans" || echo "warning: DejaVu Sans not installed (fonts-dejavu-core), text will fall back" >&2

background="#76ABCA"   # the app's background colour
ink="#263238"          # dark text
accent="#3D7FA6"       # a deeper shade of the background blue

mkdir -p "$out/logos"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The mark: an open ring with a tail (a "Q" reduced to its geometry) around
# a dot, drawn in a 100x100 box centred on (50,50).
# mark <ring and tail colour> <dot colour>
mark() {
  cat <<SVG
<g fill="none" stroke="$1" stroke-width="13" stroke-linecap="round">
  <path d="M71.2 78.3 A35 35 0 1 1 78.3 71.2"/>
  <path d="M75 75 L88 88"/>
</g>
<circle cx="50" cy="50" r="10" fill="$2"/>
SVG
}

wordmark_font='font-family="DejaVu Sans" font-weight="bold"'

# --- logo -------------------------------------------------------------------
cat >"$tmp/logo.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="480" height="160" viewBox="0 0 480 160">
  <g transform="translate(16 24) scale(1.12)">
$(mark "$ink" "$accent")
  </g>
  <text x="152" y="100" fill="$ink" $wordmark_font font-size="52" letter-spacing="3">QUORVEX</text>
</svg>
SVG
rsvg-convert --width 480 --height 160 --output "$out/logos/quorvexlogofullsmall.png" "$tmp/logo.svg"

# --- splash -----------------------------------------------------------------
# The content is laid out around (0,0) and scaled into the middle of the page.
splash_content() {
  cat <<SVG
  <g transform="translate(-100 -250) scale(2)">
$(mark "#FFFFFF" "#FFFFFF")
  </g>
  <text x="0" y="40" text-anchor="middle" fill="#FFFFFF" $wordmark_font font-size="68" letter-spacing="4">QUORVEX</text>
  <text x="0" y="104" text-anchor="middle" fill="#FFFFFF" font-family="DejaVu Sans" font-size="32">1&#8211;2 November 2012</text>
  <text x="0" y="150" text-anchor="middle" fill="#FFFFFF" fill-opacity="0.85" font-family="DejaVu Sans" font-size="27" letter-spacing="1">pocket programme</text>
SVG
}

# splash <width> <height> <content scale> <output>
splash() {
  local w="$1" h="$2" s="$3" png="$4"
  local cx=$((w / 2)) cy=$((h / 2))
  cat >"$tmp/splash.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="$w" height="$h" viewBox="0 0 $w $h">
  <rect width="$w" height="$h" fill="$background"/>
  <g fill="none" stroke="#FFFFFF" stroke-opacity="0.07" stroke-width="28">
    <circle cx="$cx" cy="$cy" r="330"/>
    <circle cx="$cx" cy="$cy" r="480"/>
    <circle cx="$cx" cy="$cy" r="630"/>
  </g>
  <g transform="translate($cx $cy) scale($s) translate(0 38)">
$(splash_content)
  </g>
</svg>
SVG
  rsvg-convert --width "$w" --height "$h" --output "$png" "$tmp/splash.svg"
}

splash 720 1280 1.0 "$out/splash-portrait.png"
splash 1280 720 0.88 "$out/splash-landscape.png"

# --- launcher icon ----------------------------------------------------------
cat >"$tmp/appicon.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="192" height="192" viewBox="0 0 192 192">
  <rect x="8" y="8" width="176" height="176" rx="38" ry="38" fill="$background"/>
  <g transform="translate(36 36) scale(1.2)">
$(mark "#FFFFFF" "#FFFFFF")
  </g>
</svg>
SVG
rsvg-convert --width 192 --height 192 --output "$out/appicon.png" "$tmp/appicon.svg"

echo "branding written to ${out#"$root"/}"
