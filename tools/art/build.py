"""Regenerates every face picture in both finishes and the panel pictures.

usage: /usr/bin/python3 tools/art/build.py [only=face,context] [finish=modern|vintage|both] [samples=24]
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import context_art  # noqa: E402
import cut  # noqa: E402
import layout as L  # noqa: E402
from common import ROOT, save_png, to_image  # noqa: E402

RES = os.path.join(ROOT, "resources")
SAMPLES = 24    # Cycles samples per pixel: no denoiser, so this sets the grain


def out(name, vintage):
    return os.path.join(RES, ("vintage_" if vintage else "") + name + ".png")


def write(name, vintage, rgb_alpha):
    col, a = rgb_alpha
    img = to_image(col, a)
    want = L.pictures()[name]
    assert img.size == want, (name, img.size, want)
    save_png(img, out(name, vintage))


def face(vintage, samples):
    """Renders the face scene of one finish (Blender Cycles on the CPU, at the lowest priority)
    and cuts every picture of the finish from it."""
    with tempfile.TemporaryDirectory() as tmp:
        cmd = ["nice", "-n", "19", "blender", "-b", "--factory-startup", "-P", os.path.join(HERE, "bl_face.py"), "--",
               "finish=" + ("vintage" if vintage else "modern"), "out=" + tmp, "samples=%d" % samples]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name, rgb_alpha in cut.pictures(tmp, vintage).items():
            write(name, vintage, rgb_alpha)


def main(argv):
    args = dict(a.split("=", 1) for a in argv)
    only = set(args.get("only", "face,context").split(","))
    finish = args.get("finish", "both")
    samples = int(args.get("samples", str(SAMPLES)))
    finishes = [f == "vintage" for f in (("modern", "vintage") if finish == "both" else (finish,))]
    for v in finishes:
        if "face" in only:
            t0 = time.time()
            face(v, samples)
            print("face", "vintage" if v else "modern", "%.0f s" % (time.time() - t0), flush=True)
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
