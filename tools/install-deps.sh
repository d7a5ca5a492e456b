#!/usr/bin/env bash
# Installs everything needed to build, run and test Quorvex on Debian 12.
# Does nothing when every package is already there.
#   --assets  also the icon set and SVG renderer that tools/render-*.sh use
set -euo pipefail

packages=(
  build-essential cmake ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-httpserver-dev qt6-websockets-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtqml-models qml6-module-qttest qml6-module-qtquick-shapes
  qml6-module-qtqml
  qt6-qpa-plugins libgl-dev zlib1g-dev
  libbenchmark-dev libexpat1-dev
  clang-14 libclang-rt-14-dev libxml2-utils
  python3
  nodejs
  nginx-light curl
  xvfb xauth x11-utils imagemagick
  at-spi2-core python3-pyatspi dbus
  fonts-dejavu-core
  python3
)
if [ "${1:-}" = "--assets" ]; then
  packages+=(bootstrap-icons librsvg2-bin)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
