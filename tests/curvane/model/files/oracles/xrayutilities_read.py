"""Reads an XRDML file with xrayutilities and prints its scans: a line
"scan n" per scan, then one "point 2theta counts" line a point (the
counts are xrayutilities' count rate times the counting time).

usage: xrayutilities_read.py FILE
"""
import sys

import xrayutilities as xu


def main():
    f = xu.io.XRDMLFile(sys.argv[1])
    for s in f.scans:
        x = s["2Theta"]
        y = s["detector"] * s["countTime"][0]
        print("scan", len(x))
        for a, b in zip(x, y):
            print("point", repr(float(a)), repr(float(b)))


if __name__ == "__main__":
    main()
