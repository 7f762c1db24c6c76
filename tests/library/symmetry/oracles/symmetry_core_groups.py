"""Operator lists of every space-group setting gemmi tabulates, with the
crystal system, the centring letter and the centrosymmetry gemmi gives.

One line per setting:
    number|symbol|crystal system|centring letter|centric (0/1)|op;op;...
The operators are the complete list (centring and inversion copies
included) in x,y,z form.
"""
import sys

import gemmi


def main():
    out = []
    for sg in gemmi.spacegroup_table():
        ops = [op.triplet() for op in sg.operations()]
        out.append("|".join([
            str(sg.number),
            sg.xhm(),
            sg.crystal_system_str(),
            sg.centring_type(),
            "1" if sg.is_centrosymmetric() else "0",
            ";".join(ops),
        ]))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
