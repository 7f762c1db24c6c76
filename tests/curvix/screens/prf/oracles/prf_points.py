# Independent reading of a profile file written by the refinement program
# and of its reflection list (.hkl), for the round trips of Curvix's reader.
# Usage: prf_points.py file.prf file.hkl
# Prints "P x yobs ycalc background" for every point (single precision, as
# numpy reads the text), then "R phase h k l 2theta d" for every reflection of
# the .hkl file, with its d-spacing.
import sys

import numpy as np


def column_points(lines):
    npts = int(lines[1][3:10])
    head = next(i for i, l in enumerate(lines) if l.startswith((" 2Theta", " T.O.F.")))
    rows = np.loadtxt(lines[head + 1 : head + 1 + npts], delimiter="\t", usecols=(0, 1, 2, 4), dtype=np.float32)
    return rows


def classic_points(lines):
    thmin = np.float32(lines[2][8:16])
    step = np.float32(lines[2][16:24])
    nph = int(lines[3][0:3])
    npts = int(lines[3][3:10])
    at = 4 + (1 if nph <= 8 else 2)
    per = (npts + 7) // 8

    def block(start):
        values = []
        for l in lines[start : start + per]:
            values += [np.float32(l[8 * j : 8 * j + 7]) for j in range(len(l.rstrip()) // 8 + 1) if l[8 * j : 8 * j + 7].strip()]
        return np.array(values[:npts], dtype=np.float32)

    yobs = block(at)
    ycalc = block(at + per)
    x = np.array([thmin + np.float32(i) * step for i in range(npts)], dtype=np.float32)
    return np.column_stack([x, yobs, ycalc, np.zeros(npts, dtype=np.float32)])


def main():
    lines = open(sys.argv[1]).read().split("\n")
    rows = classic_points(lines) if lines[1].startswith("3111") else column_points(lines)
    out = ["P %.9g %.9g %.9g %.9g" % tuple(float(v) for v in r) for r in rows]
    phase = 0
    for l in open(sys.argv[2]):
        if l.startswith(">Phase no.:"):
            phase = int(l.split()[2])
            continue
        f = l.split()
        if len(f) >= 6 and all(c.lstrip("-").isdigit() for c in f[:4]):
            out.append("R %d %s %s %s %s %s" % (phase, f[0], f[1], f[2], f[5], f[6]))
    print("\n".join(out))


main()
