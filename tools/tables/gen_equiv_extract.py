#!/usr/bin/python3
"""Copy the facts of the setting-equivalence table out of the text that states them.

Usage: gen_equiv_extract.py DOCUMENT [OUTPUT]

Writes, unchanged, the table lines that give the Schoenflies classes by
space-group number and the 88 sets of setting transformations with the
space-group numbers that carry them. The result (equiv_settings.txt beside
this script by default) is what gen_equiv_table.py reads; nothing else of the
document is kept.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    doc = open(sys.argv[1], encoding="utf-8").read().splitlines()
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "equiv_settings.txt")
    start = next(i for i, l in enumerate(doc) if l.startswith("# ") and "Setting-equivalence table" in l)
    end = next(i for i in range(start + 1, len(doc)) if doc[i].startswith("# "))
    classes, values = [], []
    for line in doc[start:end]:
        if re.match(r'^\| [0-9][0-9, -]* \| [CDSTO] \| ', line):
            classes.append(line)
        elif re.match(r'^\| "[^"]*" \| "[^"]*" \| "[^"]*" \| "[^"]*" \| [0-9]', line):
            values.append(line)
    if not classes or not values:
        sys.exit("no table lines found")
    with open(out, "w", encoding="utf-8") as f:
        f.write("# Facts of the setting-equivalence table, one table line each.\n")
        f.write("# Made by gen_equiv_extract.py; read by gen_equiv_table.py.\n")
        f.write("[classes] numbers | letter | subscript\n")
        f.writelines(l + "\n" for l in classes)
        f.write('[settings] "ML" | "KO" | "BC" | "ZA" | space-group numbers\n')
        f.writelines(l + "\n" for l in values)
    print(f"{out}: {len(classes)} class lines, {len(values)} setting lines")


if __name__ == "__main__":
    main()
