"""Reads a pattern file with one of pyobjcryst's PowderPattern importers
and prints its points, one "point x y" line each (2theta in degrees).

usage: pyobjcryst_read.py FILE IMPORTER [LINES_TO_SKIP]
"""
import sys

import numpy as np
import pyobjcryst.powderpattern as pp


def main():
    name, importer = sys.argv[1], sys.argv[2]
    args = [int(v) for v in sys.argv[3:]]
    p = pp.PowderPattern()
    getattr(p, importer)(name, *args)
    x = np.degrees(np.array(p.GetPowderPatternX()))
    y = np.array(p.GetPowderPatternObs())
    for a, b in zip(x, y):
        print("point", repr(float(a)), repr(float(b)))


if __name__ == "__main__":
    main()
