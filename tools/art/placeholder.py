"""Quick flat stand-in pictures at the final sizes (used before the real render)."""
import math
import os
import sys

from PIL import Image, ImageDraw

import layout

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def save(img, path):
    img.save(path, optimize=True)


def keyimg(size, state):
    w, h = size
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    off = 2 if state == "down" else 0
    fill = (40, 40, 42, 255) if state != "down" else (30, 30, 32, 255)
    d.rounded_rectangle((4, 4 + off, w - 5, h - 5 + off // 2), radius=12, fill=fill, outline=(70, 70, 72, 255), width=2)
    if state == "latched":
        d.rounded_rectangle((8, 8, w - 9, h - 9), radius=9, outline=(252, 251, 132, 200), width=2)
    return im


def make(prefix, warm):
    out = os.path.join(ROOT, "resources")
    tint = (8, 4, -2) if warm else (0, 0, 0)
    base = tuple(c + t for c, t in zip(layout.PLATE_RGB, tint))
    plate = Image.new("RGBA", (2400, 1600), base + (255,))
    d = ImageDraw.Draw(plate)
    for r in layout.DISPLAYS:
        x, y, w, h = [2 * v for v in r]
        d.rounded_rectangle((x - 6, y - 6, x + w + 6, y + h + 6), radius=10, fill=(10, 10, 10, 255))
        d.rectangle((x, y, x + w, y + h), fill=(5, 6, 10, 255))
    for name, (part, _l, _lt) in layout.KEYS.items():
        x, y, w, h = [2 * v for v in part]
        d.rounded_rectangle((x, y, x + w, y + h), radius=14, fill=(8, 8, 8, 255))
    for s in layout.KNOB_SHIFTS:
        cx, cy = 2 * (177 + s), 2 * 374
        for i in range(11):
            a = math.radians(-135 + 27 * i)
            r0, r1 = 222, 236
            d.line((cx + r0 * math.sin(a), cy - r0 * math.cos(a), cx + r1 * math.sin(a), cy - r1 * math.cos(a)),
                   fill=(200, 200, 190, 255), width=3)
    for bar in layout.SIZE_LED_BARS:
        x, y, w, h = [2 * v for v in bar]
        d.rectangle((x, y, x + w, y + h), fill=(30, 28, 10, 255))
    save(plate.convert("RGB").convert("RGBA"), os.path.join(out, prefix + "plate.png"))
    for name, size in layout.pictures().items():
        if name == "plate":
            continue
        im = Image.new("RGBA", size, (0, 0, 0, 0))
        d = ImageDraw.Draw(im)
        w, h = size
        if name == "knobcap":
            d.ellipse((4, 4, w - 5, h - 5), fill=(90, 90, 92, 255) if not warm else (60, 40, 25, 255))
            d.ellipse((30, 30, w - 31, h - 31), fill=(120, 120, 124, 255) if not warm else (150, 120, 60, 255))
        elif name == "knob_pointer":
            d.rectangle((5, 12, 10, 70), fill=(240, 240, 230, 255))
        elif name.startswith("ring_"):
            on = name == "ring_on"
            cx, cy = 2 * (177 - 63), 2 * (374 - 260)
            for i in range(27):
                a = -135 + i * (270 / 26)
                ra = math.radians(a)
                for r in range(178, 210, 2):
                    x0, y0 = cx + r * math.sin(ra), cy - r * math.cos(ra)
                    d.ellipse((x0 - 4, y0 - 4, x0 + 4, y0 + 4), fill=(252, 251, 132, 255) if on else (60, 58, 40, 255))
        elif name.startswith("key_"):
            state = name.rsplit("_", 1)[1]
            im = keyimg(size, state)
        elif name.startswith("led_autogain"):
            part = layout.LED_AUTOGAIN_DOWN if name.endswith("_down") else layout.LED_AUTOGAIN
            lx = 2 * (layout.AUTOGAIN_LENS[0] - part[0])
            ly = 2 * (layout.AUTOGAIN_LENS[1] - part[1]) + (2 if name.endswith("_down") else 0)
            d.ellipse((lx - 10, ly - 10, lx + 10, ly + 10), fill=(255, 190, 80, 255))
        elif name.startswith("led_size"):
            k = layout.SIZE_PERCENTS.index(int(name[8:].split("_")[0]))
            part = (layout.SIZE_LAMP_DOWN_PARTS if name.endswith("_down") else layout.SIZE_LAMP_PARTS)[k]
            bx, by, bw, bh = layout.SIZE_LED_BARS[k]
            x, y = 2 * (bx - part[0]), 2 * (by - part[1])
            d.rectangle((x, y, x + 2 * bw, y + 2 * bh), fill=(255, 200, 90, 255))
        save(im, os.path.join(out, prefix + name + ".png"))
    return


def context():
    out = os.path.join(ROOT, "resources", "context")
    os.makedirs(out, exist_ok=True)
    for name, size in layout.CONTEXT.items():
        im = Image.new("RGBA", size, (0, 0, 0, 0))
        d = ImageDraw.Draw(im)
        down = name.endswith("down")
        d.rounded_rectangle((1, 1, size[0] - 2, size[1] - 2), radius=20,
                            fill=(8, 14, 23, 240) if not down else (16, 24, 34, 250), outline=(90, 90, 60, 255), width=2)
        save(im, os.path.join(out, name + ".png"))


if __name__ == "__main__":
    make("", False)
    make("vintage_", True)
    context()
