"""What the chart tests share: SVG parsed as XML, rendered by rsvg-convert, and the PNG's pixels read."""
import struct
import subprocess
import tempfile
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"


def parse_svg(text):
    """The root element; raises ET.ParseError for text that is not XML."""
    root = ET.fromstring(text)
    if root.tag != SVG + "svg":
        raise ValueError("root element is %s, not svg" % root.tag)
    return root


def render(svg_text, rsvg):
    """The PNG that rsvg-convert makes of the SVG, as (width, height, rows of RGBA tuples)."""
    with tempfile.NamedTemporaryFile(suffix=".svg") as source:
        source.write(svg_text.encode("utf-8"))
        source.flush()
        png = subprocess.run([rsvg, "--format=png", source.name], capture_output=True, check=True).stdout
    return decode_png(png)


def decode_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    if depth != 8 or colour not in (2, 6):
        raise ValueError("PNG of depth %d, colour type %d" % (depth, colour))
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + channels]) + ((255,) if channels == 3 else ())
                     for i in range(0, stride, channels)])
        previous = line
    return width, height, rows


def ink_share(image, background=(255, 255, 255)):
    """The share of opaque pixels that differ from the background."""
    _, _, rows = image
    total = inked = 0
    for row in rows:
        for r, g, b, a in row:
            total += 1
            if a > 0 and max(abs(r - background[0]), abs(g - background[1]), abs(b - background[2])) > 24:
                inked += 1
    return inked / max(total, 1)


def has_colour(image, hex_colour, tolerance=30):
    want = tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    for row in image[2]:
        for r, g, b, a in row:
            if a > 200 and max(abs(r - want[0]), abs(g - want[1]), abs(b - want[2])) <= tolerance:
                return True
    return False


class Results:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAILED: " + what)

    def finish(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 0 if self.failed == 0 else 1
