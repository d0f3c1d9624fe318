"""Shared helpers for the face artwork: noise, signed distances, simple relief shading, PNG output.

Everything is deterministic (seeded generators); PNGs are written without metadata so that a
re-run gives byte-identical files.
"""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont
from scipy import ndimage as ndi

F32 = np.float32
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FONT_DIR = os.path.join(ROOT, "resources", "fonts")


def font(weight, size_px):
    """Space Grotesk cut ("Regular", "Medium", "Bold") at a pixel size."""
    return ImageFont.truetype(os.path.join(FONT_DIR, "SpaceGrotesk-%s.ttf" % weight), int(round(size_px)))


def rgb(hexstr):
    h = hexstr.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)], F32)


def grid(w, h, x0=0.0, y0=0.0):
    """Pixel-centre coordinates of a w x h canvas whose top-left pixel sits at (x0, y0)."""
    y, x = np.mgrid[0:h, 0:w].astype(F32)
    return x + 0.5 + x0, y + 0.5 + y0


def sdf_rrect(X, Y, x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hw, hh = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = np.abs(X - cx) - hw, np.abs(Y - cy) - hh
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return outside + np.minimum(np.maximum(qx, qy), 0) - r


def cover(d, aa=1.0):
    """Antialiased coverage of the region d < 0."""
    return np.clip(0.5 - d / aa, 0, 1).astype(F32)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return (t * t * (3 - 2 * t)).astype(F32)


def streaks(shape, rng, along, across, axis=1):
    """Unit-variance noise stretched along one axis (brushing)."""
    n = rng.standard_normal(shape).astype(F32)
    s = (across, along) if axis == 1 else (along, across)
    n = ndi.gaussian_filter(n, s, mode="wrap")
    return n / (n.std() + 1e-6)


def fbm(shape, cell, rng, octaves=4, gain=0.55):
    """Smooth fractal noise in about -1..1 with feature size `cell` pixels."""
    h, w = shape
    out = np.zeros(shape, F32)
    amp, tot = 1.0, 0.0
    for o in range(octaves):
        c = max(cell / (2 ** o), 1.5)
        gh, gw = int(h / c) + 3, int(w / c) + 3
        g = rng.standard_normal((gh, gw)).astype(F32)
        layer = np.asarray(Image.fromarray(g).resize((int(gw * c), int(gh * c)), Image.BICUBIC), F32)[:h, :w]
        out += amp * layer
        tot += amp
        amp *= gain
    out /= tot
    return out / (np.abs(out).max() + 1e-6)


def scratch_mask(shape, rng, count, length, width=1, alpha=(0.3, 1.0), ss=2, bend_sd=0.35):
    """Thin, slightly curved strokes, drawn supersampled and averaged down."""
    h, w = shape
    img = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(img)
    for _ in range(count):
        x, y = rng.uniform(0, w * ss), rng.uniform(0, h * ss)
        a = rng.uniform(0, np.pi)
        ln = length * ss * rng.uniform(0.25, 1.0)
        bend = rng.normal(0, bend_sd)
        pts = [(x + np.cos(a + bend * (s - 0.5)) * ln * s, y + np.sin(a + bend * (s - 0.5)) * ln * s)
               for s in np.linspace(0, 1, 10)]
        d.line(pts, fill=int(255 * rng.uniform(*alpha)), width=max(1, int(round(width * ss))))
    return np.asarray(img.resize((w, h), Image.BOX), F32) / 255.0


def ss_mask(w, h, draw, ss=3):
    """Antialiased coverage mask (0..1) from Pillow drawing at ss times the size; draw(d, ss)."""
    img = Image.new("L", (w * ss, h * ss), 0)
    draw(ImageDraw.Draw(img), ss)
    return np.asarray(img.resize((w, h), Image.BOX), F32) / 255.0


def blur(a, sigma):
    return ndi.gaussian_filter(a, sigma).astype(F32)


def to_image(rgb_arr, alpha=None):
    c = np.clip(np.round(np.clip(rgb_arr, 0, 1) * 255), 0, 255).astype(np.uint8)
    if alpha is None:
        a = np.full(c.shape[:2], 255, np.uint8)
    else:
        a = np.clip(np.round(np.clip(alpha, 0, 1) * 255), 0, 255).astype(np.uint8)
        c[a == 0] = 0  # keeps fully transparent pixels uniform so they compress away
    return Image.fromarray(np.dstack([c, a]), "RGBA")


def save_png(img, path):
    """Optimised PNG without any text or time chunks."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, format="PNG", optimize=True)
