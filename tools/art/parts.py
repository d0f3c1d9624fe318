"""Key, ring, pointer and lamp pictures (numpy), both finishes.

Each function returns (rgb, alpha) float arrays at the picture's pixel size. Geometry is
shared with the plate (plate.key_body etc.) so that every part sits in its well.
"""
import math

import numpy as np

import layout as L
import plate as P
from common import F32, blur, cover, fbm, grid, relief, rgb, scratch_mask, sdf_rrect, smoothstep

YELLOW = rgb("#fcfb84")


def _local_body(part, dy_units=0.0):
    b = P.key_body(part)
    x, y = part[0], part[1]
    return [2 * (b[0] - x), 2 * (b[1] - y + dy_units), 2 * (b[2] - x), 2 * (b[3] - y + dy_units)]


def key(name, state, vintage):
    part, _legend, _latching = L.KEYS[name]
    w, h = L.px(part)
    down = state == "down"
    rng = np.random.default_rng(sum(map(ord, name)) * 7 + 97 * vintage)
    X, Y = grid(w, h)
    b = _local_body(part, 1.0 if down else 0.0)
    r = 2 * P.key_radius(part)
    d = sdf_rrect(X, Y, *b, r)
    body = cover(d, 1.0)

    # drop shadow into the well
    sb = _local_body(part, 0.0)
    off = 1.0 if down else 3.5
    ds = sdf_rrect(X, Y, sb[0] + 0.5, sb[1] + off, sb[2] + 0.5, sb[3] + off, r)
    shadow = blur(cover(ds, 1.0), 1.2 if down else 2.6) * (0.55 if down else 0.75)

    # relief: rounded bevel and a slightly dished face
    cx, cy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
    bev = 7.0 if min(w, h) > 110 else 5.0
    Z = 7.0 * smoothstep(0.5, -bev, d)
    Z -= 1.2 * (1 - ((X - cx) / (b[2] - cx)) ** 2 * 0.5 - ((Y - cy) / (b[3] - cy)) ** 2 * 0.5) * smoothstep(-bev, -bev * 2, d)
    diff, gloss = relief(Z, shine=30.0 if not vintage else 60.0)

    if vintage:
        base = rgb("#2e2017")
        tex = 1 + 0.10 * fbm((h, w), 40, rng, octaves=3)
    else:
        base = rgb("#2c2c2e")
        tex = 1 + 0.025 * fbm((h, w), 6, rng, octaves=2)
    face = 0.95 if not down else 0.80
    fy = np.clip((Y - b[1]) / (b[3] - b[1]), 0, 1)
    tex = tex * (1.10 - 0.22 * fy)   # the studio light falls off towards the key's lower edge
    col = base[None, None, :] * (tex * face * (0.45 + 0.55 * diff))[..., None]
    # soft reflection of the overhead softbox across the upper face
    inner = smoothstep(-bev, -1.6 * bev, d)
    band = np.exp(-((fy - 0.2) / 0.13) ** 2) * inner * (0.035 if not vintage else 0.06) * (0.6 if down else 1.0)
    col += band[..., None]
    col += (0.22 if not vintage else 0.38) * gloss[..., None] * (0.7 if down else 1.0)
    # top edge catches the light a little more
    rim = np.exp(-((d + 1.5) / 1.3) ** 2) * smoothstep(cy, b[1], Y)
    col += (0.05 * rim)[..., None]

    if vintage:
        edge = smoothstep(-7, -1, d) * smoothstep(0.2, 0.8, fbm((h, w), 18, rng, octaves=3))
        col = col * (1 - 0.5 * edge[..., None]) + rgb("#7a5c40")[None, None, :] * (0.5 * edge)[..., None]
        sc = scratch_mask((h, w), rng, max(4, w * h // 4000), 30, alpha=(0.1, 0.4))
        col += (0.10 * sc * body)[..., None]

    if name in ("prev", "next"):
        s = 1 if name == "next" else -1
        ax, ay = cx, cy
        tri = np.maximum.reduce([-s * (X - ax) - 9, np.abs(Y - ay) * 1.15 + s * (X - ax) * 0.65 - 9])
        ink = cover(tri, 1.0)
        ink_c = rgb("#b9b9b4") if not vintage else rgb("#c8b88a")
        col = col * (1 - 0.85 * ink[..., None]) + ink_c[None, None, :] * (0.85 * ink)[..., None]

    if name == "autogain":
        lx = 2 * (L.AUTOGAIN_LENS[0] - part[0])
        ly = 2 * (L.AUTOGAIN_LENS[1] - part[1] + (1.0 if down else 0.0))
        rl = np.hypot(X - lx, Y - ly)
        bez = cover(rl - 12.0, 1.0)
        lens = cover(rl - 9.0, 1.0)
        lz = 3.0 * np.sqrt(np.clip(1 - (rl / 9.0) ** 2, 0, 1))
        ld, ls = relief(lz, shine=60.0)
        bez_c = rgb("#111112") if not vintage else rgb("#3a2c1c")
        col = col * (1 - bez[..., None]) + bez_c[None, None, :] * bez[..., None]
        lens_c = rgb("#3a2a12") * (0.6 + 0.4 * ld)[..., None] + 0.6 * ls[..., None]
        col = col * (1 - lens[..., None]) + lens_c * lens[..., None]

    if state == "latched":
        glow = 0.75 * np.exp(-((d + 4.5) / 1.6) ** 2) + 0.25 * np.exp(-((d + 6) / 6.0) ** 2)
        glow *= body
        gc = YELLOW if not vintage else rgb("#f6dc78")
        col = col + gc[None, None, :] * glow[..., None] * (0.9 if not vintage else 0.75)
        col += gc[None, None, :] * 0.025 * body[..., None]

    alpha = np.maximum(body, shadow * (1 - body))
    col = col * body[..., None] / np.maximum(alpha, 1e-4)[..., None]
    return col, alpha


def _ring_geometry(w, h):
    X, Y = grid(w, h)
    cx, cy = 2 * (L.CAP_CENTRE[0] - L.RING[0]), 2 * (L.CAP_CENTRE[1] - L.RING[1])
    dx, dy = X - cx, Y - cy
    r = np.hypot(dx, dy)
    ang = np.degrees(np.arctan2(dx, -dy))
    pitch = 9.0
    k = np.round((ang + 135.0) / pitch)
    k = np.clip(k, 0, 30)
    dang = ang - (-135.0 + k * pitch)
    half = 3.1
    r0, r1 = 2 * 88.0, 2 * 100.0
    dt = (np.abs(dang) - half) * np.pi / 180 * r
    dr = np.abs(r - (r0 + r1) / 2) - (r1 - r0) / 2
    rad = 2.5
    qx, qy = dt + rad, dr + rad
    d = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - rad
    lens_t = np.clip(1 - (np.abs(dang) / half) ** 2, 0, 1) * np.clip(1 - ((r - (r0 + r1) / 2) / ((r1 - r0) / 2)) ** 2, 0, 1)
    return X, Y, d, lens_t, r, r0, r1


def ring(lit, vintage):
    w, h = L.px(L.RING)
    X, Y, d, lens_t, r, r0, r1 = _ring_geometry(w, h)
    seg = cover(d, 1.0)
    Z = 3.0 * np.sqrt(lens_t)
    diff, gloss = relief(Z, shine=50.0)
    if not lit:
        base = rgb("#17160f") if not vintage else rgb("#21180f")
        col = base[None, None, :] * (0.5 + 0.5 * diff)[..., None] + 0.22 * gloss[..., None]
        # faint frosting at the lens edges
        col += (0.03 * np.exp(-((d + 2) / 2) ** 2))[..., None]
        return col, seg
    core = rgb("#fffde2") if not vintage else rgb("#fff3c0")
    edge = YELLOW if not vintage else rgb("#f3d56c")
    t = np.clip(lens_t, 0, 1) ** 0.6
    col = edge[None, None, :] * (1 - t[..., None]) + core[None, None, :] * t[..., None]
    col = col + 0.2 * gloss[..., None]
    g = 0.55 * blur(seg, 4.0) + 0.30 * blur(seg, 12.0)
    g *= 0.85 if vintage else 1.0
    alpha = np.maximum(seg, np.clip(g, 0, 1))
    glow_c = YELLOW if not vintage else rgb("#f0c85a")
    col = np.where(seg[..., None] > 0, col, glow_c[None, None, :])
    mix = seg[..., None]
    col = col * mix + glow_c[None, None, :] * (1 - mix)
    return col.astype(F32), alpha


def pointer(vintage):
    w, h = L.px(L.POINTER)
    X, Y = grid(w, h)
    cx = w / 2
    top, bottom = h / 2 - 2 * 41.0, h / 2 - 2 * 12.0
    d = sdf_rrect(X, Y, cx - 2.4, top, cx + 2.4, bottom, 2.4)
    line = cover(d, 1.0)
    sh = blur(cover(sdf_rrect(X, Y, cx - 2.4, top + 1.5, cx + 2.4, bottom + 1.5, 2.4), 1.0), 1.2) * 0.6
    # modern: white paint on black anodising; aged: black enamel inlay on the brass top
    c = rgb("#ecece6") if not vintage else rgb("#1b140e")
    shade_ = 1 - 0.12 * (Y - top) / (bottom - top)
    col = c[None, None, :] * shade_[..., None]
    if vintage:   # the enamel's glossy edge catches the light
        col += (0.12 * np.exp(-((np.abs(X - cx) - 1.6) / 0.7) ** 2))[..., None]
    if vintage:
        rng = np.random.default_rng(5)
        wear = smoothstep(0.2, 0.7, fbm((h, w), 6, rng, octaves=2))
        line = line * (1 - 0.35 * wear)
    alpha = np.maximum(line, sh * (1 - line))
    col = col * (line / np.maximum(alpha, 1e-4))[..., None]
    return col, alpha


def _glow(X, Y, d_core, vintage, size_units, strength=1.0):
    """Lit lamp: hot core plus warm halo; returns (rgb, alpha)."""
    core = cover(d_core, 1.0)
    halo = (0.70 * np.exp(-np.maximum(d_core, 0) / (2 * size_units * 0.35))
            + 0.25 * np.exp(-(np.maximum(d_core, 0) / (2 * size_units)) ** 2)) * strength
    warm = rgb("#ffc861") if not vintage else rgb("#ffb347")
    hot = rgb("#fffbe0") if not vintage else rgb("#fff0c4")
    inner = np.clip(-d_core / 6.0, 0, 1)
    core_c = warm[None, None, :] * (1 - inner[..., None]) + hot[None, None, :] * inner[..., None]
    alpha = np.maximum(core, np.clip(halo, 0, 0.9) * (1 - core))
    col = core_c * core[..., None] + warm[None, None, :] * (1 - core[..., None])
    return col, alpha


def led_autogain(down, vintage):
    rect = L.LED_AUTOGAIN_DOWN if down else L.LED_AUTOGAIN
    w, h = L.px(rect)
    X, Y = grid(w, h)
    lx = 2 * (L.AUTOGAIN_LENS[0] - rect[0])
    ly = 2 * (L.AUTOGAIN_LENS[1] - rect[1] + (1.0 if down else 0.0))
    d = np.hypot(X - lx, Y - ly) - 9.0
    col, a = _glow(X, Y, d, vintage, 9.0, 0.95 if down else 1.0)
    # fade the halo out well before the picture's edges
    a *= smoothstep(0, 10, np.minimum.reduce([X, Y, w - X, h - Y]))
    return col, a


def led_size(k, down, vintage):
    rect = (L.SIZE_LAMP_DOWN_PARTS if down else L.SIZE_LAMP_PARTS)[k]
    w, h = L.px(rect)
    X, Y = grid(w, h)
    bx, by, bw, bh = L.SIZE_LED_BARS[k]
    x0, y0 = 2 * (bx - rect[0]), 2 * (by - rect[1])
    d = sdf_rrect(X, Y, x0, y0, x0 + 2 * bw, y0 + 2 * bh, 2.5)
    col, a = _glow(X, Y, d, vintage, 5.0, 0.9 if down else 1.0)
    a *= smoothstep(0, 8, np.minimum.reduce([X, Y, w - X, h - Y]))
    return col, a
