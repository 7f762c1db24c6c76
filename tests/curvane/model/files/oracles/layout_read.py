"""Reads a pattern file from its own layout with numpy and prints its
points, one "point x y" line each.

usage: layout_read.py FILE LAYOUT
  LAYOUT "range"         a line "start step end [title]" (blank lines
                         before it skipped), then the counts in free format;
  LAYOUT "range_sigmas"  a line "start step end", then in turn a line of up
                         to ten counts and a line of their sigmas, fields
                         of eight columns.
The abscissae are start + i step for the (end - start) / step + 1 points.
"""
import sys

import numpy as np


def main():
    name, layout = sys.argv[1], sys.argv[2]
    lines = [l.rstrip("\n") for l in open(name)]
    while not lines[0].strip():
        lines.pop(0)
    start, step, end = (float(v) for v in lines[0].split()[:3])
    n = int(round((end - start) / step)) + 1
    if layout == "range":
        y = np.array(" ".join(lines[1:]).split(), dtype=float)
    else:
        rows = lines[1::2]
        y = np.array([float(r[i:i + 8]) for r in rows for i in range(0, len(r), 8) if r[i:i + 8].strip()])
    x = start + step * np.arange(n)
    for a, b in zip(x, y[:n]):
        print("point", repr(float(a)), repr(float(b)))


if __name__ == "__main__":
    main()
