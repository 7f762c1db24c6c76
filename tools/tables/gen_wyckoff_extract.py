#!/usr/bin/python3
"""Copy the facts of the Wyckoff-position table out of the text that states them.

Usage: gen_wyckoff_extract.py [--check] DOCUMENT [OUTPUT]

Keeps, unchanged, the lines of the Wyckoff-row chapters that give the keys
and counts of the rows, the rows and entries written out, the statements
about particular entries (every line that quotes a coordinate triplet) and
the origin shifts between the two origin choices. The
result (wyckoff_rows_facts.txt beside this script by default) is what
gen_wyckoff_table.py reads; nothing else of the document is kept. With
--check nothing is written and the exit status is 1 when the committed file
differs.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))

import klvr_gen as G  # noqa: E402

TRIPLET = re.compile(r'"[-+0-9xyz/]+,[-+0-9xyz/]+,[-+0-9xyz/]+"')


def main():
    check, args = G.check_mode()
    if not args:
        sys.exit(__doc__)
    doc = open(args[0], encoding="utf-8").read().splitlines()
    out = args[1] if len(args) > 1 else os.path.join(HERE, "wyckoff_rows_facts.txt")
    start = next((i for i, l in enumerate(doc) if l.startswith("# ") and "Wyckoff rows" in l), None)
    if start is None:
        raise G.GenError("%s: no chapter of Wyckoff rows" % args[0])
    end = next((i for i in range(start, len(doc)) if l_is_last(doc[i])), len(doc))
    kept = []
    for line in doc[start:end]:
        if line.startswith("# "):
            continue
        if ("Keys and counts" in line or line.startswith(("Trigonal:", "Hexagonal:")) or TRIPLET.search(line)
                or "shift" in line):
            kept.append(line)
    text = ("# Facts of the Wyckoff-position table, as stated for its rows.\n"
            "# Made by gen_wyckoff_extract.py; read by gen_wyckoff_table.py.\n"
            + "".join(l + "\n" for l in kept))
    outputs = G.Outputs(__file__, check)
    outputs.add(out, text)
    outputs.finish()
    print(f"{G.rel(out)}: {len(kept)} lines")


def l_is_last(line):
    return line.startswith("# ") and "Order of building" in line


if __name__ == "__main__":
    G.run(main)
