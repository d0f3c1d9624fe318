#!/usr/bin/env python3
"""WAV helpers for tools/windows-checks.sh.

  wav.py tone FILE      writes a 3-second 44.1 kHz mono 24-bit test input (tones and a decaying
                        noise burst, a fixed seed)
  wav.py diff A B       prints the largest sample difference of two WAVs of one layout, and how
                        many samples differ; exits 1 when the layouts differ or a sample differs
                        by more than 1e-6
"""
import math
import random
import struct
import sys


def write_tone(path):
    rate, seconds = 44100, 3.0
    rng = random.Random(31)
    frames = bytearray()
    for n in range(int(rate * seconds)):
        t = n / rate
        x = 0.45 * math.sin(2 * math.pi * 110 * t) + 0.2 * math.sin(2 * math.pi * 2500 * t)
        if 1.0 <= t < 1.5:
            x += 0.3 * rng.uniform(-1, 1) * math.exp(-(t - 1.0) * 8)
        v = max(-(1 << 23), min((1 << 23) - 1, int(round(x * (1 << 23)))))
        frames += struct.pack("<i", v)[:3]
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(frames), b"WAVE", b"fmt ", 16, 1, 1, rate,
                         rate * 3, 3, 24, b"data", len(frames))
    with open(path, "wb") as f:
        f.write(header + frames)


def read_samples(path):
    """(format tag, bits, channels, samples as floats)."""
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", path
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        chunk = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", chunk[:16])
        elif tag == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    tag, channels, _, _, _, bits = fmt
    if tag == 0xFFFE:  # extensible: the real tag starts the sub-format
        tag = struct.unpack("<H", data[data.index(b"fmt ") + 8 + 24:][:2])[0]
    if tag == 3 and bits == 32:
        samples = struct.unpack("<%df" % (len(body) // 4), body)
    elif tag == 1 and bits == 24:
        samples = [int.from_bytes(body[i:i + 3], "little", signed=True) / float(1 << 23) for i in range(0, len(body), 3)]
    elif tag == 1 and bits == 16:
        samples = [v / 32768.0 for v in struct.unpack("<%dh" % (len(body) // 2), body)]
    else:
        raise SystemExit("unsupported WAV format %d/%d bits in %s" % (tag, bits, path))
    return tag, bits, channels, samples


def diff(a, b):
    fa, fb = read_samples(a), read_samples(b)
    if fa[:3] != fb[:3] or len(fa[3]) != len(fb[3]):
        print("layouts differ: %s %d samples, %s %d samples" % (fa[:3], len(fa[3]), fb[:3], len(fb[3])))
        return 1
    worst = max((abs(x - y) for x, y in zip(fa[3], fb[3])), default=0.0)
    differing = sum(1 for x, y in zip(fa[3], fb[3]) if x != y)
    print("%.3g (%d of %d samples differ)" % (worst, differing, len(fa[3])))
    return 0 if worst <= 1e-6 else 1


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "tone":
        write_tone(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "diff":
        sys.exit(diff(sys.argv[2], sys.argv[3]))
    else:
        raise SystemExit(__doc__)
