"""Checks the Wyckoff orbits of built space groups against cctbx.

Reads from standard input one block per group:

    W <id>
    O <operator in x,y,z form>                 one line per operator
    P <letter> <multiplicity> <site order> <representative>|<position 2>|...
    E

The group is rebuilt by cctbx from the operator texts, in the setting they
are written in. For each orbit the representative is evaluated at a generic
point of its free parameters; its site-symmetry group must have the stated
order and its Wyckoff position the stated multiplicity (cctbx), and the
listed positions must be distinct images of the point modulo the lattice,
one per centring class. The letters are those spglib gives the orbits in
a structure of the group, in the setting of its database with the same
operators (spglib keeps the Wyckoff positions of every tabulated setting,
origin and cell choices included); for a setting outside that database the
letters of cctbx's table are taken, which it derives from its reference
setting. Writes "MISMATCH <id>: <what>" per disagreement, then
"CHECKED <groups> <orbits>".
"""

import sys

import gemmi
import numpy as np
import spglib
from cctbx import sgtbx

GENERIC = (0.1372, 0.2513, 0.3791)
SECOND = (0.3217, 0.0743, 0.1858)
GRID = 20000


def key(p):
    return tuple(int(round(v * GRID)) % GRID for v in p)


def point(text):
    return sgtbx.rt_mx(text.strip(), r_den=1, t_den=48) * GENERIC


def op_key(rot, tran):
    return (tuple(int(v) for v in np.array(rot).reshape(9)),
            tuple(int(round(float(v) * 48)) % 48 for v in tran))


SPGLIB_SETTINGS = {}


def spglib_setting(keys):
    if not SPGLIB_SETTINGS:
        for hn in range(1, 531):
            d = spglib.get_symmetry_from_database(hn)
            k = frozenset(op_key(r, t) for r, t in zip(d["rotations"], d["translations"]))
            SPGLIB_SETTINGS.setdefault(k, hn)
    return SPGLIB_SETTINGS.get(frozenset(keys))


def invariant_lattice(rots):
    g0 = np.array([[49.0, 3.1, 2.3], [3.1, 64.0, 4.7], [2.3, 4.7, 81.0]])
    g = sum(r.T @ g0 @ r for r in rots) / len(rots)
    return np.linalg.cholesky(g)  # rows: the basis vectors, G = L L^T


def orbit_points(ops, p):
    pts = {}
    for r, t in ops:
        q = (r @ p + t) % 1.0
        pts.setdefault(key(q), q)
    return list(pts.values())


def spglib_letters(block, orbits):
    """Letters spglib gives the orbits, or None outside its settings."""
    ops = []
    for t in block["ops"]:
        o = gemmi.Op(t)
        ops.append((np.array(o.rot) // gemmi.Op.DEN, np.array(o.tran) / gemmi.Op.DEN))
    hn = spglib_setting([op_key(r, t) for r, t in ops])
    if hn is None:
        sys.stderr.write("%s: letters from cctbx (setting not in spglib)\n" % block["id"])
        return None
    # Two general orbits of different kinds pin the symmetry to the group
    # (one alone always has a centre between its two points in P 2).
    pos, types = [], []
    seeds = [np.array(GENERIC), np.array(SECOND)] + [np.array(point(o[3][0])) for o in orbits]
    for k, p in enumerate(seeds):
        pts = orbit_points(ops, p)
        pos += pts
        types += [k + 1] * len(pts)
    lattice = invariant_lattice([r for r, _ in ops])
    ds = spglib.get_symmetry_dataset((lattice, pos, types), hall_number=hn)
    if ds is None:
        return "spglib finds no symmetry"
    # spglib may describe the structure from another origin or basis; its
    # letters are those of this setting when that change maps every orbit
    # onto itself.
    pm = np.array(ds["transformation_matrix"])
    shift = np.array(ds["origin_shift"])
    for p in seeds[2:]:
        pts = orbit_points(ops, p)
        keys = {key(q) for q in pts}
        if any(key(pm @ q + shift) not in keys for q in pts):
            sys.stderr.write("%s: letters from cctbx (spglib works in another frame)\n" % block["id"])
            return None
    letters = []
    for k in range(len(orbits)):
        ws = {w for w, ty in zip(ds["wyckoffs"], types) if ty == k + 3}
        letters.append(ws.pop() if len(ws) == 1 else "?")
    return letters


def check(block, out):
    gid = block["id"]
    problems = []
    sg = sgtbx.space_group()
    for t in block["ops"]:
        sg.expand_smx(sgtbx.rt_mx(t))
    if sg.order_z() != len(block["ops"]):
        problems.append("cctbx closes the %d operators into %d" % (len(block["ops"]), sg.order_z()))
    sgi = sgtbx.space_group_info(group=sg)
    uc = sgi.any_compatible_unit_cell(volume=1000)
    wt = sgi.wyckoff_table()
    ops = list(sg.all_ops())
    shifts = [op.t().as_double() for op in ops if op.r().is_unit_mx()]
    n_cent = len(shifts)

    def cls(p):
        return min(key([p[i] + s[i] for i in range(3)]) for s in shifts)

    letters = spglib_letters(block, block["orbits"])
    if isinstance(letters, str):
        problems.append(letters)
        letters = None
    for j, (letter, mult, order, texts) in enumerate(block["orbits"]):
        p = point(texts[0])
        ss = sgtbx.site_symmetry(uc, sg, p, min_distance_sym_equiv=0.01)
        pos = wt.mapping(ss).position()
        expected = letters[j] if letters is not None else pos.letter()
        if expected != letter:
            problems.append("orbit %s (%s) is Wyckoff position %s" % (letter, texts[0], expected))
        if pos.multiplicity() != mult:
            problems.append("orbit %s multiplicity %d, cctbx %d" % (letter, mult, pos.multiplicity()))
        if len(ss.matrices()) != order:
            problems.append("orbit %s site order %d, cctbx %d" % (letter, order, len(ss.matrices())))
        images = {key(op * p) for op in ops}
        classes = set()
        for t in texts:
            q = point(t)
            if key(q) not in images:
                problems.append("orbit %s: %s is not an image of %s" % (letter, t, texts[0]))
            c = cls(q)
            if c in classes:
                problems.append("orbit %s: %s repeats a position" % (letter, t))
            classes.add(c)
        if len(texts) * n_cent != mult or len(images) != mult:
            problems.append("orbit %s: %d positions x %d centrings for multiplicity %d (%d images)"
                            % (letter, len(texts), n_cent, mult, len(images)))
    for p in problems:
        out.append("MISMATCH %s: %s" % (gid, p))


def main():
    out = []
    groups = orbits = 0
    block = None
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        tag = line[0]
        if tag == "W":
            block = {"id": line.split()[1], "ops": [], "orbits": []}
        elif tag == "O":
            block["ops"].append(line[2:].strip())
        elif tag == "P":
            head, _, rest = line[2:].partition(" ")
            mult, _, rest = rest.partition(" ")
            order, _, rest = rest.partition(" ")
            block["orbits"].append((head, int(mult), int(order), rest.split("|")))
        elif tag == "E":
            check(block, out)
            groups += 1
            orbits += len(block["orbits"])
    for line in out:
        print(line)
    print("CHECKED %d %d" % (groups, orbits))


if __name__ == "__main__":
    main()
