#!/usr/bin/env bash
# Installs what the build needs, builds the app and starts it; without a display it runs
# inside a virtual X server and saves a screenshot of it to build/screenshots/run.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build --parallel "$(nproc)" --target quorvex

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/quorvex
fi

# No display: the app runs in a virtual X server, where nobody sees it; a picture of it
# once the splash is gone shows that it came up and what it shows.
shot=build/screenshots/run.png
echo "run.sh: no display; running the app in a virtual X server (xvfb-run)."
echo "run.sh: a screenshot of it will be saved to $shot; stop it with Ctrl-C."
mkdir -p build/screenshots
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  build/quorvex &
  app=$!
  trap "kill $app 2>/dev/null" INT TERM
  sleep 4
  if id=$(xwininfo -name Quorvex 2>/dev/null | awk "/Window id:/ { print \$4 }") && [ -n "$id" ]; then
    import -window "$id" "$1" && echo "run.sh: saved $1"
  else
    echo "run.sh: the app has no window (yet); no screenshot" >&2
  fi
  wait $app
' run.sh "$shot"
