#!/usr/bin/env bash
# Installs what the build needs, builds the app and starts it; without a display it runs
# inside a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build --parallel "$(nproc)" --target quorvex

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/quorvex
else
  exec xvfb-run -a -s "-screen 0 1024x768x24" build/quorvex
fi
