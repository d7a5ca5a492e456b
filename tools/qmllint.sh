#!/usr/bin/env bash
# Lints every QML file of the repository against the app's QML modules as built in a build
# folder (default build/; it must have been built). Non-zero on any warning.
#   tools/qmllint.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
qt_bin=$(qtpaths6 --query QT_HOST_BINS 2>/dev/null || echo /usr/lib/qt6/bin)
qt_qml=$(qtpaths6 --query QT_INSTALL_QML 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/qml)

if [ ! -d "$build/qml" ]; then
  echo "qmllint.sh: $build/qml is missing; build first (tools/test.sh)" >&2
  exit 2
fi

# The modules' resource lists tell qmllint where each file sits in its module, so a look
# finds the others by name as it does at run time.
args=(--bare -I "$build/qml" -I "$qt_qml")
while IFS= read -r qrc; do
  args+=(--resource "$qrc")
done < <(find "$build/src" -path '*/.rcc/*.qrc' | sort)

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.qml')
else
  mapfile -t files < <(find . -name '*.qml' -not -path './build*' | sort)
fi
[ ${#files[@]} -eq 0 ] && exit 0

# Colours come from Theme, which holds a light and a dark set: a colour written anywhere
# else would stay the same in both.
if literals=$(grep -nHE '"#[0-9A-Fa-f]{3,8}"' "${files[@]}" | grep -v '^src/ui/controls/Theme.qml:'); then
  echo "qmllint.sh: colours outside src/ui/controls/Theme.qml (use a Theme colour):" >&2
  echo "$literals" >&2
  exit 1
fi
# Every text the app draws is plain text unless a look says otherwise: Qt reads a text that
# looks like markup as markup, and markup in a feed's title would load pictures from the
# phone's files and from the web. The benchmarks' bare window is no part of the app.
app_files=()
for file in "${files[@]}"; do
  [[ $file == bench/* ]] || app_files+=("$file")
done
if ! markup=$(awk -f tools/qml-plain-text.awk "${app_files[@]}"); then
  echo "qmllint.sh: texts that could be drawn as markup (say textFormat: Text.PlainText):" >&2
  echo "$markup" >&2
  exit 1
fi
"$qt_bin/qmllint" "${args[@]}" "${files[@]}"
