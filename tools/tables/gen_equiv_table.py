#!/usr/bin/python3
"""Generate the rows of the setting-equivalence table System_Equiv.

Usage: gen_equiv_table.py [--check] [FACTS] [OUTDIR]

Reads equiv_settings.txt (the Schoenflies classes and the 88 sets of
transformations to the settings "ML", "KO", "BC" and "ZA", each with the
space-group numbers that carry it) and writes system_equiv_rows.h under
library/tables/generated/: 230 rows of 91 characters, the symbol filled to
6 characters and the four values filled to 17, 18, 32 and 18. With --check
nothing is written and the exit status is 1 when the committed output
differs.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))

import klvr_gen as G  # noqa: E402

ROOT = G.ROOT
WIDTHS = (6, 17, 18, 32, 18)
numbers = G.number_ranges


def read_facts(path):
    classes, sets = [], []
    section = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("#") or not line.strip():
            continue
        if line.startswith("[classes]"):
            section = "c"
            continue
        if line.startswith("[settings]"):
            section = "s"
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if section == "c":
            if len(cells) != 3:
                raise G.GenError("%s: bad class line %r" % (G.rel(path), line))
            classes.append((numbers(cells[0]), cells[1], cells[2]))
        elif section == "s":
            if len(cells) != 5 or not all(re.fullmatch(r'"[^"]*"', c) for c in cells[:4]):
                raise G.GenError("%s: bad settings line %r" % (G.rel(path), line))
            vals = [c[1:-1] for c in cells[:4]]
            sets.append((vals, numbers(cells[4])))
    return classes, sets


def schoenflies(n, classes):
    for nums, letter, sub in classes:
        if n in nums:
            serial = n - nums[0] + 1
            return f"{letter}{serial}" + ("" if sub == "none" else f"_{sub}")
    raise G.GenError(f"no class for No. {n}")


def main():
    check, args = G.check_mode()
    facts = args[0] if args else os.path.join(HERE, "equiv_settings.txt")
    outdir = args[1] if len(args) > 1 else os.path.join(ROOT, "library", "tables", "generated")
    classes, sets = read_facts(facts)
    covered = sorted(n for nums, _, _ in classes for n in nums)
    if covered != list(range(1, 231)):
        raise G.GenError("the classes do not cover Nos. 1 to 230 once each")
    if len(sets) != 88:
        raise G.GenError(f"{len(sets)} sets of transformations, expected 88")
    rows = {}
    for vals, nums in sets:
        for n in nums:
            if n in rows:
                raise G.GenError(f"No. {n} carries two sets")
            fields = [schoenflies(n, classes)] + vals
            for f, w in zip(fields, WIDTHS):
                if len(f) > w:
                    raise G.GenError(f"No. {n}: {f!r} longer than {w}")
            rows[n] = "".join(f.ljust(w) for f, w in zip(fields, WIDTHS))
    if sorted(rows) != list(range(1, 231)):
        raise G.GenError("the sets do not cover Nos. 1 to 230")

    out = G.Outputs(__file__, check)
    out.add(os.path.join(outdir, "system_equiv_rows.h"), G.rows_header(
        __file__, "tools/tables/equiv_settings.txt",
        ["The 230 rows of the setting-equivalence table, 91 characters each:",
         "Schoenflies symbol (1-6), \"ML\" (7-23), \"KO\" (24-41), \"BC\" (42-73),",
         "\"ZA\" (74-91); element n - 1 is space group No. n."],
        ["<array>", "", '"library/tables/symmetry_tables_equiv.h"'], "klvr_symmetry_tables",
        [("System_Equiv_Row", "system_equiv", [G.text(rows[n], 91) for n in range(1, 231)],
          [str(n) for n in range(1, 231)])]))
    out.finish()


if __name__ == "__main__":
    G.run(main)
