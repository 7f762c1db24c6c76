"""Orbit sizes of positions under the operators of a space group (gemmi).

Reads lines "symbol|x y z" from standard input; writes for each line
"<orbit size in the conventional cell> <centring translations> <group order>".
The orbit is the set of images of the position by every operator, reduced
into the cell, images closer than 1e-4 (modulo 1 in each component) counted
once.
"""
import sys

import gemmi


def same(a, b):
    for u, v in zip(a, b):
        d = abs(u - v) % 1.0
        if min(d, 1.0 - d) > 1e-4:
            return False
    return True


def main():
    for raw in sys.stdin:
        raw = raw.strip()
        if not raw:
            continue
        symbol, xyz = raw.split("|")
        sg = gemmi.SpaceGroup(symbol.strip())
        ops = sg.operations()
        x = [float(t) for t in xyz.split()]
        images = []
        order = 0
        for op in ops:
            order += 1
            y = [c % 1.0 for c in op.apply_to_xyz(x)]
            if not any(same(y, p) for p in images):
                images.append(y)
        print(len(images), len(ops.cen_ops), order)


if __name__ == "__main__":
    main()
