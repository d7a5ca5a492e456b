"""What the dev-server feed scripts share: a copy of the built-in programme, its root's
version raised, entries added at its end, photo addresses pointed at the dev server's drawn
pictures, and a check that the copy is still well-formed before it is written."""

import re
import sys
import xml.etree.ElementTree as ET


class FeedCopy:
    def __init__(self, script, feed):
        self.script, self.feed = script, feed
        with open(feed, encoding="utf-8") as f:
            self.text = f.read()

    def fail(self, what):
        sys.exit(f"{self.script}: {what} not found in {self.feed}")

    def raise_version(self, version="2"):
        # The root's version only: the XML declaration has a version="1.0" of its own.
        self.text, n = re.subn(r'(<programme\b[^>]*?\bversion=")[^"]*"',
                               rf'\g<1>{version}"', self.text, count=1)
        if n != 1:
            self.fail('<programme version="…">')

    def append(self, entries):
        end = self.text.rfind("</programme>")
        if end < 0:
            self.fail("</programme>")
        self.text = self.text[:end] + entries + self.text[end:]

    def local_photos(self, base):
        """Each photo becomes the dev server's drawing under the same file name; returns how
        many addresses were changed."""
        def local_photo(match):
            name = match.group(2).rstrip("/").rsplit("/", 1)[-1].rsplit(".", 1)[0] or "speaker"
            return f'{match.group(1)}{base.rstrip("/")}/photos/{name}.png"'
        self.text, photos = re.subn(r'(\bphotoURL=")([^"]*)"', local_photo, self.text)
        return photos

    def write(self, out):
        ET.fromstring(self.text.encode("utf-8"))  # still well-formed
        with open(out, "w", encoding="utf-8") as f:
            f.write(self.text)
