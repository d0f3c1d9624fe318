"""Where the moving parts of the face sit and how big they are, in surface units (y down), shared
by the scene (bl_face.py) and the cutter (cut.py), which needs the same shapes as masks.
"""
import math

import layout as L

KEY_Z = (-2.5, 3.0)      # key body from the well floor to its top
TRAVEL = 2.2             # how far a held key goes down
DOWN_SHIFT = 0.7         # a held key also drops a little down the picture, as seen from in front
PIPE_INSET, PIPE_W = 2.4, 0.9    # the light pipe round a latching key's top
LENS_R, LENS_BEZEL = 4.5, 6.2    # the AUTO GAIN lamp on its key
CAP_R = 66.0                     # knob cap radius

# Ring lamps: one lens on every scale tick. The lit sector ends 1/64 of a turn past the pointer,
# so at every tick value its edge falls in the dark gap behind the last lit lens; a lens is cut
# only while the pointer is more than about four degrees short of the next tick.
RING_ANGLES = [-135.0 + 13.5 * k for k in range(21)]
RING_RADII = (88.0, 100.0)
RING_HALF_W = 2.5
RING_Z = (-2.0, 0.8)


def arc(cx, cy, r, a0, a1, n):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n)) for i in range(n + 1)]


def rrect(x0, y0, x1, y1, r, n=8):
    """Outline of a rounded rectangle, clockwise on screen."""
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    pts = []
    for cx, cy, a in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        pts += arc(cx, cy, r, math.radians(a), math.radians(a + 90), n)
    return pts


def circle(cx, cy, r, n=48):
    return arc(cx, cy, r, 0.0, 2 * math.pi, n)[:-1]


def arrow(cx, cy, right, size=4.5):
    s = 1 if right else -1
    return [(cx + s * size, cy), (cx - s * size * 0.7, cy + size), (cx - s * size * 0.7, cy - size)]


def ring_lens_outline(cx, cy, degrees):
    """A pill-shaped lens on the ring, along the radius at the angle (clockwise from twelve)."""
    a = math.radians(degrees)
    ux, uy = math.sin(a), -math.cos(a)          # outwards
    vx, vy = -uy, ux                             # along the ring
    mid = sum(RING_RADII) / 2
    half = (RING_RADII[1] - RING_RADII[0]) / 2
    local = rrect(-RING_HALF_W, -half, RING_HALF_W, half, RING_HALF_W)
    return [(cx + (mid + t) * ux + s * vx, cy + (mid + t) * uy + s * vy) for s, t in local]


def px_box(*rects):
    """Pixel box (x0, y0, x1, y1) holding every rectangle."""
    return (int(min(2 * r[0] for r in rects)), int(min(2 * r[1] for r in rects)),
            int(max(2 * (r[0] + r[2]) for r in rects)), int(max(2 * (r[1] + r[3]) for r in rects)))


_HEAD = [L.KEYS[n][0] for n in ("prev", "next", "save", "load", "menu", "size75", "size100", "size125", "size150")]
KEY_GROUPS = {
    "head": px_box(*_HEAD, *L.SIZE_LAMP_PARTS, *L.SIZE_LAMP_DOWN_PARTS),
    "mid": px_box(L.KEYS["autogain"][0], L.KEYS["bypass"][0], L.LED_AUTOGAIN, L.LED_AUTOGAIN_DOWN),
    "foot": px_box(L.KEYS["modern"][0], L.KEYS["vintage"][0]),
}
LAMP_BOXES = {"autogain": px_box(L.LED_AUTOGAIN, L.LED_AUTOGAIN_DOWN),
              "size": px_box(*L.SIZE_LAMP_PARTS, *L.SIZE_LAMP_DOWN_PARTS)}
KNOB_BOX = px_box(L.RING)


def key_group(name):
    part = L.KEYS[name][0]
    for group, (x0, y0, x1, y1) in KEY_GROUPS.items():
        if x0 <= 2 * part[0] and 2 * (part[0] + part[2]) <= x1 and y0 <= 2 * part[1] and 2 * (part[1] + part[3]) <= y1:
            return group
    raise KeyError(name)
