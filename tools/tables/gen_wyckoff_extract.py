#!/usr/bin/python3
"""Copy the facts of the Wyckoff-position table out of the text that states them.

Usage: gen_wyckoff_extract.py DOCUMENT [OUTPUT]

Keeps, unchanged, the lines of the Wyckoff-row chapters that give the keys
and counts of the rows, the rows and entries written out, the statements
about particular entries (every line that quotes a coordinate triplet) and
the origin shifts between the two origin choices. The
result (wyckoff_rows_facts.txt beside this script by default) is what
gen_wyckoff_table.py reads; nothing else of the document is kept.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TRIPLET = re.compile(r'"[-+0-9xyz/]+,[-+0-9xyz/]+,[-+0-9xyz/]+"')


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    doc = open(sys.argv[1], encoding="utf-8").read().splitlines()
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "wyckoff_rows_facts.txt")
    start = next(i for i, l in enumerate(doc) if l.startswith("# ") and "Wyckoff rows" in l)
    end = next(i for i in range(start, len(doc)) if l_is_last(doc[i]))
    kept = []
    for line in doc[start:end]:
        if line.startswith("# "):
            continue
        if ("Keys and counts" in line or line.startswith(("Trigonal:", "Hexagonal:")) or TRIPLET.search(line)
                or "shift" in line):
            kept.append(line)
    with open(out, "w", encoding="utf-8") as f:
        f.write("# Facts of the Wyckoff-position table, as stated for its rows.\n")
        f.write("# Made by gen_wyckoff_extract.py; read by gen_wyckoff_table.py.\n")
        f.writelines(l + "\n" for l in kept)
    print(f"{out}: {len(kept)} lines")


def l_is_last(line):
    return line.startswith("# ") and "Order of building" in line


if __name__ == "__main__":
    main()
