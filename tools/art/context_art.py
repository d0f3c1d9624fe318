"""Panel library pictures: the panel background and the button faces (nine-sliced by code)."""
import numpy as np

import layout as L
from common import F32, blur, cover, grid, rgb, sdf_rrect, smoothstep

ACCENT = rgb("#fffc08")


def panel():
    w, h = L.CONTEXT["context"]
    X, Y = grid(w, h)
    d = sdf_rrect(X, Y, 1, 1, w - 1, h - 1, 20)
    body = cover(d, 1.0)
    top = rgb("#0d141e")
    bottom = rgb("#070b12")
    t = (Y / h)[..., None]
    col = top[None, None, :] * (1 - t) + bottom[None, None, :] * t
    # glass: one soft diagonal reflection and a lit bevel line inside the rim
    refl = smoothstep(0.0, 1.0, 1 - np.abs((X * 0.6 + Y) / h - 0.35) / 0.3) * 0.012
    col += refl[..., None]
    rim = np.exp(-((d + 2.0) / 0.9) ** 2)
    col += (rgb("#3a4350") * 0.9)[None, None, :] * rim[..., None]
    inner = np.exp(-((d + 5.0) / 1.0) ** 2) * smoothstep(h * 0.5, 0, Y)
    col += (ACCENT * 0.05)[None, None, :] * inner[..., None]
    return col.astype(F32), body


def button(down):
    w, h = L.CONTEXT["context_button_up"]
    X, Y = grid(w, h)
    d = sdf_rrect(X, Y, 2, 2, w - 2, h - 2, 18)
    body = cover(d, 1.0)
    t = (Y / h)[..., None]
    if down:
        col = rgb("#0a1018")[None, None, :] * (1 - t) + rgb("#111a24")[None, None, :] * t
        shade = blur((d > -2).astype(F32), 5.0) * smoothstep(h * 0.6, 0, Y)
        col *= (1 - 0.5 * shade)[..., None]
        edge = rgb("#6c6a1c")
    else:
        col = rgb("#18222e")[None, None, :] * (1 - t) + rgb("#0d141c")[None, None, :] * t
        col += (0.04 * np.exp(-((d + 3.0) / 1.2) ** 2) * smoothstep(h * 0.5, 0, Y))[..., None]
        edge = rgb("#4a4c36")
    rim = np.exp(-((d + 1.2) / 0.9) ** 2)
    col = col + edge[None, None, :] * rim[..., None]
    return col.astype(F32), body
