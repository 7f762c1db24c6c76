"""Checks space groups decoded from Hermann-Mauguin symbols against gemmi.

Input file (first argument), one line per group:
  G|<row>|<number>|<hall>|<hm>|<system 1..7>|<lattice symbol>|<point group>|<laue>|<ops>
where <ops> is a ';'-separated list of the complete operator set, each
operator as 9 rotation elements (row by row) and 3 translations.

For every line the operator set (translations taken modulo 1) must equal the
set gemmi builds from the Hall symbol; the crystal system, point group and Laue class must agree with
gemmi's space group of that number (orientation-specific symbols mapped to
gemmi's standard ones), the lattice symbol with the crystal family and the
centring gemmi finds in the operators.
Prints one line per disagreement and exits 1 when there is any.
"""
import sys

import gemmi

# Orientation-specific symbols of the library and gemmi's symbol of the
# same class.
POINT_GROUP_ALIASES = {
    "m2m": "mm2",
    "2mm": "mm2",
    "-4m2": "-42m",
    "312": "32",
    "31m": "3m",
    "-31m": "-3m",
    "-6m2": "-62m",
}
LAUE_ALIASES = {"-31m": "-3m"}
SYSTEMS = {1: "triclinic", 2: "monoclinic", 3: "orthorhombic", 4: "tetragonal",
           5: "trigonal", 6: "hexagonal", 7: "cubic"}
FAMILY = {"triclinic": "a", "monoclinic": "m", "orthorhombic": "o", "tetragonal": "t",
          "trigonal": "h", "hexagonal": "h", "cubic": "c"}


def key(rot, tran):
    """Hashable operator: rotation and translation in 24ths modulo 24."""
    t24 = []
    for t in tran:
        v = t * 24.0
        r = round(v)
        if abs(v - r) > 1e-3:
            raise ValueError("translation %r is not a multiple of 1/24" % t)
        t24.append(int(r) % 24)
    return (tuple(rot), tuple(t24))


def main():
    bad = 0
    count = 0
    with open(sys.argv[1]) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.startswith("G|"):
                continue
            count += 1
            _, row, number, hall, hm, system, lsym, pg, laue, ops_text = line.split("|")
            ours = []
            for op in ops_text.split(";"):
                v = [float(x) for x in op.split()]
                ours.append(key([int(x) for x in v[:9]], v[9:]))
            ref = []
            gops = gemmi.symops_from_hall(hall)
            for op in gops:
                rot = [op.rot[i][j] // gemmi.Op.DEN for i in range(3) for j in range(3)]
                ref.append(key(rot, [t / gemmi.Op.DEN for t in op.tran]))
            where = "row %s %r (Hall %r)" % (row, hm, hall)
            if len(set(ours)) != len(ours):
                print("%s: repeated operators in the decoded set" % where)
                bad += 1
            if set(ours) != set(ref):
                missing = sorted(set(ref) - set(ours))[:3]
                extra = sorted(set(ours) - set(ref))[:3]
                print("%s: operator sets differ (%d vs %d); missing %s extra %s"
                      % (where, len(ours), len(ref), missing, extra))
                bad += 1
                continue
            sg = gemmi.find_spacegroup_by_number(int(number))
            cs = sg.crystal_system_str()
            centring = gops.find_centering()
            checks = [
                ("crystal system", SYSTEMS.get(int(system)), cs),
                ("lattice symbol", lsym, FAMILY[cs] + ("P" if cs == "hexagonal" else centring)),
                ("point group", POINT_GROUP_ALIASES.get(pg, pg), sg.point_group_hm()),
                ("Laue class", LAUE_ALIASES.get(laue, laue), sg.laue_str()),
            ]
            for name, got, want in checks:
                if got != want:
                    print("%s: %s %r, gemmi %r" % (where, name, got, want))
                    bad += 1
    print("checked %d groups, %d disagreements" % (count, bad))
    return 1 if bad or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
