#!/usr/bin/python3
# Reflection markers of a cell and space group over a plot window, from
# gemmi: one request a line
#   a b c alpha beta gamma | symbol | xspace c1 c2 xmin xmax
# (c1 the wavelength or dtt1, c2 dtt2), answered by a line with the count
# and the sorted positions in the x-space. The window is turned into d
# limits and the positions computed from d here, from Bragg's law and the
# time-of-flight relation t = dtt1 d + dtt2 d^2.
import math
import sys

import gemmi


def d_limits(space, c1, c2, lo, hi):
    """The d range (dmin, dmax) that the window [lo, hi] covers."""
    if space == "2theta":
        return c1 / (2 * math.sin(math.radians(hi) / 2)), c1 / (2 * math.sin(math.radians(lo) / 2))
    if space == "TOF":
        def d_of(t):
            if abs(c2) > 1e-20:
                return (-c1 + math.sqrt(c1 * c1 + 4 * c2 * t)) / (2 * c2)
            return t / c1
        return d_of(lo), d_of(hi)
    if space == "d-space":
        return lo, hi
    if space == "q-space":
        return 2 * math.pi / hi, 2 * math.pi / lo
    if space == "s-space":  # s here is 1/d
        return 1 / hi, 1 / lo
    raise ValueError(space)


def position(space, c1, c2, d):
    if space == "2theta":
        return 2 * math.degrees(math.asin(c1 / (2 * d)))
    if space == "TOF":
        return c1 * d + c2 * d * d
    if space == "d-space":
        return d
    if space == "q-space":
        return 2 * math.pi / d
    return 1 / d


for line in sys.stdin:
    if not line.strip():
        continue
    cell_text, symbol, window = (p.strip() for p in line.split("|"))
    cell = gemmi.UnitCell(*map(float, cell_text.split()))
    sg = gemmi.SpaceGroup(symbol)
    w = window.split()
    space, c1, c2, lo, hi = w[0], float(w[1]), float(w[2]), float(w[3]), float(w[4])
    dmin, dmax = d_limits(space, c1, c2, lo, hi)
    hkls = gemmi.make_miller_array(cell, sg, dmin, dmax, unique=True)
    xs = sorted(position(space, c1, c2, cell.calculate_d(list(map(int, h)))) for h in hkls)
    print(len(xs), " ".join("%.8g" % x for x in xs))
