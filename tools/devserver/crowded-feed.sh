#!/bin/sh
# Writes a newer copy of the built-in programme (data/quorvex.xml) with what
# strains a phone's screens: a panel of four speakers, a speaker with eleven
# talks, a speaker whose name has 70 characters and whose handle is written
# with "@", a speaker with neither an e-mail address nor a handle, and a talk
# whose title takes six lines. The root's version becomes 2 and every photo
# address points at the dev server's drawn pictures (BASE/photos/NAME.png), as
# newer-feed.sh does; the programme's own entries are otherwise left as they
# are and the new ones come at the end.
#
#   tools/devserver/crowded-feed.sh [OUT.xml [BASE]]
#       (defaults /tmp/quorvex-crowded.xml and http://127.0.0.1:8080)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
feed="$here/../../data/quorvex.xml"
out=${1:-/tmp/quorvex-crowded.xml}
base=${2:-http://127.0.0.1:8080}

command -v python3 >/dev/null || { echo "crowded-feed.sh needs python3" >&2; exit 1; }

python3 - "$here" "$feed" "$out" "$base" <<'PYTHON'
import re
import sys
from xml.sax.saxutils import quoteattr

here, feed, out, base = sys.argv[1:]
sys.dont_write_bytecode = True  # nothing written beside the scripts
sys.path.insert(0, here)
from feedcopy import FeedCopy

copy = FeedCopy("crowded-feed.sh", feed)
copy.raise_version()
text, fail = copy.text, copy.fail

# Two speakers of the programme's talks join the panel, named only: the feed
# gives a speaker's details once, in the talk that names them first.
known = []
for talk in re.findall(r'<scheduled\b[^>]*\bsessionType="session".*?</scheduled>', text, re.S):
    for name in re.findall(r'<speaker\b[^>]*?\bname="([^"]*)"', talk):
        if name not in known:
            known.append(name)
if len(known) < 2:
    fail("two speakers")

long_name = "Maximiliane Theodora Hannelore Freifrau von Hohenberg-Wittelsbach-Roth"
assert len(long_name) == 70
lab_speaker = "Halvard Quist"
long_title = ("Offline First, Online Later: What a Decade of Shipping Conference Apps to "
              "Patchy Networks Taught Us About Caches, Conflicts and the People Who Use Them")

def speaker(name, twitter="", email="", bio=""):
    photo = "https://quorvex.example/speakers/" + re.sub(r"[^a-z]+", "-", name.lower()).strip("-") + ".jpg"
    return (f'    <speaker name={quoteattr(name)} twitter={quoteattr(twitter)} '
            f'email={quoteattr(email)} photoURL={quoteattr(photo)}>{bio}</speaker>\n')

def named(name):
    return f'    <speaker name={quoteattr(name)}/>\n'

def slot(date, time, room, speakers, title, stream, description):
    return (f'  <scheduled date="{date}" time="{time}" room={quoteattr(room)} sessionType="session">\n'
            + "".join(speakers)
            + f'    <session title={quoteattr(title)} stream={quoteattr(stream)}>{description}</session>\n'
            + '  </scheduled>\n')

added = slot("01/11/2012", "04:30 PM", "Main Hall",
             [named(known[0]), named(known[1]),
              speaker(long_name, twitter="@mhohenberg",
                      bio="Maximiliane keeps the archive of every programme this conference has printed."),
              speaker("Sam Okoro", bio="Sam volunteers at the help desk and has no e-mail address.")],
             "Panel: Four Ways to Ship a Phone App", "Mobile",
             "Four speakers, four apps, one hour: what each would do again and what never.")
added += slot("02/11/2012", "04:30 PM", "Room 1", [named(long_name)], long_title, "Flex",
              "A long look back, under a title that takes six lines on a phone.")
for part in range(1, 12):
    day, hour = ("01/11/2012", 8 + part) if part <= 6 else ("02/11/2012", 2 + part)
    time = f"{(hour - 1) % 12 + 1:02d}:15 {'AM' if hour < 12 else 'PM'}"
    who = (speaker(lab_speaker, twitter="hquist", email="halvard@lab.quorvex.example",
                   bio="Halvard runs the hands-on lab, all eleven parts of it, from breakfast to the closing drinks.")
           if part == 1 else named(lab_speaker))
    added += slot(day, time, "Lab", [who], f"Hands-on Lab, Part {part} of 11", "Process",
                  f"Part {part} of the lab: bring a laptop and the app from part {max(part - 1, 1)}.")

copy.append(added)
photos = copy.local_photos(base)
copy.write(out)

print(f"Wrote {out}: version 2; a four-speaker panel with {known[0]} and {known[1]},"
      f" {lab_speaker} with eleven talks, a 70-character name with the handle @mhohenberg,"
      f" a six-line title; {photos} photos from {base}/photos/")
PYTHON
