#!/usr/bin/python3
"""Find, for rows of the space-group information table whose
asymmetric-unit box does not cover the cell, the smallest box of the same
style that does: the same lower bounds, upper bounds on the 24ths used by
the table (1, 2, 3, 4, 6, 8, 12, 16, 18, 24). Among boxes of equal volume
it keeps the most upper bounds of the old box, then changes them least,
then takes the first in x, y, z order. Prints correction lines for
spgr_corrections.txt.

Usage: spgr_find_asu_box.py DUMP ROW...   (DUMP as written for the table
check of tests/library/tables/oracles/spgr_check_tables.py)
"""
import itertools
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tests", "library", "tables", "oracles"))
import spgr_check_tables as oracle  # noqa: E402

VALUES = [1, 2, 3, 4, 6, 8, 12, 16, 18, 24]


def main():
    rows = {}
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            if line.startswith("R|"):
                p = line.rstrip("\n").split("|")
                rows[int(p[1])] = (p[3].strip(), p[4].strip(), [int(v) for v in p[7].split()])
    for i in (int(a) for a in sys.argv[2:]):
        hm, hall, box = rows[i]
        ops = oracle.hall_ops(hall)
        cands = []
        for up in itertools.product(VALUES, repeat=3):
            if any(up[k] <= box[k] for k in range(3)):
                continue
            vol = 1
            for k in range(3):
                vol *= up[k] - box[k]
            if vol * len(ops) < 24 ** 3:
                continue  # too small to hold an asymmetric unit
            kept = sum(up[k] == box[3 + k] for k in range(3))
            change = sum(abs(up[k] - box[3 + k]) for k in range(3))
            cands.append((vol, -kept, change, list(up)))
        cands.sort()
        best = next((c for c in cands if oracle.box_covers(ops, box[:3] + c[3])[0]), None)
        if best is None:
            print("# row %d (%s): no covering box found" % (i, hm))
            continue
        new = box[:3] + best[3]
        print("row %d box %s   # %s, %s: was %s" % (i, " ".join(map(str, new)), hm, hall,
                                                    " ".join(map(str, box))))


if __name__ == "__main__":
    main()
