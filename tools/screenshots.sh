#!/usr/bin/env bash
# Refreshes the README's pictures: runs the tests in a build folder (default build/), whose
# UI tests save screenshots to BUILD/screenshots/, and copies one of each screen to
# docs/screenshots/.
#   tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
cmake --build "$build" --parallel 6
ctest --test-dir "$build" --parallel 6 --output-on-failure

# docs name = the test's screenshot it is taken from: the walk over the programme the app
# ships, as a user sees it, rather than the tests' small fixtures
shots=(
  schedule=walk-schedule
  sessions=walk-sessions
  speakers=walk-speakers
  session=walk-session
  speaker=walk-speaker
  tweets=walk-tweets
  about=walk-about
  alert=walk-alert
  schedule-dark=dark-schedule
  sessions-dark=dark-sessions-tab
  speakers-dark=dark-speakers-tab
  session-dark=dark-session
  speaker-dark=dark-speaker-with-no-photo
  tweets-dark=dark-tweet-feed
  about-dark=dark-about
  alert-dark=dark-alert
  wide-tablet=wide-1024x640-session
  wide-phone=wide-640x360-speaker
  schedule-changes=schedule-demo
  schedule-next=schedule-now
  session-changed=session-changed
  session-shared=session-shared
  sessions-stream-chip=sessions-stream-chip
  session-links=session-links-stream
  room-list=light-room-list
)

mkdir -p docs/screenshots
for pair in "${shots[@]}"; do
  name=${pair%%=*}
  from="$build/screenshots/${pair#*=}.png"
  if [ ! -f "$from" ]; then
    echo "screenshots.sh: $from is missing; did its test run?" >&2
    exit 1
  fi
  cp "$from" "docs/screenshots/$name.png"
  echo "docs/screenshots/$name.png"
done

# The wide layout once more in the dark theme, as the style's own variable chooses it.
QT_QUICK_CONTROLS_MATERIAL_THEME=Dark QT_QPA_PLATFORM=offscreen \
  "$build/tests/tst_widelayout" "aSessionOpensBesideTheSchedule:tablet 1024x640" >/dev/null
cp "$build/screenshots/wide-1024x640-session.png" docs/screenshots/wide-tablet-dark.png
echo "docs/screenshots/wide-tablet-dark.png"
