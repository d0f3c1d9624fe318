"""Before-and-after review pictures of the face from the editor's own snapshots.

usage: /usr/bin/python3 tools/art/review.py BEFORE_DIR AFTER_DIR
Both folders hold the snapshot test's editor-<finish>-<scale>.png (build/test-output). Writes
docs/art/face-<finish>-<scale>.jpg: the earlier face on the left, the new one on the right.
"""
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from common import ROOT, font  # noqa: E402

GAP = 24


def side_by_side(before, after):
    w, h = before.size
    out = Image.new("RGB", (2 * w + GAP, h + 40), (24, 24, 24))
    out.paste(before.convert("RGB"), (0, 40))
    out.paste(after.convert("RGB"), (w + GAP, 40))
    d = ImageDraw.Draw(out)
    f = font("Medium", 22)
    for x, text in ((0, "before"), (w + GAP, "after")):
        d.text((x + 12, 20), text, font=f, fill=(220, 220, 214), anchor="lm")
    return out


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    folder = os.path.join(ROOT, "docs", "art")
    os.makedirs(folder, exist_ok=True)
    for finish in ("modern", "vintage"):
        for scale in ("100", "150"):
            name = "editor-%s-%s.png" % (finish, scale)
            pair = [Image.open(os.path.join(d, name)) for d in argv]
            side_by_side(*pair).save(os.path.join(folder, "face-%s-%s.jpg" % (finish, scale)), quality=88,
                                     optimize=True)


if __name__ == "__main__":
    main(sys.argv[1:])
