"""Reflections of a cell and space group from gemmi, for the generation tests.

Arguments: a b c alpha beta gamma "symbol" dmin dmax.
Standard input: one "h k l" per line (the generated list).
Output: a first line "<n in gemmi's unique list> <distinct orbits matched>",
then per input line "<orbit size with Friedel mates> <d> <1 if in gemmi's list>".
"""
import sys

import gemmi


def orbit(ops, hkl):
    seen = set()
    for op in ops.sym_ops:
        h = tuple(op.apply_to_hkl(list(hkl)))
        seen.add(h)
        seen.add(tuple(-x for x in h))
    return seen


def main():
    a, b, c, al, be, ga = (float(x) for x in sys.argv[1:7])
    symbol = sys.argv[7]
    dmin, dmax = float(sys.argv[8]), float(sys.argv[9])
    cell = gemmi.UnitCell(a, b, c, al, be, ga)
    sg = gemmi.SpaceGroup(symbol)
    ops = sg.operations()
    ref = gemmi.make_miller_array(cell, sg, dmin, dmax, True)
    keys = set()
    for hkl in ref:
        hkl = tuple(int(x) for x in hkl)
        d = cell.calculate_d(list(hkl))
        if dmin <= d <= dmax:
            keys.add(max(orbit(ops, hkl)))
    out = []
    matched = set()
    for line in sys.stdin:
        parts = line.split()
        if len(parts) != 3:
            continue
        hkl = tuple(int(x) for x in parts)
        orb = orbit(ops, hkl)
        key = max(orb)
        member = 1 if key in keys else 0
        if member:
            matched.add(key)
        out.append("%d %.8f %d" % (len(orb), cell.calculate_d(list(hkl)), member))
    print(len(keys), len(matched))
    print("\n".join(out))


if __name__ == "__main__":
    main()
