#!/usr/bin/env bash
# Installs what the build needs, builds the app and starts it; without a display it runs
# inside a virtual X server and saves a screenshot of it to build/screenshots/run.png.
#   tools/run.sh [CMAKE_OPTION...]   the app as built with these options, in build/
#   tools/run.sh --demo [--port N]   the app built against the dev server (in build-demo/),
#                                    with the server serving a newer programme, tweets and
#                                    photos, on port N or the first free one from 8080; the
#                                    server stops when the app ends
set -euo pipefail
cd "$(dirname "$0")/.."

# The app itself; without a display in a virtual X server, with a picture of it once the
# splash is gone, so that a person on a machine without a screen still sees what it shows.
run_app() {
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$1"
    return
  fi
  local shot=build/screenshots/run.png
  echo "run.sh: no display; running the app in a virtual X server (xvfb-run)."
  echo "run.sh: a screenshot of it will be saved to $shot; stop it with Ctrl-C."
  mkdir -p build/screenshots
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" &
    app=$!
    trap "kill $app 2>/dev/null" INT TERM
    sleep 4
    if id=$(xwininfo -name Quorvex 2>/dev/null | awk "/Window id:/ { print \$4 }") && [ -n "$id" ]; then
      import -window "$id" "$2" && echo "run.sh: saved $2"
    else
      echo "run.sh: the app has no window (yet); no screenshot" >&2
    fi
    wait $app
  ' run.sh "$1" "$shot"
}

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The demo's port, settled before anything is installed or built: the address is built
# into the app.
demo=
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
  port=
  case "${1:-}" in
    --port)
      port=${2:-}
      if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
        echo "run.sh: --port takes a number from 1 to 65535" >&2; exit 2
      fi
      if listening "$port"; then
        echo "run.sh: port $port is taken; name another with --port, or leave it out" >&2; exit 1
      fi
      shift 2 ;;
    "") ;;
    *) echo "run.sh: --demo takes only --port N, not \"$1\"" >&2; exit 2 ;;
  esac
  [ $# -eq 0 ] || { echo "run.sh: --demo takes only --port N" >&2; exit 2; }
  if [ -z "$port" ]; then
    port=8080
    while listening "$port"; do
      port=$((port + 1))
      [ "$port" -le 8180 ] || { echo "run.sh: no free port from 8080 to 8180; name one with --port" >&2; exit 1; }
    done
  fi
fi

bash tools/install-deps.sh

if [ -z "$demo" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build build --parallel "$(nproc)" --target quorvex
  run_app build/quorvex
  exit
fi

server=http://127.0.0.1:$port
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF -DQUORVEX_BENCHMARKS=OFF \
  -DQUORVEX_UPDATE_URL=$server/feed/schedule.xml -DQUORVEX_TWITTER_URL=$server
cmake --build build-demo --parallel "$(nproc)" --target quorvex quorvex-devserver

sh tools/devserver/newer-feed.sh build-demo/newer.xml "$server"
build-demo/tools/devserver/quorvex-devserver --port $port build-demo/newer.xml &
devserver=$!
trap 'kill $devserver 2>/dev/null; wait $devserver 2>/dev/null' EXIT
# The app asks once, at start: the server must be listening by then.
for _ in $(seq 50); do
  listening "$port" && break
  kill -0 $devserver 2>/dev/null || { echo "run.sh: the dev server did not start (port $port busy?)" >&2; exit 1; }
  sleep 0.1
done
echo "run.sh: dev server on $server (programme version 2, tweets, photos); it stops with the app."
run_app build-demo/quorvex
