"""Regenerates every face picture in both finishes and the panel pictures.

usage: /usr/bin/python3 tools/art/build.py [only=plate,keys,rings,pointer,lamps,knobcap,context]
       [finish=modern|vintage|both] [samples=64]
"""
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import context_art  # noqa: E402
import layout as L  # noqa: E402
import parts  # noqa: E402
import plate  # noqa: E402
from common import ROOT, save_png, to_image  # noqa: E402

RES = os.path.join(ROOT, "resources")


def out(name, vintage):
    return os.path.join(RES, ("vintage_" if vintage else "") + name + ".png")


def write(name, vintage, rgb_alpha):
    col, a = rgb_alpha
    img = to_image(col, a)
    want = L.pictures()[name]
    assert img.size == want, (name, img.size, want)
    save_png(img, out(name, vintage))


def knobcap(vintage, samples):
    """Blender (Cycles, CPU) render of the cap, re-encoded without metadata."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "cap.png")
        cmd = ["nice", "-n", "19", "blender", "-b", "--factory-startup", "-P", os.path.join(HERE, "bl_knob.py"), "--",
               "finish=" + ("vintage" if vintage else "modern"), "out=" + raw, "samples=%d" % samples]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        img = Image.open(raw).convert("RGBA")
        img.load()
    assert img.size == L.pictures()["knobcap"]
    save_png(img, out("knobcap", vintage))


def main(argv):
    args = dict(a.split("=", 1) for a in argv)
    only = set(args.get("only", "plate,keys,rings,pointer,lamps,knobcap,context").split(","))
    finish = args.get("finish", "both")
    samples = int(args.get("samples", "64"))
    finishes = [f == "vintage" for f in (("modern", "vintage") if finish == "both" else (finish,))]
    for v in finishes:
        t0 = time.time()
        if "plate" in only:
            write("plate", v, (plate.render(v), None))
            print("plate", "vintage" if v else "modern", "%.1f s" % (time.time() - t0), flush=True)
        t1 = time.time()
        if "keys" in only:
            for name, (_part, _legend, latching) in L.KEYS.items():
                for state in (("up", "down", "latched") if latching else ("up", "down")):
                    write("key_%s_%s" % (name, state), v, parts.key(name, state, v))
        if "rings" in only:
            write("ring_on", v, parts.ring(True, v))
            write("ring_off", v, parts.ring(False, v))
        if "pointer" in only:
            write("knob_pointer", v, parts.pointer(v))
        if "lamps" in only:
            write("led_autogain", v, parts.led_autogain(False, v))
            write("led_autogain_down", v, parts.led_autogain(True, v))
            for k, p in enumerate(L.SIZE_PERCENTS):
                write("led_size%d" % p, v, parts.led_size(k, False, v))
                write("led_size%d_down" % p, v, parts.led_size(k, True, v))
        print("parts", "%.1f s" % (time.time() - t1), flush=True)
        if "knobcap" in only:
            t2 = time.time()
            knobcap(v, samples)
            print("knobcap", "%.1f s" % (time.time() - t2), flush=True)
    if "context" in only:
        cdir = os.path.join(RES, "context")
        for name, fn in (("context", context_art.panel), ("context_button_up", lambda: context_art.button(False)),
                         ("context_button_down", lambda: context_art.button(True))):
            col, a = fn()
            img = to_image(col, a)
            assert img.size == L.CONTEXT[name]
            save_png(img, os.path.join(cdir, name + ".png"))


if __name__ == "__main__":
    main(sys.argv[1:])
