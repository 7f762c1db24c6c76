"""Oracle for the Hall-symbol writer.

Reads lines "<label><TAB><Hall symbol><TAB><op>;<op>;..." from standard
input, where each operator is twelve integers (the rotation row by row, then
the translation in 24ths reduced into 0..23) and the list is the whole group
the symbol was written for. Decodes the symbol with gemmi and prints a line
starting "MISMATCH" for every record whose operator set differs; prints
"checked <n>" at the end.
"""
import sys

import gemmi

from gemmi_ops import key_of, parse_ops


def main():
    checked = 0
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        label, symbol, ops = line.split("\t")
        checked += 1
        got = parse_ops(ops)
        try:
            want = {key_of(op) for op in gemmi.symops_from_hall(symbol)}
        except Exception as e:  # the symbol does not parse
            print("MISMATCH %s: %r does not decode: %s" % (label, symbol, e))
            continue
        if got != want:
            print("MISMATCH %s: %r gives %d operators, the group has %d"
                  % (label, symbol, len(want), len(got)))
    print("checked %d" % checked)


if __name__ == "__main__":
    main()
