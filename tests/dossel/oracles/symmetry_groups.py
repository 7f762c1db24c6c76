"""Writes the expected space-group table of the phase symmetry dialog.

Run once with /usr/bin/python3 (it needs gemmi); the output is committed as
tests/dossel/data/symmetry_groups.txt:

  /usr/bin/python3 tests/dossel/oracles/symmetry_groups.py > tests/dossel/data/symmetry_groups.txt

One line per symbol, fields separated by "|":
  symbol | Laue position | centrosymmetric at the origin (0/1) | multiplicity | reduced operators
The Laue position counts in the list
  -1 2/m mmm 4/m 4/mmm "-3 R" "-3m R" -3 -3m1 -31m 6/m 6/mmm m3 m3m
(rhombohedral lattices on rhombohedral axes take "-3 R" and "-3m R", on
hexagonal axes those of the primitive trigonal groups), and the reduced operators are the operators without centring vectors,
halved when the inversion at the origin is among them (it then generates
the other half).
"""
import gemmi

SYMBOLS = [
    ("P 21/c", "hm"),
    ("F m -3 m", "hm"),
    ("R -3 m", "hm"),
    ("P 63/m m c", "hm"),
    ("-P 2ybc", "hall"),
    ("P 1", "hm"),
    ("P -3 1 m", "hm"),
    ("C 2/c", "hm"),
    ("I a -3 d", "hm"),
    ("P -3", "hm"),
    ("P n m a", "hm"),
]


def laue_position(group):
    laue = group.laue_str()
    # The "R" classes are those of rhombohedral axes; on hexagonal axes an
    # R lattice has the classes of the primitive trigonal groups.
    trigonal_r = group.hm.startswith("R") and group.ext == "R"
    table = {"-1": 1, "2/m": 2, "mmm": 3, "4/m": 4, "4/mmm": 5, "6/m": 11, "6/mmm": 12, "m-3": 13, "m-3m": 14}
    if laue in table:
        return table[laue]
    if laue == "-3":
        return 6 if trigonal_r else 8
    if laue == "-3m":
        if trigonal_r:
            return 7
        # P -3 m 1 against P -3 1 m: where the mirror stands.
        return 9 if group.hm.split()[2] == "m" else 10
    raise SystemExit("unknown Laue class " + laue)


def main():
    for symbol, kind in SYMBOLS:
        if kind == "hm":
            group = gemmi.find_spacegroup_by_name(symbol)
            ops = group.operations()
        else:
            ops = gemmi.symops_from_hall(symbol)
            group = gemmi.find_spacegroup_by_ops(ops)
        inversion = any(op.triplet() == "-x,-y,-z" for op in ops.sym_ops)
        reduced = len(ops.sym_ops) // (2 if inversion else 1)
        print("|".join([symbol, str(laue_position(group)), "1" if inversion else "0", str(len(ops)), str(reduced)]))


main()
