"""The faceplate's shape and print at the picture's size (2400 x 1600), for the face scene.

The plate carries everything that does not move: display windows behind the code-drawn text,
wells under the keys, lamp tracks under the knob rings, scale ticks, screws and wordmarks.
"""
import math

import numpy as np

import layout as L
from common import F32, cover, font, grid, sdf_rrect, smoothstep, ss_mask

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


def fields(vintage):
    """The plate's shape: relief (pixels), albedo factor of recesses, display glass coverage and
    screw-head coverage."""
    X, Y = grid(W, H)
    Z = np.zeros((H, W), F32)          # relief in pixels
    dark = np.ones((H, W), F32)        # albedo factor of recesses
    glass = np.zeros((H, W), F32)      # coverage of display glass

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
    return Z, dark, glass, screw_cov
