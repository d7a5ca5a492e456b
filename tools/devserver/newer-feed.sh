#!/bin/sh
# Writes a copy of the built-in programme (data/quorvex.xml) that the app must
# take as newer: the root's version becomes 2, and the first talk gets
# " (updated)" after its title and moves to another room. Every speaker's photo
# address points at the dev server's drawn pictures (BASE/photos/NAME.png), so
# photos show offline too. Everything else is left byte for byte, so `diff`
# shows just the change. Serve the copy with quorvex-devserver and the app
# should list that title and room.
#
#   tools/devserver/newer-feed.sh [OUT.xml [BASE]]
#       (defaults /tmp/quorvex-newer.xml and http://127.0.0.1:8080)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
feed="$here/../../data/quorvex.xml"
out=${1:-/tmp/quorvex-newer.xml}
base=${2:-http://127.0.0.1:8080}

command -v python3 >/dev/null || { echo "newer-feed.sh needs python3" >&2; exit 1; }

python3 - "$feed" "$out" "$base" <<'EOF'
import re
import sys
import xml.etree.ElementTree as ET

feed, out, base = sys.argv[1:]
with open(feed, encoding="utf-8") as f:
    text = f.read()

def fail(what):
    sys.exit(f"newer-feed.sh: {what} not found in {feed}")

# The root's version only: the XML declaration has a version="1.0" of its own.
text, n = re.subn(r'(<programme\b[^>]*?\bversion=")[^"]*"', r'\g<1>2"', text, count=1)
if n != 1:
    fail('<programme version="…">')

# The first talk: the first entry that is a keynote or a session, not a break.
talk = re.search(r'<scheduled\b[^>]*\bsessionType="(?:keynote|session)".*?</scheduled>', text, re.S)
if not talk:
    fail("a keynote or session")
entry = talk.group(0)

room = re.search(r'\broom="([^"]*)"', entry)
title = re.search(r'<session\b[^>]*?\btitle="([^"]*)"', entry)
if not room or not title:
    fail("the first talk's room and title")
new_room = "Room 3" if room.group(1) != "Room 3" else "Room 1"

changed = (entry[:room.start(1)] + new_room + entry[room.end(1):title.start(1)]
           + title.group(1) + " (updated)" + entry[title.end(1):])
text = text[:talk.start()] + changed + text[talk.end():]

# Each photo becomes the dev server's drawing under the same file name.
def local_photo(match):
    name = match.group(2).rstrip("/").rsplit("/", 1)[-1].rsplit(".", 1)[0] or "speaker"
    return f'{match.group(1)}{base.rstrip("/")}/photos/{name}.png"'
text, photos = re.subn(r'(\bphotoURL=")([^"]*)"', local_photo, text)

ET.fromstring(text.encode("utf-8"))  # still well-formed
with open(out, "w", encoding="utf-8") as f:
    f.write(text)

print(f"Wrote {out}: version 2; \"{title.group(1)}\" is now \"{title.group(1)} (updated)\","
      f" in {new_room} instead of {room.group(1)}; {photos} photos from {base}/photos/")
EOF
