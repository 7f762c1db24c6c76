"""Reads a hard-copy file with independent readers and writes the picture it
holds as a PNG file: Pillow for BMP, PCX and PNG; xml.etree for SVG (the
embedded image of its <image> element, checked against the document's size);
ezdxf for DXF (its SOLID entities painted in their true colours, y upwards).

usage: hardcopy_read.py pil|svg|dxf FILE OUT.png
Prints the reader's description of the file (format and mode, or counts)."""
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


def main():
    kind, path, out = sys.argv[1:4]
    img = {"pil": read_pil, "svg": read_svg, "dxf": read_dxf}[kind](path)
    img.save(out, "PNG")


if __name__ == "__main__":
    main()
