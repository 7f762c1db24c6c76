"""Reads a hard-copy file with independent readers and writes the picture it
holds as a PNG file: Pillow for BMP, PCX and PNG; xml.etree for SVG (the
embedded image of its <image> element, checked against the document's size);
ezdxf for DXF (its SOLID entities painted in their true colours, y upwards,
and its 3DFACE entities filled as polygons in the file's order).

usage: hardcopy_read.py pil|svg|dxf FILE OUT.png
Prints the reader's description of the file (format and mode, or counts).

usage: hardcopy_read.py svg-list|dxf-list FILE
Prints the vector entities of an SVG (xml.etree) or DXF (ezdxf) file, one
a line, in the file's order and its own coordinates:
  polyline|polygon COLOUR WIDTH x,y x,y ...   (SVG strokes; DXF POLYLINE)
  fill COLOUR x,y x,y ...                     (SVG filled polygon)
  line COLOUR x,y x,y                         (DXF LINE)
  solid COLOUR x,y x,y x,y x,y                (DXF SOLID)
  3dface COLOUR x,y x,y x,y x,y               (DXF 3DFACE, its z left out)
  text COLOUR x,y SIZE ANGLE|the text         (SIZE: font size or height)
  image x,y WIDTH HEIGHT                      (SVG, its PNG decoded)
COLOUR is six hex digits; numbers as the file has them, rounded to 0.01."""
import base64
import io
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw


def read_pil(path):
    img = Image.open(path)
    print(img.format, img.mode, img.size[0], img.size[1])
    return img.convert("RGB")


def read_svg(path):
    root = ET.parse(path).getroot()
    ns = {"svg": "http://www.w3.org/2000/svg"}
    w, h = int(root.get("width")), int(root.get("height"))
    images = root.findall("svg:image", ns)
    assert len(images) == 1, "one image element"
    href = images[0].get("{http://www.w3.org/1999/xlink}href")
    prefix = "data:image/png;base64,"
    assert href.startswith(prefix), href[:40]
    img = Image.open(io.BytesIO(base64.b64decode(href[len(prefix):])))
    assert img.size == (w, h), (img.size, w, h)
    assert int(images[0].get("width")) == w and int(images[0].get("height")) == h
    print("SVG", w, h)
    return img.convert("RGB")


def read_dxf(path):
    import ezdxf

    doc = ezdxf.readfile(path)
    ext = doc.header.get("$EXTMAX")
    w, h = int(round(ext[0])), int(round(ext[1]))
    img = Image.new("RGB", (w, h), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    solids = 0
    for e in doc.modelspace():
        if e.dxftype() == "3DFACE":
            corners = [e.dxf.get(v) for v in ("vtx0", "vtx1", "vtx2", "vtx3")]
            draw.polygon([(c[0], h - c[1]) for c in corners], fill=e.rgb)
            continue
        if e.dxftype() != "SOLID":
            continue
        solids += 1
        xs = [e.dxf.get(v)[0] for v in ("vtx0", "vtx1", "vtx2", "vtx3")]
        ys = [e.dxf.get(v)[1] for v in ("vtx0", "vtx1", "vtx2", "vtx3")]
        x0, x1 = int(round(min(xs))), int(round(max(xs)))
        y0, y1 = int(round(min(ys))), int(round(max(ys)))
        # Pixel rows counted from the top; the rectangle's last pixel is one
        # less than its far edge.
        draw.rectangle([x0, h - y1, x1 - 1, h - y0 - 1], fill=e.rgb)
    print("DXF", w, h, solids)
    return img


def num(v):
    return "%g" % (round(float(v), 2) + 0.0)


def pts(pairs):
    return " ".join(num(p[0]) + "," + num(p[1]) for p in pairs)


def list_svg(path):
    root = ET.parse(path).getroot()
    svg = "{http://www.w3.org/2000/svg}"
    for e in root:
        tag = e.tag[len(svg):] if e.tag.startswith(svg) else e.tag
        if tag in ("polyline", "polygon"):
            pairs = [p.split(",") for p in e.get("points").split()]
            if e.get("fill", "black") == "none":
                print(tag, e.get("stroke")[1:], e.get("stroke-width"), pts(pairs))
            else:
                print("fill", e.get("fill")[1:], pts(pairs))
        elif tag == "text":
            rot = e.get("transform", "rotate(0)")
            angle = -float(rot[rot.index("(") + 1:].split()[0].rstrip(")"))
            print("text", e.get("fill")[1:], num(e.get("x")) + "," + num(e.get("y")), num(e.get("font-size")),
                  num(angle) + "|" + (e.text or ""))
        elif tag == "image":
            href = e.get("{http://www.w3.org/1999/xlink}href")
            img = Image.open(io.BytesIO(base64.b64decode(href[len("data:image/png;base64,"):])))
            assert img.size == (int(e.get("width")), int(e.get("height")))
            print("image", num(e.get("x")) + "," + num(e.get("y")), img.size[0], img.size[1])


def list_dxf(path):
    import ezdxf

    doc = ezdxf.readfile(path)
    for e in doc.modelspace():
        t = e.dxftype()
        colour = "%06x" % ((e.rgb[0] << 16) | (e.rgb[1] << 8) | e.rgb[2]) if e.rgb else "000000"
        if t == "LINE":
            print("line", colour, pts([e.dxf.start, e.dxf.end]))
        elif t == "POLYLINE":
            kind = "polygon" if e.is_closed else "polyline"
            width = e.dxf.get("default_start_width", 0) or 1
            print(kind, colour, num(width), pts([v.dxf.location for v in e.vertices]))
        elif t == "SOLID":
            print("solid", colour, pts([e.dxf.get(v) for v in ("vtx0", "vtx1", "vtx2", "vtx3")]))
        elif t == "3DFACE":
            print("3dface", colour, pts([e.dxf.get(v) for v in ("vtx0", "vtx1", "vtx2", "vtx3")]))
        elif t == "TEXT":
            print("text", colour, pts([e.dxf.insert]), num(e.dxf.height), num(e.dxf.rotation) + "|" + e.dxf.text)


def main():
    if sys.argv[1] in ("svg-list", "dxf-list"):
        {"svg-list": list_svg, "dxf-list": list_dxf}[sys.argv[1]](sys.argv[2])
        return
    kind, path, out = sys.argv[1:4]
    img = {"pil": read_pil, "svg": read_svg, "dxf": read_dxf}[kind](path)
    img.save(out, "PNG")


if __name__ == "__main__":
    main()
