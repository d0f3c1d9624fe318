"""Composes the whole face from the pictures, the way the editor draws it, for review.

usage: /usr/bin/python3 tools/art/compose.py [outdir] [full]
Writes <outdir>/face-<finish>-<scene>.png at 1200 x 800 (default outdir tools/art/out); with
"full" also the 2400 x 1600 faces. Texts that the code draws are imitated with the same typeface
so the pictures can be judged in context; they are only a stand-in, so these composites are for
the artwork's own review and never stand for the product (the editor's snapshots do that).
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import layout as L  # noqa: E402
from common import ROOT, font  # noqa: E402

RES = os.path.join(ROOT, "resources")
LEGEND = (0xFC, 0xFB, 0x84)
LEGEND_DIM = (0x8C, 0x89, 0x18)
S = 2  # composing at the pictures' own resolution


def pic(name, vintage):
    return Image.open(os.path.join(RES, ("vintage_" if vintage else "") + name + ".png")).convert("RGBA")


def r2(rect, dx=0.0, dy=0.0):
    x, y, w, h = rect
    return (int(round((x + dx) * S)), int(round((y + dy) * S)), int(round(w * S)), int(round(h * S)))


def draw_part(face, img, rect, dx=0.0):
    x, y, w, h = r2(rect, dx)
    if img.size != (w, h):
        img = img.resize((w, h), Image.LANCZOS)
    face.alpha_composite(img, (x, y))


def pie_mask(size, centre, angle):
    """Lit sector: clockwise from twelve o'clock, from the scale start minus pi/32 to angle + pi/32."""
    w, h = size
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    a = np.arctan2(x + 0.5 - centre[0], -(y + 0.5 - centre[1]))
    m = (a >= -2.4543693) & (a <= angle + 0.09817477)
    return Image.fromarray((m * 255).astype(np.uint8), "L")


def knob(face, vintage, i, v):
    shift = L.KNOB_SHIFTS[i]
    angle = (v * 270 - 135) * 0.017453292
    draw_part(face, pic("ring_off", vintage), L.RING, shift)
    on = pic("ring_on", vintage)
    cx, cy = (L.CAP_CENTRE[0] - L.RING[0]) * S, (L.CAP_CENTRE[1] - L.RING[1]) * S
    a = np.asarray(on.getchannel("A"), np.float32) * (np.asarray(pie_mask(on.size, (cx, cy), angle), np.float32) / 255)
    on.putalpha(Image.fromarray(a.astype(np.uint8), "L"))
    draw_part(face, on, L.RING, shift)
    draw_part(face, pic("knobcap", vintage), L.CAP, shift)
    p = pic("knob_pointer", vintage).rotate(-math.degrees(angle), resample=Image.BICUBIC, expand=True)
    pcx, pcy = (L.CAP_CENTRE[0] + shift) * S, L.CAP_CENTRE[1] * S
    face.alpha_composite(p, (int(round(pcx - p.width / 2)), int(round(pcy - p.height / 2))))


def text(face, s, rect, size, colour, weight="Medium", glow=False, dy=0.0, align="centre", tracking=0.0):
    x, y, w, h = rect
    f = font(weight, size * S / 1.3)
    layer = Image.new("RGBA", face.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    width = sum(f.getlength(c) for c in s) + tracking * size * S * (len(s) - 1)
    tx = (x + w / 2) * S - width / 2 if align == "centre" else (x + w) * S - width
    ty = (y + h / 2 + dy) * S
    shadow = Image.new("RGBA", face.size, (0, 0, 0, 0))
    ds = ImageDraw.Draw(shadow)
    cx = tx
    for c in s:
        d.text((cx, ty), c, font=f, fill=colour + (255,), anchor="lm")
        ds.text((cx, ty + S), c, font=f, fill=(0, 0, 0, 0x6b), anchor="lm")
        cx += f.getlength(c) + tracking * size * S
    face.alpha_composite(shadow)
    if glow:
        g = layer.filter(ImageFilter.GaussianBlur(3 * S))
        ga = np.asarray(g, np.float32)
        ga[..., 3] *= 0.55
        face.alpha_composite(Image.fromarray(ga.astype(np.uint8), "RGBA"))
    face.alpha_composite(layer)


def compose(vintage, scene):
    face = pic("plate", vintage).copy()
    values = (0.0, 0.42, 0.71, 1.0) if scene == "a" else (0.5, 0.12, 0.9, 0.63)
    for i, v in enumerate(values):
        knob(face, vintage, i, v)
    if scene == "a":
        states = {"autogain": "latched", "bypass": "up", "modern": "up" if vintage else "latched",
                  "vintage": "latched" if vintage else "up", "size100": "latched", "save": "up"}
        lamp_down, auto_on, size_k, size_down = False, True, 1, False
    else:
        states = {"autogain": "down", "bypass": "latched", "modern": "down", "vintage": "up",
                  "size75": "down", "size150": "latched", "prev": "down", "load": "down"}
        lamp_down, auto_on, size_k, size_down = True, True, 3, False
    for name, (part, legend, latching) in L.KEYS.items():
        st = states.get(name, "up")
        draw_part(face, pic("key_%s_%s" % (name, st), vintage), part)
    # texts the code draws
    keytext = {"save": "SAVE", "load": "LOAD", "menu": "MENU", "autogain": "AUTO GAIN", "bypass": "BYPASS",
               "modern": "MODERN", "vintage": "VINTAGE", "size75": "75", "size100": "100", "size125": "125",
               "size150": "150"}
    for name, s in keytext.items():
        part, legend, latching = L.KEYS[name]
        st = states.get(name, "up")
        lit = st == "latched" or (st == "down" and latching and False)
        col = LEGEND if (lit or not latching) else LEGEND_DIM
        text(face, s, legend, 17.77 if len(s) > 3 else 15.5, col, glow=lit, dy=1 if st == "down" else 0, tracking=0.06)
    for key, cap in (("labelDrive", "DRIVE"), ("labelWarmth", "WARMTH"), ("labelWow", "WOW & FLUTTER"),
                     ("labelOutput", "OUTPUT"), ("labelCharacter", "CHARACTER")):
        text(face, cap, L.TEXT_RECTS[key], 17.77, LEGEND, tracking=0.08)
    reads = ("0.0 %", "42.0 %", "71.0 %", "+12.0 dB") if scene == "a" else ("50.0 %", "12.0 %", "90.0 %", "+3.1 dB")
    for key, s in zip(("valueDrive", "valueWarmth", "valueWow", "valueOutput"), reads):
        text(face, s, L.TEXT_RECTS[key], 19.14 * 1.25, LEGEND, glow=True, tracking=0.02)
    text(face, "Init" if scene == "a" else "Warm Cassette", L.TEXT_RECTS["presetName"], 20.51 * 1.2, LEGEND, glow=True)
    text(face, "DRIVE \u2013 how hard the signal hits the tape", L.TEXT_RECTS["hint"], 17.77, LEGEND, glow=True)
    text(face, "VER. 1.9.7", L.TEXT_RECTS["version"], 16.41, LEGEND, align="right", tracking=0.039)
    # lamps over everything
    if auto_on:
        if lamp_down:
            draw_part(face, pic("led_autogain_down", vintage), L.LED_AUTOGAIN_DOWN)
        else:
            draw_part(face, pic("led_autogain", vintage), L.LED_AUTOGAIN)
    p = L.SIZE_PERCENTS[size_k]
    if size_down:
        draw_part(face, pic("led_size%d_down" % p, vintage), L.SIZE_LAMP_DOWN_PARTS[size_k])
    else:
        draw_part(face, pic("led_size%d" % p, vintage), L.SIZE_LAMP_PARTS[size_k])
    return face.convert("RGB")


def main(argv):
    outdir = argv[0] if argv and argv[0] != "full" else os.path.join(HERE, "out")
    os.makedirs(outdir, exist_ok=True)
    for vintage in (False, True):
        fin = "vintage" if vintage else "modern"
        for scene in ("a", "b"):
            full = compose(vintage, scene)
            if "full" in argv:
                full.save(os.path.join(outdir, "face-%s-%s-2x.png" % (fin, scene)))
            img = full.resize((1200, 800), Image.LANCZOS)
            img.save(os.path.join(outdir, "face-%s-%s.png" % (fin, scene)))


if __name__ == "__main__":
    main(sys.argv[1:])
