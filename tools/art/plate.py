"""The faceplate picture (2400 x 1600): anodised graphite (modern) or aged warm metal (vintage).

The plate carries everything that does not move: display windows behind the code-drawn text,
wells under the keys, lamp tracks under the knob rings, scale ticks, screws and wordmarks.
"""
import math

import numpy as np

import layout as L
from common import (F32, blur, cover, fbm, font, grid, relief, rgb, scratch_mask, sdf_rrect,
                    smoothstep, ss_mask, streaks)

W, H = 2400, 1600
KEY_INSET = 2.5      # units between a key's part rectangle and its body
WELL_GAP = 1.4       # units of well visible around a key body
RING_R = (82.0, 106.0)
TICK_R = (110.0, 118.0)


def px(v):
    return v * 2.0


def key_body(part):
    x, y, w, h = part
    return (x + KEY_INSET, y + KEY_INSET, x + w - KEY_INSET, y + h - KEY_INSET - 1.0)


def key_radius(part):
    return min(7.0, min(part[2], part[3]) * 0.16)


def window(rect, margin):
    x0, y0 = max(0, int(px(rect[0] - margin)) - 4), max(0, int(px(rect[1] - margin)) - 4)
    x1, y1 = min(W, int(px(rect[0] + rect[2] + margin)) + 4), min(H, int(px(rect[1] + rect[3] + margin)) + 4)
    return slice(y0, y1), slice(x0, x1)


def ink_layer():
    """Silk-screen coverage: knob scales, wordmarks and the character bracket."""
    def draw(d, ss):
        s = 2 * ss
        for cx in L.KNOB_CENTRE_X:
            cy = L.CAP_CENTRE[1]
            for i in range(21):
                a = math.radians(-135 + 270 * i / 20)
                major = i % 2 == 0
                r0, r1 = (TICK_R[0], TICK_R[1]) if major else (TICK_R[0] + 1.5, TICK_R[1] - 3.0)
                wd = 2.2 if major else 1.3
                d.line([((cx + r0 * math.sin(a)) * s, (cy - r0 * math.cos(a)) * s),
                        ((cx + r1 * math.sin(a)) * s, (cy - r1 * math.cos(a)) * s)], fill=255, width=int(wd * s))
            for a_deg in (-135, 135):   # end dots of the scale
                a = math.radians(a_deg)
                r = TICK_R[1] + 6
                ex, ey = cx + r * math.sin(a), cy - r * math.cos(a)
                d.ellipse(((ex - 2.2) * s, (ey - 2.2) * s, (ex + 2.2) * s, (ey + 2.2) * s), fill=255)
        f = font("Bold", 34 * s)
        d.text((34 * s, 52 * s), "CARVELLO", font=f, fill=255, anchor="lm")
        f2 = font("Medium", 10.5 * s)
        x = 35 * s
        for ch in "BRINDLE AUDIO":
            d.text((x, 83 * s), ch, font=f2, fill=255, anchor="ls")
            x += f2.getlength(ch) + 3.2 * s
        # bracket around the CHARACTER caption
        y = 587 * s
        for xa, xb, xe in ((300, 498, 300), (702, 900, 900)):
            d.line([(xa * s, y), (xb * s, y)], fill=255, width=int(1.4 * s))
            d.line([(xe * s, y), (xe * s, 598 * s)], fill=255, width=int(1.4 * s))
    return ss_mask(W, H, draw, ss=2)


def check_ink_clear(ink):
    """Printed marks must stay out of every rectangle where code draws text or a key sits."""
    rects = list(L.TEXT_RECTS.items()) + [(k, v[0]) for k, v in L.KEYS.items()]
    for name, (x, y, w, h) in rects:
        sub = ink[int(px(y)):int(px(y + h)), int(px(x)):int(px(x + w))]
        assert sub.size == 0 or sub.max() < 0.02, "silk-screen overlaps " + name


def render(vintage):
    rng = np.random.default_rng(20 + int(vintage))
    X, Y = grid(W, H)
    Z = np.zeros((H, W), F32)          # relief in pixels
    dark = np.ones((H, W), F32)        # albedo factor of recesses
    glass = np.zeros((H, W), F32)      # coverage of display glass
    sheen_g = np.zeros((H, W), F32)    # reflections on the display glass

    # plate edge chamfer
    d_edge = sdf_rrect(X, Y, 0, 0, W, H, 10)
    Z += -3.0 * smoothstep(-8, 0, d_edge)

    # grooves separating header, controls and the status strip
    for gy in (106, 694):
        band = np.clip(1 - np.abs(Y - px(gy)) / 2.2, 0, 1) * (X > px(16)) * (X < px(1184))
        Z -= 1.8 * band

    # key wells
    for name, (part, _legend, _latching) in L.KEYS.items():
        b = key_body(part)
        sl = window(part, 4)
        r = key_radius(part) + WELL_GAP
        d = sdf_rrect(X[sl], Y[sl], px(b[0] - WELL_GAP), px(b[1] - WELL_GAP), px(b[2] + WELL_GAP),
                      px(b[3] + WELL_GAP + 1.0), px(r))
        inside = cover(d, 1.5)
        Z[sl] -= 5.0 * smoothstep(2.0, -3.0, d)
        dark[sl] *= 1 - 0.72 * inside
        # a thin raised lip around the well
        Z[sl] += 1.2 * np.exp(-((d - 3.0) / 2.0) ** 2)

    # display windows: bezel, recess, glass
    for rect in L.DISPLAYS:
        x, y, w, h = rect
        mx = 1.6 if rect == L.TEXT_RECTS["presetName"] else 4.0
        sl = window(rect, 6)
        d_out = sdf_rrect(X[sl], Y[sl], px(x - mx), px(y - 4), px(x + w + mx), px(y + h + 4), 10)
        d_in = sdf_rrect(X[sl], Y[sl], px(x), px(y), px(x + w), px(y + h), 6)
        Z[sl] += 1.0 * np.exp(-((d_out - 2) / 2.5) ** 2)
        Z[sl] -= 6.0 * smoothstep(0, -px(min(mx, 3.0)), d_out)
        dark[sl] *= 1 - 0.55 * cover(d_out, 1.5)
        glass[sl] = np.maximum(glass[sl], cover(d_in, 1.2))
        # glass reflections: a broad diagonal sheen and a hairline where the top lip meets the glass
        u = (X[sl] - px(x)) / px(w) - 0.55 * (Y[sl] - px(y)) / px(w)
        sheen_g[sl] += 0.016 * np.exp(-((u - 0.28) / 0.09) ** 2) + 0.008 * np.exp(-((u - 0.42) / 0.03) ** 2)
        sheen_g[sl] += 0.035 * np.exp(-((Y[sl] - px(y) - 5.0) / 1.2) ** 2) * cover(d_in, 1.2)

    # knob lamp tracks and cap collars
    for cx in L.KNOB_CENTRE_X:
        cy = L.CAP_CENTRE[1]
        sl = (slice(int(px(cy - 125)), int(px(cy + 125))), slice(int(px(cx - 125)), int(px(cx + 125))))
        dx, dy = X[sl] - px(cx), Y[sl] - px(cy)
        r = np.hypot(dx, dy)
        ang = np.degrees(np.arctan2(dx, -dy))
        mid, half = px(sum(RING_R) / 2), px((RING_R[1] - RING_R[0]) / 2)
        # distance to the track: radial inside the sweep, squared-off ends beyond it
        d_rad = np.abs(r - mid) - half
        over = np.radians(np.clip(np.abs(ang) - 137.0, 0, None)) * r
        d = np.where(over > 0, np.hypot(np.maximum(d_rad, 0), over), d_rad)
        track = cover(d, 1.5)
        Z[sl] -= 4.0 * smoothstep(2, -4, d)
        Z[sl] += 0.8 * np.exp(-((d - 3) / 2.5) ** 2)
        dark[sl] *= 1 - 0.7 * track
        collar = np.exp(-((r - px(73)) / 3.0) ** 2)
        Z[sl] -= 1.5 * collar
        dark[sl] *= 1 - 0.35 * cover(r - px(70), 3.0)

    # size lamp slots
    for bx, by, bw, bh in L.SIZE_LED_BARS:
        sl = window((bx, by, bw, bh), 4)
        d = sdf_rrect(X[sl], Y[sl], px(bx - 1), px(by - 1), px(bx + bw + 1), px(by + bh + 1), 3)
        Z[sl] -= 3.0 * smoothstep(1, -2, d)
        dark[sl] *= 1 - 0.6 * cover(d, 1.2)

    # screws
    screws = [(16, 16), (1184, 16), (16, 784), (1184, 784)]
    screw_cov = np.zeros((H, W), F32)
    for sx, sy in screws:
        sl = (slice(int(px(sy - 12)), int(px(sy + 12))), slice(int(px(sx - 12)), int(px(sx + 12))))
        dx, dy = X[sl] - px(sx), Y[sl] - px(sy)
        r = np.hypot(dx, dy)
        head = cover(r - px(6.5), 1.2)
        Z[sl] -= 2.0 * smoothstep(px(8.5), px(6.8), r) * (1 - head)
        dome = 4.5 * np.sqrt(np.clip(1 - (r / px(6.5)) ** 2, 0, 1))
        if vintage:
            ang = 0.7 + (sx * 7 + sy * 3) % 10 * 0.25
            u = dx * math.cos(ang) + dy * math.sin(ang)
            slot = cover(np.abs(u) - px(0.9), 1.0) * cover(r - px(5.6), 1.0)
        else:
            ax, ay = np.abs(dx), np.abs(dy)
            slot = cover(np.maximum(ax * 0.866 + ay * 0.5, ay) - px(2.1), 1.0)
        Z[sl] += head * (dome - 3.5 * slot)
        screw_cov[sl] = np.maximum(screw_cov[sl], head)
        dark[sl] *= 1 - 0.5 * slot * head

    # base metal
    brush = 0.035 * streaks((H, W), rng, along=140, across=0.55) + 0.02 * streaks((H, W), rng, along=600, across=4)
    base = rgb("#1d1d1c") if not vintage else rgb("#2a251e")
    grain = blur(rng.standard_normal((H, W)).astype(F32), 0.5)
    lum = 1 + brush + 0.05 * grain
    if vintage:
        pat = fbm((H, W), 260, rng, octaves=5)
        lum *= 1 + 0.16 * pat
        stain = smoothstep(0.25, 0.8, fbm((H, W), 120, rng, octaves=4))
        lum *= 1 - 0.22 * stain
    # photographic falloff: soft light from the upper left, darker corners
    nx, ny = X / W - 0.5, Y / H - 0.5
    lum *= 1 + 0.10 * (-(nx * 0.8 + ny * 0.6))
    lum *= 1 - 0.30 * np.clip(np.hypot(nx * 1.05, ny * 1.2) - 0.18, 0, None) ** 1.6 * 2.2
    # the softbox's anisotropic reflection: brushing spreads it into a broad vertical band in
    # which the brush lines show most
    band = np.exp(-((nx + 0.16 + 0.12 * ny) / 0.2) ** 2) * (0.10 if not vintage else 0.07)
    lum *= 1 + band * (1 + 4.0 * brush)

    Zs = blur(Z, 0.8)
    diff, gloss = relief(Zs, shine=24.0)
    col = base[None, None, :] * (lum * dark * (0.35 + 0.65 * diff))[..., None]
    sheen = rgb("#9a9a98") if not vintage else rgb("#b8a688")
    col += sheen[None, None, :] * (0.35 * gloss * dark)[..., None]

    # screw heads are bare metal
    scr = rgb("#6a6a6c") if not vintage else rgb("#8a7a5e")
    scol = scr[None, None, :] * (0.3 + 0.75 * diff)[..., None] + 0.5 * gloss[..., None]
    col = col * (1 - screw_cov[..., None]) + scol * screw_cov[..., None]

    # silk-screen ink
    ink = ink_layer()
    check_ink_clear(ink)
    if vintage:
        wear = fbm((H, W), 14, rng, octaves=3)
        ink = ink * np.clip(1.5 + 2.4 * wear, 0.15, 1) * 0.92
        ink_col = rgb("#d8c894")
    else:
        ink_col = rgb("#cbcbc4")
    col = col * (1 - ink[..., None]) + (ink_col[None, None, :] * (0.85 + 0.15 * diff)[..., None]) * ink[..., None]

    # display glass: deep black, a faint diagonal reflection and an inner shadow under the top lip
    gcol = rgb("#06070a") if not vintage else rgb("#0d0c0a")
    refl = np.clip(0.5 - (X * 0.35 + Y) / H, 0, 1)
    gl = gcol[None, None, :] * np.ones((H, W, 1), F32)
    gl += (0.010 * refl + sheen_g)[..., None]
    if vintage:
        fog = 0.028 + 0.02 * fbm((H, W), 60, rng, octaves=3)
        gl += np.array([1.0, 0.95, 0.82], F32)[None, None, :] * fog[..., None]
    lip = blur(1 - glass, 5.0) * glass
    gl *= (1 - 0.6 * lip)[..., None]
    col = col * (1 - glass[..., None]) + gl * glass[..., None]

    if vintage:
        # fine, mostly straight scratches: bright where they cut the oxide, a few deeper dark ones
        sc = scratch_mask((H, W), rng, 900, 60, width=1, alpha=(0.05, 0.35), bend_sd=0.08)
        sc = np.clip(sc + scratch_mask((H, W), rng, 120, 220, width=1, alpha=(0.05, 0.25), bend_sd=0.05), 0, 1)
        col += rgb("#4a4236")[None, None, :] * sc[..., None]
        deep = scratch_mask((H, W), rng, 40, 90, width=1.5, alpha=(0.2, 0.5), bend_sd=0.15)
        col *= (1 - 0.5 * deep)[..., None]
        # edge wear: bare metal where the recess lips and the plate edge catch hands
        gy_, gx_ = np.gradient(Zs)
        lips = smoothstep(0.4, 1.6, blur(np.hypot(gx_, gy_), 1.5))
        worn = lips * smoothstep(0.1, 0.8, fbm((H, W), 50, rng, octaves=4)) * 0.6
        worn = blur(worn, 1.2)
        col = col * (1 - worn[..., None]) + (rgb("#7a6c56") * (0.6 + 0.4 * diff[..., None])) * worn[..., None]
        # greasy haze where hands rest, and darker oxidised corners
        haze = smoothstep(0.1, 0.9, fbm((H, W), 300, rng, octaves=3))
        col += rgb("#2a261e")[None, None, :] * (0.25 * haze)[..., None]
        corner = np.clip(np.hypot(nx, ny) * 1.6 - 0.55, 0, 1)
        col *= (1 - 0.25 * corner)[..., None]
        # grime in the recesses
        grime = np.clip(-Zs / 5.0, 0, 1) * (1 - glass)
        col *= (1 - 0.25 * grime)[..., None]
        col *= np.array([1.03, 1.0, 0.93], F32)[None, None, :]

    # calibrate: the picture's median colour equals the plate colour of the layout
    target = rgb("#1a1a19") if not vintage else rgb("#221f1a")
    med = np.median(col.reshape(-1, 3)[::7], axis=0)
    col *= (target / np.maximum(med, 1e-4))[None, None, :]
    return col
