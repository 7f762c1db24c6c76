"""Decodes a binary Computer Graphics Metafile (ISO 8632-3, the default
precisions: 16-bit integers and VDC, 8-bit direct colours) and lists its
elements, one a line, in the file's order:
  NAME param ...
Strings are quoted, points (x,y), colours as six hex digits. A cell array is
listed by its corners, size, precision and mode; with OUT.png given, the
cells of the first cell array are written there as a picture (first row at
the top).

usage: cgm_elements.py FILE [OUT.png]"""
import struct
import sys

NAMES = {
    (0, 1): "BEGIN_METAFILE", (0, 2): "END_METAFILE", (0, 3): "BEGIN_PICTURE", (0, 4): "BEGIN_PICTURE_BODY",
    (0, 5): "END_PICTURE", (1, 1): "METAFILE_VERSION", (1, 2): "METAFILE_DESCRIPTION",
    (1, 11): "METAFILE_ELEMENT_LIST", (1, 13): "FONT_LIST", (2, 2): "COLOUR_SELECTION_MODE",
    (2, 3): "LINE_WIDTH_SPECIFICATION_MODE", (2, 6): "VDC_EXTENT", (4, 1): "POLYLINE", (4, 4): "TEXT",
    (4, 7): "POLYGON", (4, 9): "CELL_ARRAY", (5, 2): "LINE_TYPE", (5, 3): "LINE_WIDTH", (5, 4): "LINE_COLOUR",
    (5, 10): "TEXT_FONT_INDEX", (5, 14): "TEXT_COLOUR", (5, 15): "CHARACTER_HEIGHT",
    (5, 16): "CHARACTER_ORIENTATION", (5, 22): "INTERIOR_STYLE", (5, 23): "FILL_COLOUR",
}


def elements(data):
    at = 0
    while at + 2 <= len(data):
        (word,) = struct.unpack(">H", data[at:at + 2])
        at += 2
        cls, ident, length = word >> 12, (word >> 5) & 0x7F, word & 0x1F
        if length < 31:
            params = data[at:at + length]
            at += length + (length % 2)
        else:
            params = b""
            more = True
            while more:
                (head,) = struct.unpack(">H", data[at:at + 2])
                at += 2
                more, n = bool(head & 0x8000), head & 0x7FFF
                params += data[at:at + n]
                at += n
            at += len(params) % 2
        yield cls, ident, params


class Reader:
    def __init__(self, b):
        self.b, self.at = b, 0

    def int(self):
        (v,) = struct.unpack(">h", self.b[self.at:self.at + 2])
        self.at += 2
        return v

    def point(self):
        return "(%d,%d)" % (self.int(), self.int())

    def string(self):
        n = self.b[self.at]
        s = self.b[self.at + 1:self.at + 1 + n].decode("latin-1")
        self.at += 1 + n
        return '"' + s + '"'

    def colour(self):
        c = self.b[self.at:self.at + 3]
        self.at += 3
        return "%02x%02x%02x" % (c[0], c[1], c[2])

    def left(self):
        return len(self.b) - self.at


def describe(cls, ident, params, out_png, state):
    r = Reader(params)
    name = NAMES.get((cls, ident), "ELEMENT_%d_%d" % (cls, ident))
    if (cls, ident) in ((0, 1), (0, 3), (1, 2)):
        return [name, r.string()]
    if (cls, ident) == (1, 13):
        fonts = []
        while r.left() > 0:
            fonts.append(r.string())
        return [name] + fonts
    if (cls, ident) in ((1, 11),):
        n = r.int()
        return [name, str(n)] + ["%d,%d" % (r.int(), r.int()) for _ in range(n)]
    if (cls, ident) in ((1, 1), (2, 2), (2, 3), (5, 2), (5, 3), (5, 10), (5, 15), (5, 22)):
        return [name, str(r.int())]
    if (cls, ident) == (2, 6):
        return [name, r.point(), r.point()]
    if (cls, ident) == (5, 16):
        return [name] + [str(r.int()) for _ in range(4)]
    if (cls, ident) in ((5, 4), (5, 14), (5, 23)):
        return [name, r.colour()]
    if (cls, ident) in ((4, 1), (4, 7)):
        pts = []
        while r.left() >= 4:
            pts.append(r.point())
        return [name, str(len(pts))] + pts
    if (cls, ident) == (4, 4):
        p = r.point()
        final = r.int()
        return [name, p, "final" if final == 1 else "not-final", r.string()]
    if (cls, ident) == (4, 9):
        p, q, rr = r.point(), r.point(), r.point()
        nx, ny, prec, mode = r.int(), r.int(), r.int(), r.int()
        rows = []
        for _ in range(ny):
            row = params[r.at:r.at + 3 * nx]
            r.at += 3 * nx + (3 * nx) % 2
            rows.append(row)
        complete = all(len(row) == 3 * nx for row in rows) and r.left() == 0
        if out_png and not state.get("written"):
            from PIL import Image
            img = Image.frombytes("RGB", (nx, ny), b"".join(rows))
            img.save(out_png, "PNG")
            state["written"] = True
        return [name, p, q, rr, "%dx%d" % (nx, ny), "precision=%d" % prec,
                "packed" if mode == 1 else "mode=%d" % mode, "cells-complete" if complete else "cells-short"]
    if (cls, ident) in ((0, 2), (0, 4), (0, 5)):
        return [name]
    return [name, params.hex()]


def main():
    data = open(sys.argv[1], "rb").read()
    out_png = sys.argv[2] if len(sys.argv) > 2 else None
    state = {}
    for cls, ident, params in elements(data):
        print(" ".join(describe(cls, ident, params, out_png, state)))


main()
