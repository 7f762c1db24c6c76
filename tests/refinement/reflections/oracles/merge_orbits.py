"""Orbits of reflections under a space group from gemmi, for the merge tests.

Arguments: "symbol" friedel (1 or 0).
Standard input: one "h k l" per line.
Output: per input line the key of its orbit (the smallest member, as
"h k l"), Friedel mates included when friedel is 1.
"""
import sys

import gemmi


def main():
    sg = gemmi.SpaceGroup(sys.argv[1])
    friedel = sys.argv[2] == "1"
    ops = sg.operations()
    for line in sys.stdin:
        if not line.strip():
            continue
        hkl = [int(x) for x in line.split()]
        seen = set()
        for op in ops.sym_ops:
            h = tuple(op.apply_to_hkl(hkl))
            seen.add(h)
            if friedel:
                seen.add(tuple(-x for x in h))
        key = min(seen)
        print(key[0], key[1], key[2])


if __name__ == "__main__":
    main()
