#!/usr/bin/python3
"""Copy the facts of the setting-equivalence table out of the text that states them.

Usage: gen_equiv_extract.py [--check] DOCUMENT [OUTPUT]

Writes, unchanged, the table lines that give the Schoenflies classes by
space-group number and the 88 sets of setting transformations with the
space-group numbers that carry them. The result (equiv_settings.txt beside
this script by default) is what gen_equiv_table.py reads; nothing else of the
document is kept. With --check nothing is written and the exit status is 1
when the committed file differs.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))

import klvr_gen as G  # noqa: E402


def main():
    check, args = G.check_mode()
    if not args:
        sys.exit(__doc__)
    doc = open(args[0], encoding="utf-8").read().splitlines()
    out = args[1] if len(args) > 1 else os.path.join(HERE, "equiv_settings.txt")
    start = next((i for i, l in enumerate(doc) if l.startswith("# ") and "Setting-equivalence table" in l), None)
    if start is None:
        raise G.GenError("%s: no chapter of the setting-equivalence table" % args[0])
    end = next((i for i in range(start + 1, len(doc)) if doc[i].startswith("# ")), len(doc))
    classes, values = [], []
    for line in doc[start:end]:
        if re.match(r'^\| [0-9][0-9, -]* \| [CDSTO] \| ', line):
            classes.append(line)
        elif re.match(r'^\| "[^"]*" \| "[^"]*" \| "[^"]*" \| "[^"]*" \| [0-9]', line):
            values.append(line)
    if not classes or not values:
        raise G.GenError("no table lines found")
    text = ("# Facts of the setting-equivalence table, one table line each.\n"
            "# Made by gen_equiv_extract.py; read by gen_equiv_table.py.\n"
            "[classes] numbers | letter | subscript\n"
            + "".join(l + "\n" for l in classes)
            + '[settings] "ML" | "KO" | "BC" | "ZA" | space-group numbers\n'
            + "".join(l + "\n" for l in values))
    outputs = G.Outputs(__file__, check)
    outputs.add(out, text)
    outputs.finish()
    print(f"{G.rel(out)}: {len(classes)} class lines, {len(values)} setting lines")


if __name__ == "__main__":
    G.run(main)
