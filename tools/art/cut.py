"""Cuts every catalogue picture of one finish from the face renders of bl_face.py.

The plate is the render without the moving parts. Every other picture is the difference between
two renders of the same scene, stored as colour and alpha such that drawing it over the picture
it lies on in the editor (the plate, or the key under a lamp, or the unlit ring under the lit one)
gives back the render with the part in that state: shadows, reflections and light agree.
"""
import json
import math
import os

import numpy as np
from scipy import ndimage as ndi

import face_geometry as G
import layout as L
import plate as P
from common import F32, rgb, ss_mask

# The plate's median colour in each finish, the flat colour that stands in for it.
PLATE_TARGET = {False: L.PLATE_RGB, True: tuple(int(rgb("#221f1a")[i] * 255 + 0.5) for i in range(3))}
QUIET = 0.75 / 255.0     # differences below this are sampling noise, not the part
FADE_PX = 3.0            # alpha falls to nothing at a picture's border


def to_linear(s):
    s = np.asarray(s, F32)
    return np.where(s <= 0.04045, s / 12.92, ((s + 0.055) / 1.055) ** 2.4).astype(F32)


def to_display(v):
    v = np.clip(v, 0, 1)
    return np.where(v <= 0.0031308, 12.92 * v, 1.055 * v ** (1 / 2.4) - 0.055).astype(F32)


class Renders:
    """The renders of one finish, calibrated so that the plate's median is the plate colour."""

    def __init__(self, folder, vintage):
        self.folder = folder
        with open(os.path.join(folder, "regions.json")) as f:
            self.regions = json.load(f)
        self.cache = {}
        plate = np.load(os.path.join(folder, "plate.npy"))
        median = np.median(plate.reshape(-1, 3), axis=0)
        self.gain = to_linear(np.array(PLATE_TARGET[vintage], F32) / 255.0) / np.maximum(median, 1e-6)

    def linear(self, name):
        if name not in self.cache:
            self.cache[name] = np.load(os.path.join(self.folder, name + ".npy")) * self.gain
        return self.cache[name]

    def crop(self, name, rect, dx=0.0):
        x0, y0, _x1, _y1 = self.regions[name]
        px, py = int(round(2 * (rect[0] + dx))) - x0, int(round(2 * rect[1])) - y0
        w, h = L.px(rect)
        assert px >= 0 and py >= 0, (name, rect)
        out = self.linear(name)[py:py + h, px:px + w]
        assert out.shape[:2] == (h, w), (name, rect, out.shape)
        return out


def bloom(lit, unlit):
    """A lamp's light scattering in the lens and the camera: a glow of what the lamp added."""
    added = np.clip(lit - unlit, 0, None)
    return lit + 0.30 * ndi.gaussian_filter(added, (3, 3, 0)) + 0.12 * ndi.gaussian_filter(added, (10, 10, 0))


def matte(base, full, force=None, keep=None):
    """Colour and alpha of the least opaque layer that turns `base` into `full` (linear inputs).
    `force` makes the part's own body opaque, `keep` limits where the layer may show."""
    b, f = to_display(base), to_display(full)
    d = f - b
    up = np.where(d > 0, d / np.maximum(1 - b, 1e-4), 0)
    down = np.where(d < 0, -d / np.maximum(b, 1e-4), 0)
    a = np.clip(np.maximum(up, down).max(-1), 0, 1)
    a[np.abs(d).max(-1) < QUIET] = 0
    if force is not None:
        a = np.maximum(a, force)
    if keep is not None:
        a = a * keep
    col = np.clip((f - b * (1 - a)[..., None]) / np.maximum(a, 1e-4)[..., None], 0, 1)
    h, w = a.shape
    y, x = np.mgrid[0:h, 0:w].astype(F32) + 0.5
    a = a * np.clip(np.minimum.reduce([x, y, w - x, h - y]) / FADE_PX, 0, 1)
    return col.astype(F32), a.astype(F32)


def polygon_mask(rect, points, grow=0.0):
    """Coverage of a polygon (surface units) in the picture of rect."""
    w, h = L.px(rect)
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)

    def draw(d, ss):
        pts = []
        for x, y in points:
            ln = math.hypot(x - cx, y - cy) or 1.0
            x, y = x + grow * (x - cx) / ln, y + grow * (y - cy) / ln
            pts.append(((x - rect[0]) * 2 * ss, (y - rect[1]) * 2 * ss))
        d.polygon(pts, fill=255)
    return ss_mask(w, h, draw)


def radius_map(rect):
    """Distance from the knob centre in surface units, for each pixel of rect's picture."""
    w, h = L.px(rect)
    y, x = np.mgrid[0:h, 0:w].astype(F32) + 0.5
    return np.hypot(x / 2 + rect[0] - L.CAP_CENTRE[0], y / 2 + rect[1] - L.CAP_CENTRE[1])


def band(r, inner, outer, soft=1.0):
    return (np.clip((r - inner) / soft + 0.5, 0, 1) * np.clip((outer - r) / soft + 0.5, 0, 1)).astype(F32)


def key_body(name, down):
    part = L.KEYS[name][0]
    x0, y0, x1, y1 = P.key_body(part)
    dy = G.DOWN_SHIFT if down else 0.0
    inset = 0.8   # the bevel's rim is left to the matte
    return polygon_mask(part, G.rrect(x0 + inset, y0 + inset + dy, x1 - inset, y1 - inset + dy, P.key_radius(part)))


def pictures(folder, vintage):
    """Every picture of the catalogue but the plate's stand-ins: name -> (rgb, alpha), display
    colours in 0..1."""
    R = Renders(folder, vintage)
    out = {"plate": (to_display(R.linear("plate")), None)}
    for name, (part, _legend, latching) in L.KEYS.items():
        group = G.key_group(name)
        for st in ("up", "down", "latched") if latching else ("up", "down"):
            shot = R.crop("keys_%s_%s" % (st, group), part)
            if st == "latched":
                shot = bloom(shot, R.crop("keys_up_" + group, part))
            out["key_%s_%s" % (name, st)] = matte(R.crop("plate", part), shot, force=key_body(name, st == "down"))
    for st, suffix in (("latched", ""), ("down", "_down")):
        rect = L.LED_AUTOGAIN_DOWN if suffix else L.LED_AUTOGAIN
        base = R.crop("keys_%s_mid" % st, rect)
        out["led_autogain" + suffix] = matte(base, bloom(R.crop("lamp_autogain_" + st, rect), base))
        for k, p in enumerate(L.SIZE_PERCENTS):
            rect = (L.SIZE_LAMP_DOWN_PARTS if suffix else L.SIZE_LAMP_PARTS)[k]
            base = R.crop("keys_%s_head" % st, rect)
            lit = R.crop("lamp_size%s_%s" % ("ab"[k % 2], st), rect)
            out["led_size%d%s" % (p, suffix)] = matte(base, bloom(lit, base))
    r = radius_map(L.RING)
    lenses = sum(polygon_mask(L.RING, G.ring_lens_outline(L.CAP_CENTRE[0], L.CAP_CENTRE[1], a), -0.6)
                 for a in G.RING_ANGLES)
    unlit = R.crop("ring_unlit", L.RING)
    out["ring_off"] = matte(R.crop("plate", L.RING), unlit, force=np.clip(lenses, 0, 1),
                            keep=band(r, G.RING_RADII[0] - 8, G.RING_RADII[1] + 8))
    out["ring_on"] = matte(unlit, bloom(R.crop("ring_lit", L.RING), unlit), keep=band(r, G.CAP_R + 4, 1e9))
    rc = radius_map(L.CAP)
    out["knobcap"] = matte(R.crop("plate", L.CAP), R.crop("cap", L.CAP), force=band(rc, -1, G.CAP_R - 3),
                           keep=band(rc, -1, G.CAP_R + 3))
    cx, cy = L.CAP_CENTRE
    line = G.rrect(cx - 0.9, cy - 40.7, cx + 0.9, cy - 12.3, 0.9)
    out["knob_pointer"] = matte(R.crop("cap", L.POINTER), R.crop("pointer", L.POINTER),
                                force=polygon_mask(L.POINTER, line))
    return out
