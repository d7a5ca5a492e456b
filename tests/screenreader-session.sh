#!/usr/bin/env bash
# Runs a command inside the D-Bus session that dbus-run-session made for it, once that
# session's accessibility bus answers. Left to be started on first use, the bus launcher
# can take longer than D-Bus waits for a reply on a busy machine, and every client that
# asked first is turned away; started here and waited for, it is there before anyone asks.
#   tests/screenreader-session.sh COMMAND...
set -euo pipefail
# The launcher keeps its socket under the runtime folder, ~/.cache when there is none: a
# folder of this run's own, so that runs side by side never take each other's bus away.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
for _ in $(seq 1 600); do
  if dbus-send --session --print-reply --reply-timeout=120000 --dest=org.a11y.Bus \
      /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    status=0
    "$@" || status=$?
    exit "$status"
  fi
  kill -0 "$launcher" 2>/dev/null || break
  sleep 0.5
done
echo "screenreader-session.sh: the accessibility bus never answered" >&2
exit 1
