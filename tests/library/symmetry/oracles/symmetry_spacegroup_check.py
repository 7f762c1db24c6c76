"""Checks space groups built by the symmetry module against gemmi and spglib.

Reads from standard input one block per built group:

    G <id> hall <Hall symbol>      expected group: gemmi's reading of the symbol
    G <id> number <n>              expected: a setting of space-group type n
    G <id> name <symbol>|<Hall>    expected: the group gemmi names by the
                                   Hermann-Mauguin symbol (written with or
                                   without blanks), else, where gemmi names
                                   none, gemmi's reading of the Hall symbol
    M <multiplicity> <centre code> <ox> <oy> <oz> <number of centring vectors>
    C <x> <y> <z>                  one line per centring vector
    L <laue>|<point group>|<crystal system>
    O r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3   one line per operator
    E

and writes one line "MISMATCH <id>: <what>" per disagreement, then
"CHECKED <number of groups>". The operator sets are compared as sets of
(rotation, translation modulo 1); Laue classes and point groups are compared
up to the orientation of their symbols.
"""

import re
import sys

import gemmi
import numpy as np
import spglib

DEN = 48  # translations compared in 48ths of the cell edges

# Symbols that differ only by the orientation of the elements.
PG_CANON = {
    "m2m": "mm2", "2mm": "mm2", "-4m2": "-42m", "312": "32", "321": "32",
    "31m": "3m", "3m1": "3m", "-31m": "-3m", "-3m1": "-3m", "-62m": "-6m2",
    "m3": "m-3", "m3m": "m-3m",
}
LAUE_CANON = {
    "-3 R": "-3", "-3m R": "-3m", "-3m1": "-3m", "-31m": "-3m", "m3": "m-3",
    "m3m": "m-3m",
}
LAUE_OF_PG = {
    "1": "-1", "-1": "-1", "2": "2/m", "m": "2/m", "2/m": "2/m",
    "222": "mmm", "mm2": "mmm", "mmm": "mmm",
    "4": "4/m", "-4": "4/m", "4/m": "4/m",
    "422": "4/mmm", "4mm": "4/mmm", "-42m": "4/mmm", "4/mmm": "4/mmm",
    "3": "-3", "-3": "-3", "32": "-3m", "3m": "-3m", "-3m": "-3m",
    "6": "6/m", "-6": "6/m", "6/m": "6/m",
    "622": "6/mmm", "6mm": "6/mmm", "-6m2": "6/mmm", "6/mmm": "6/mmm",
    "23": "m-3", "m-3": "m-3", "432": "m-3m", "-43m": "m-3m", "m-3m": "m-3m",
}
SYSTEM_OF_LAUE = {
    "-1": "Triclinic", "2/m": "Monoclinic", "mmm": "Orthorhombic",
    "4/m": "Tetragonal", "4/mmm": "Tetragonal", "-3": "Trigonal",
    "-3m": "Trigonal", "6/m": "Hexagonal", "6/mmm": "Hexagonal",
    "m-3": "Cubic", "m-3m": "Cubic",
}


def key_of(rot, tran):
    """(rotation tuple, translation in 48ths modulo 1), or None off the grid."""
    t = []
    for v in tran:
        w = float(v) * DEN
        r = round(w)
        if abs(w - r) > 1e-2:
            return None
        t.append(int(r) % DEN)
    return (tuple(int(x) for x in rot), tuple(t))


def gemmi_set(ops):
    out = set()
    for op in ops:
        rot = [c // gemmi.Op.DEN for row in op.rot for c in row]
        tran = [c / gemmi.Op.DEN for c in op.tran]
        out.add(key_of(rot, tran))
    return out


def gemmi_named(symbol):
    """gemmi's group of a Hermann-Mauguin symbol as the space-group table
    writes it, or None. The table's conventions, which gemmi's defaults do
    not share: a symbol without a setting suffix means origin choice 2 where
    a group has two (gemmi's default is 1); the cubic symbols of the table
    without the bar (P m 3 m) are gemmi's with it (P m -3 m)."""
    name, _, suffix = symbol.strip().partition(":")
    compact = name.replace(" ", "")
    for form in (name, re.sub(r"^([A-Za-z])([A-Za-z])3", r"\1\2-3", compact)):
        sg = gemmi.find_spacegroup_by_name(form + (":" + suffix if suffix else ""))
        if sg is None:
            continue
        if not suffix and sg.ext == "1":
            sg = gemmi.find_spacegroup_by_name(form + ":2")
        return sg
    return None


def canon_pg(s):
    s = s.strip()
    return PG_CANON.get(s, s)


def canon_laue(s):
    s = s.strip()
    return LAUE_CANON.get(s, s)


def hexagonal_axes(rots):
    for r in rots:
        m = np.array(r).reshape(3, 3)
        if abs(m[:, 0]).sum() > 1 or abs(m[:, 1]).sum() > 1:
            return True
    return False


def check(block, out):
    gid, kind, key = block["id"], block["kind"], block["key"]
    ops = block["ops"]
    problems = []

    def bad(what):
        problems.append(what)

    ours = set()
    for rot, tran in ops:
        k = key_of(rot, tran)
        if k is None:
            bad("translation off the 1/48 grid: %s %s" % (rot, tran))
        elif k in ours:
            bad("operator listed twice: %s %s" % (rot, tran))
        else:
            ours.add(k)
    if len(ops) != block["mult"]:
        bad("%d operators for multiplicity %d" % (len(ops), block["mult"]))

    rots = [r for r, _ in ops]
    trans = [t for _, t in ops]
    if kind in ("hall", "name"):
        if kind == "name":
            symbol, hall = key.split("|")
            named = gemmi_named(symbol)
            expected = gemmi_set(named.operations() if named is not None else gemmi.symops_from_hall(hall))
        else:
            expected = gemmi_set(gemmi.symops_from_hall(key))
        if ours != expected:
            bad("operator set differs from gemmi (%d ours, %d gemmi, %d missing)"
                % (len(ours), len(expected), len(expected - ours)))
            ref = expected
        else:
            ref = ours
    else:
        ref = ours
    if not ops:
        out.append("MISMATCH %s: no operators" % gid)
        return

    # Group type from spglib, for every kind of input.
    lattice = np.eye(3) * 7.0
    if hexagonal_axes(rots):
        lattice = np.array([[7.0, 0, 0], [-3.5, 7.0 * 3 ** 0.5 / 2, 0], [0, 0, 9.0]])
    try:
        sg_type = spglib.get_spacegroup_type_from_symmetry(
            np.array([np.array(r).reshape(3, 3) for r in rots], dtype="intc"),
            np.array(trans, dtype="double"), lattice)
    except Exception as exc:  # noqa: BLE001 - reported as a mismatch
        sg_type = None
        bad("spglib cannot identify the operators: %s" % exc)
    if kind == "number" and sg_type is not None and sg_type["number"] != int(key):
        bad("spglib identifies type %d, expected %s" % (sg_type["number"], key))

    # Point group, Laue class and crystal system from the rotations alone.
    distinct_rots = sorted({tuple(r) for r in rots})
    pg = spglib.get_pointgroup(np.array([np.array(r).reshape(3, 3) for r in distinct_rots],
                                        dtype="intc"))[0].strip()
    laue = LAUE_OF_PG.get(pg, "?")
    laue_ours, pg_ours, sys_ours = block["labels"]
    if canon_pg(pg_ours) != canon_pg(pg):
        bad("point group %r, spglib %r" % (pg_ours.strip(), pg))
    if canon_laue(laue_ours) != laue:
        bad("Laue class %r, expected %r" % (laue_ours.strip(), laue))
    if sys_ours.strip() != SYSTEM_OF_LAUE.get(laue, "?"):
        bad("crystal system %r, expected %r" % (sys_ours.strip(), SYSTEM_OF_LAUE.get(laue)))

    # Centring: the pure translations of the reference set.
    cen_ref = set()
    for (rot, tran) in ref:
        if rot == (1, 0, 0, 0, 1, 0, 0, 0, 1):
            cen_ref.add(tran)
    cen_ours = set()
    for v in block["centring"]:
        k = key_of((1, 0, 0, 0, 1, 0, 0, 0, 1), v)
        cen_ours.add(k[1] if k else None)
    if cen_ours != cen_ref or len(block["centring"]) != len(cen_ref):
        bad("centring vectors %s, expected %s" % (sorted(block["centring"]), sorted(cen_ref)))

    # Centrosymmetry and the position of the inversion centre.
    inv = [t for (rot, t) in ref if rot == (-1, 0, 0, 0, -1, 0, 0, 0, -1)]
    code = block["centre_code"]
    if not inv:
        if code != 1:
            bad("centre code %d for an acentric group" % code)
    elif code == 1:
        bad("centre code 1 for a centrosymmetric group")
    elif code == 2:
        if (0, 0, 0) not in inv:
            bad("centre code 2 but no inversion through the origin")
    elif code == 0:
        o = block["origin"]
        k = key_of((-1, 0, 0, 0, -1, 0, 0, 0, -1), [2 * c for c in o])
        if k is None or k[1] not in inv:
            bad("inversion centre %s is not a centre of the group" % (o,))
    else:
        bad("centre code %d" % code)

    for p in problems:
        out.append("MISMATCH %s: %s" % (gid, p))


def main():
    out = []
    count = 0
    block = None
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        tag = line[0]
        if tag == "G":
            _, gid, kind, key = line.split(" ", 3)
            block = {"id": gid, "kind": kind, "key": key, "ops": [], "centring": []}
        elif tag == "M":
            f = line.split()
            block["mult"] = int(f[1])
            block["centre_code"] = int(f[2])
            block["origin"] = [float(x) for x in f[3:6]]
        elif tag == "C":
            block["centring"].append([float(x) for x in line.split()[1:4]])
        elif tag == "L":
            block["labels"] = line[2:].split("|")
        elif tag == "O":
            f = line.split()
            block["ops"].append((tuple(int(x) for x in f[1:10]), [float(x) for x in f[10:13]]))
        elif tag == "E":
            check(block, out)
            count += 1
            block = None
    for line in out:
        print(line)
    print("CHECKED %d" % count)


if __name__ == "__main__":
    main()
