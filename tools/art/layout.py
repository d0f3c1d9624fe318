"""Surface rectangles (x, y, w, h in surface units) and picture sizes of the face.

Every picture is made at twice the size of the rectangle it is drawn into.
"""

PLATE_RGB = (0x1A, 0x1A, 0x19)
LEGEND_RGB = (0xFC, 0xFB, 0x84)

KNOB_CENTRE_X = (177, 459, 741, 1023)
KNOB_SHIFTS = tuple(cx - 177 for cx in KNOB_CENTRE_X)
CAP_CENTRE = (177.0, 374.0)

KNOB_AREA = (65, 262, 224, 224)
CAP = (105, 302, 144, 144)
POINTER = (173, 306, 8, 136)
RING = (63, 260, 228, 196)

# Text that code draws over the plate: nothing baked into the art may collide with these.
TEXT_RECTS = {
    "presetName": (354, 32, 260, 50),
    "presetPrev": (306, 32, 44, 50),
    "presetNext": (618, 32, 44, 50),
    "save": (684, 26, 76, 62),
    "load": (768, 26, 76, 62),
    "menu": (852, 26, 76, 62),
    "hint": (280, 716, 720, 54),
    "version": (1080, 731, 84, 24),
    "autogain": (330, 134, 260, 62),
    "bypass": (610, 134, 260, 62),
    "labelDrive": (47, 227, 260, 22),
    "labelWarmth": (329, 227, 260, 22),
    "labelWow": (611, 227, 260, 22),
    "labelOutput": (893, 227, 260, 22),
    "valueDrive": (87, 502, 180, 46),
    "valueWarmth": (369, 502, 180, 46),
    "valueWow": (651, 502, 180, 46),
    "valueOutput": (933, 502, 180, 46),
    "labelCharacter": (510, 576, 180, 22),
    "modern": (288, 610, 308, 56),
    "vintage": (604, 610, 308, 56),
}
for _k in range(4):
    TEXT_RECTS["size%d" % _k] = (944 + 56 * _k, 30, 52, 40)
    TEXT_RECTS["sizeLed%d" % _k] = (956 + 56 * _k, 76, 28, 3)

# Display windows (black glass) behind text drawn in the display colour.
DISPLAYS = [TEXT_RECTS["presetName"], TEXT_RECTS["hint"]] + [
    TEXT_RECTS[n] for n in ("valueDrive", "valueWarmth", "valueWow", "valueOutput")]

SIZE_PERCENTS = (75, 100, 125, 150)
SIZE_KEY_PARTS = ((940, 28, 58, 47), (998, 26, 56, 49), (1054, 26, 56, 49), (1110, 26, 64, 49))
SIZE_LAMP_PARTS = ((923, 28, 101, 90), (967, 29, 116, 87), (1026, 28, 116, 86), (1082, 28, 118, 87))
SIZE_LAMP_DOWN_PARTS = ((923, 28, 101, 90), (967, 28, 116, 88), (1026, 28, 116, 86), (1082, 28, 118, 87))
SIZE_LED_BARS = tuple((956 + 56 * k, 76, 28, 3) for k in range(4))

# name -> (part rectangle, legend rectangle or None, latching)
KEYS = {
    "prev": ((290, 16, 62, 82), TEXT_RECTS["presetPrev"], False),
    "next": ((616, 16, 62, 82), TEXT_RECTS["presetNext"], False),
    "save": ((682, 23, 82, 70), TEXT_RECTS["save"], False),
    "load": ((766, 23, 82, 71), TEXT_RECTS["load"], False),
    "menu": ((850, 22, 86, 72), TEXT_RECTS["menu"], False),
    "autogain": ((328, 131, 271, 71), TEXT_RECTS["autogain"], True),
    "bypass": ((608, 132, 278, 70), TEXT_RECTS["bypass"], True),
    "modern": ((286, 604, 314, 70), TEXT_RECTS["modern"], True),
    "vintage": ((600, 604, 328, 70), TEXT_RECTS["vintage"], True),
}
for _k, _p in enumerate(SIZE_PERCENTS):
    KEYS["size%d" % _p] = (SIZE_KEY_PARTS[_k], TEXT_RECTS["size%d" % _k], True)

LED_AUTOGAIN = (288, 91, 145, 128)
LED_AUTOGAIN_DOWN = (288, 91, 148, 116)
# Centre of the AUTO GAIN lamp lens (on the key's left end), surface units.
AUTOGAIN_LENS = (352.0, 166.5)


def px(rect):
    """Pixel size of the picture drawn into rect."""
    return (int(round(rect[2] * 2)), int(round(rect[3] * 2)))


def pictures():
    """Every picture name of one finish with its pixel size."""
    out = {"plate": (2400, 1600), "knobcap": px(CAP), "knob_pointer": px(POINTER),
           "ring_on": px(RING), "ring_off": px(RING),
           "led_autogain": px(LED_AUTOGAIN), "led_autogain_down": px(LED_AUTOGAIN_DOWN)}
    for name, (part, _legend, latching) in KEYS.items():
        states = ("up", "down", "latched") if latching else ("up", "down")
        for s in states:
            out["key_%s_%s" % (name, s)] = px(part)
    for k, p in enumerate(SIZE_PERCENTS):
        out["led_size%d" % p] = px(SIZE_LAMP_PARTS[k])
        out["led_size%d_down" % p] = px(SIZE_LAMP_DOWN_PARTS[k])
    return out


CONTEXT = {"context": (800, 640), "context_button_up": (480, 112), "context_button_down": (480, 112)}
