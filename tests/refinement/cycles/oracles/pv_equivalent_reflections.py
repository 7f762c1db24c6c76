"""Equivalent reflections from gemmi: argv[1] is a space-group symbol;
for each stdin line "h k l" print one line of all distinct equivalents
(Friedel mates included) as "h k l" triples separated by ";"."""
import sys

import gemmi


def main():
    group = gemmi.SpaceGroup(sys.argv[1])
    ops = group.operations()
    for line in sys.stdin:
        parts = line.split()
        if len(parts) != 3:
            continue
        hkl = [int(v) for v in parts]
        seen = []
        for op in ops.sym_ops:
            e = op.apply_to_hkl(hkl)
            for v in (tuple(e), tuple(-x for x in e)):
                if v not in seen:
                    seen.append(v)
        print(";".join("%d %d %d" % v for v in seen))


if __name__ == "__main__":
    main()
