"""Surface rectangles (x, y, w, h in surface units), colours and the picture catalogue of the
face, read from the editor's own tables in ui/CvTheme.h and ui/CvCatalogue.h, so that the art and
the code never keep two copies. Every picture is made at twice the size of its rectangle.

`/usr/bin/python3 tools/art/layout.py check` compares the committed pictures with the catalogue.
"""
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def _source(name):
    with open(os.path.join(ROOT, "ui", name), encoding="utf-8") as f:
        return f.read()


def _number(text):
    value = float(text.strip().rstrip("f"))
    return int(value) if value.is_integer() else value


def _numbers(text):
    return tuple(_number(v) for v in text.split(","))


def _rgb(argb):
    return tuple(int(argb[i:i + 2], 16) for i in (2, 4, 6))


_THEME = _source("CvTheme.h")
_CATALOGUE = _source("CvCatalogue.h")

RECTS = {name: _numbers(body) for name, body in re.findall(r"inline const Rect (\w+) \{ ([^}]*) \};", _THEME)}
_COLOURS = dict(re.findall(r"inline const juce::Colour (\w+) \{ 0x([0-9a-fA-F]{8})u \};", _THEME))
_ARRAYS = {name: _numbers(body) for name, body in
           re.findall(r"inline constexpr std::array<\w+, \d+> (\w+) \{ ([^}]*) \};", _THEME)}
_RECT_ARRAYS = {name: tuple(RECTS[n.strip()] for n in body.split(",")) for name, body in
                re.findall(r"inline const std::array<Rect, \d+> (\w+) \{ ([^}]*) \};", _THEME)}
_KEY_ROWS = re.findall(r'\{ "(\w+)", layout::(\w+), layout::(\w+), (true|false) \}', _CATALOGUE)
_PART_ROWS = re.findall(r'\{ "(\w+)", layout::(\w+) \}', _CATALOGUE)

PLATE_RGB = _rgb(_COLOURS["plate"])
LEGEND_RGB = _rgb(_COLOURS["legend"])

KNOB_CENTRE_X = _ARRAYS["knobCentreX"]
KNOB_SHIFTS = tuple(cx - KNOB_CENTRE_X[0] for cx in KNOB_CENTRE_X)

KNOB_AREA = RECTS["knobDrive"]
CAP = RECTS["partKnobcap"]
CAP_CENTRE = (CAP[0] + CAP[2] / 2.0, CAP[1] + CAP[3] / 2.0)
POINTER = RECTS["partKnobPointer"]
RING = RECTS["partRingOn"]

SIZE_PERCENTS = _ARRAYS["scalePercent"]
SIZE_KEY_PARTS = _RECT_ARRAYS["sizeKeyParts"]
SIZE_LAMP_PARTS = _RECT_ARRAYS["sizeLampParts"]
SIZE_LAMP_DOWN_PARTS = _RECT_ARRAYS["sizeLampDownParts"]
SIZE_LED_BARS = _RECT_ARRAYS["sizeLampBars"]

# Text that code draws over the plate: nothing baked into the art may collide with these.
TEXT_RECTS = {name: RECTS[name] for name in (
    "presetName", "presetPrev", "presetNext", "save", "load", "menu", "hint", "version", "autogain",
    "bypass", "labelDrive", "labelWarmth", "labelWow", "labelOutput", "valueDrive", "valueWarmth",
    "valueWow", "valueOutput", "labelCharacter", "modern", "vintage")}
for _k, _legend in enumerate(_RECT_ARRAYS["sizeKeyLegends"]):
    TEXT_RECTS["size%d" % _k] = _legend
    TEXT_RECTS["sizeLed%d" % _k] = SIZE_LED_BARS[_k]

# Display windows (black glass) behind text drawn in the display colour.
DISPLAYS = [TEXT_RECTS["presetName"], TEXT_RECTS["hint"]] + [
    TEXT_RECTS[n] for n in ("valueDrive", "valueWarmth", "valueWow", "valueOutput")]

# name -> (part rectangle, legend rectangle, latching)
KEYS = {name: (RECTS[part], RECTS[legend], latching == "true") for name, part, legend, latching in _KEY_ROWS}

LED_AUTOGAIN = RECTS["partLedAutogain"]
LED_AUTOGAIN_DOWN = RECTS["partLedAutogainDown"]
# Centre of the AUTO GAIN lamp lens (on the key's left end), surface units: a fact of the art alone.
AUTOGAIN_LENS = (352.0, 166.5)


def px(rect):
    """Pixel size of the picture drawn into rect."""
    return (int(round(rect[2] * 2)), int(round(rect[3] * 2)))


def pictures():
    """Every picture name of one finish with its pixel size."""
    out = {name: px(RECTS[rect]) for name, rect in _PART_ROWS}
    for name, (part, _legend, latching) in KEYS.items():
        for s in ("up", "down", "latched") if latching else ("up", "down"):
            out["key_%s_%s" % (name, s)] = px(part)
    return out


CONTEXT = {"context": (800, 640), "context_button_up": (480, 112), "context_button_down": (480, 112)}


def _png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    return struct.unpack(">II", head[16:24])


def check():
    """Every catalogued picture of both finishes exists at its size, and no face picture is extra.
    Returns the list of problems."""
    problems = []
    if len(KEYS) != 13 or len(_PART_ROWS) != 15:
        problems.append("read %d keys and %d parts from ui/CvCatalogue.h" % (len(KEYS), len(_PART_ROWS)))
    res = os.path.join(ROOT, "resources")
    expected = set()
    for prefix in ("", "vintage_"):
        for name, size in pictures().items():
            file = prefix + name + ".png"
            expected.add(file)
            path = os.path.join(res, file)
            if not os.path.exists(path):
                problems.append("missing " + file)
            elif _png_size(path) != size:
                problems.append("%s is %dx%d, the catalogue says %dx%d" % ((file,) + _png_size(path) + size))
    for file in sorted(os.listdir(res)):
        if file.endswith(".png") and file not in expected:
            problems.append("not in the catalogue: " + file)
    return problems


if __name__ == "__main__":
    if sys.argv[1:] != ["check"]:
        sys.exit("usage: layout.py check")
    found = check()
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
