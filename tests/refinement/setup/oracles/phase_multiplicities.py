"""Orbit sizes of positions from the symmetry operators of a space group.

Reads lines "<symbol>;x y z" on standard input and prints, one line per
input line, the number of distinct images of the position modulo 1.
"""
import sys

import gemmi


def orbit_size(symbol, xyz, tol=1e-3):
    ops = gemmi.SpaceGroup(symbol).operations()
    images = []
    for op in ops:
        p = [c % 1.0 for c in op.apply_to_xyz(xyz)]
        new = True
        for q in images:
            d = [abs(a - b) for a, b in zip(p, q)]
            if all(min(e, 1.0 - e) < tol for e in d):
                new = False
                break
        if new:
            images.append(p)
    return len(images)


for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    symbol, coords = line.split(";")
    xyz = [float(v) for v in coords.split()]
    print(orbit_size(symbol.strip(), xyz))
