#!/bin/sh
# Writes a copy of the built-in programme (data/quorvex.xml) that the app must
# take as newer: the root's version becomes 2, the first talk moves to 04:45 PM
# in Room 1 on its day, a new talk is added at 04:45 PM in Room 3 on the first
# day, and the 04:45 PM talk in Room 2 gains a second speaker, so that the
# schedule shows a "Moved", a "New" and a "Changed" row side by side.
# Every speaker's photo address points at the dev server's drawn pictures
# (BASE/photos/NAME.png), so photos show offline too. Everything else is left
# byte for byte, so `diff` (or `quorvex-feed --diff`) shows just the change.
#
#   tools/devserver/newer-feed.sh [OUT.xml [BASE]]
#       (defaults /tmp/quorvex-newer.xml and http://127.0.0.1:8080)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
feed="$here/../../data/quorvex.xml"
out=${1:-/tmp/quorvex-newer.xml}
base=${2:-http://127.0.0.1:8080}

command -v python3 >/dev/null || { echo "newer-feed.sh needs python3" >&2; exit 1; }

python3 - "$here" "$feed" "$out" "$base" <<'EOF'
import re
import sys

here, feed, out, base = sys.argv[1:]
sys.dont_write_bytecode = True  # nothing written beside the scripts
sys.path.insert(0, here)
from feedcopy import FeedCopy

copy = FeedCopy("newer-feed.sh", feed)
copy.raise_version()
text, fail = copy.text, copy.fail

# The first talk: the first entry of type session, not a keynote or a break.
talk = re.search(r'<scheduled\b[^>]*\bsessionType="session".*?</scheduled>', text, re.S)
if not talk:
    fail("a talk")
entry = talk.group(0)

time = re.search(r'\btime="([^"]*)"', entry)
room = re.search(r'\broom="([^"]*)"', entry)
title = re.search(r'<session\b[^>]*?\btitle="([^"]*)"', entry)
if not time or not room or not title or time.start() > room.start():
    fail("the first talk's time, room and title")
new_time, new_room = "04:45 PM", "Room 1"
if (time.group(1), room.group(1)) == (new_time, new_room):
    new_room = "Room 3"

moved = (entry[:time.start(1)] + new_time + entry[time.end(1):room.start(1)] + new_room
         + entry[room.end(1):])
copy.text = text[:talk.start()] + moved + text[talk.end():]

# A talk that keeps its place and title but gains a speaker.
recast_title = "Code Review as a Team Sport"
recast = re.search(r'(<scheduled\b[^>]*\btime="04:45 PM"[^>]*\broom="Room 2"[^>]*>.*?)'
                   r'(<session\b[^>]*?\btitle="' + re.escape(recast_title) + '")',
                   copy.text, re.S)
if not recast or "</scheduled>" in recast.group(1):
    fail(f"the 04:45 PM talk in Room 2, \"{recast_title}\"")
joined = ('<speaker name="Mateo Quispe" twitter="mateoquispe" email="mateo@quorvex.example" '
          'photoURL="https://quorvex.example/speakers/mateo-quispe.jpg"><![CDATA[<p>Mateo runs '
          'the review guild at Granlund &amp; Co.</p>]]></speaker>\n    ')
copy.text = copy.text[:recast.start(2)] + joined + copy.text[recast.start(2):]

# A talk that was not in the programme at all.
added_title = "Lightning Talks: Ten Ideas in Fifty Minutes"
added = f"""  <scheduled date="01/11/2012" time="04:45 PM" room="Room 3" sessionType="session">
    <speaker name="Noor Haddad" twitter="noorhaddad" email="noor@quorvex.example" photoURL="https://quorvex.example/speakers/noor-haddad.jpg"><![CDATA[<p>Noor Haddad hosts the lightning talks and has never let one overrun.</p>]]></speaker>
    <session title="{added_title}" stream="Process"><![CDATA[<p>Ten speakers, five minutes each, one bell. Added after the printed programme went out.</p>]]></session>
  </scheduled>
"""
copy.append(added)
# Each photo becomes the dev server's drawing under the same file name.
photos = copy.local_photos(base)
copy.write(out)

print(f"Wrote {out}: version 2; \"{title.group(1)}\" moved from {time.group(1)} in"
      f" {room.group(1)} to {new_time} in {new_room}; \"{added_title}\" added;"
      f" \"{recast_title}\" given a second speaker;"
      f" {photos} photos from {base}/photos/")
EOF
