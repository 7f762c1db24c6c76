#!/usr/bin/python3
"""Independent check of the space-group tables of klvr_symmetry_tables.

Reads a dump written by the C++ test, one line per table row:
  R|index|number|hm(12)|hall(16)|laue|pg|lx ly lz ux uy uz|setting(5)
  G|number|generator text as returned by get_generators for that number

and checks, with gemmi and spglib as the independent libraries:
  1. the operators generated from each Hall symbol belong to the row's
     space-group number and point group, and the Laue code fits;
  2. where gemmi knows the HM symbol of a row, it names exactly the operator
     set of the row's Hall symbol (origin included), and the row's setting
     code is gemmi's label of that setting; other HM symbols are read
     direction by direction against the operators;
  3. each asymmetric-unit box covers the cell: every point of a grid of the
     cell (step 1/48, boundaries included) has a symmetry image in the
     closed box;
  4. the closure of each generator list is the group of its number, in the
     setting of the generator table (equal to gemmi's operators of that
     symbol, origin choice 2 and hexagonal axes where there is a choice).

Prints every failure and exits 1 if there is any, 2 on a bad dump.
Usage: spgr_check_tables.py DUMP
"""
import sys

import gemmi
import numpy as np
import spglib

DEN = 24   # translations in 24ths
GRID = 48  # grid step of the coverage test: 1/48


def op_key(rot, tran):
    return (tuple(tuple(int(v) for v in r) for r in rot), tuple(int(t) % DEN for t in tran))


def op_from_gemmi(op):
    rot = [[v // gemmi.Op.DEN for v in r] for r in op.rot]
    tran = [t * DEN // gemmi.Op.DEN for t in op.tran]
    return op_key(rot, tran)


def compose(a, b):
    """a * b: first b, then a."""
    ra, ta = np.array(a[0]), np.array(a[1])
    rb, tb = np.array(b[0]), np.array(b[1])
    return op_key(ra @ rb, ra @ tb + ta)


def closure(gens):
    ident = op_key(np.eye(3, dtype=int), [0, 0, 0])
    group = {ident}
    frontier = [ident]
    gens = list(gens)
    while frontier:
        new = []
        for g in frontier:
            for h in gens:
                p = compose(h, g)
                if p not in group:
                    group.add(p)
                    new.append(p)
        frontier = new
        if len(group) > 1000:
            raise ValueError("closure does not end")
    return group


def hall_ops(hall):
    return {op_from_gemmi(op) for op in gemmi.symops_from_hall(hall)}


def gemmi_group_ops(sg):
    return {op_from_gemmi(op) for op in sg.operations()}


# Point-group codes of the table: the point group without its orientation,
# as spglib writes it, and the Laue code that goes with it (rhombohedral
# axes aside).
PG_FAMILY = {1: "1", 2: "-1", 3: "2", 4: "m", 5: "2/m", 6: "222", 7: "mm2", 8: "mm2", 9: "mm2",
             10: "mmm", 11: "4", 12: "-4", 13: "4/m", 14: "422", 15: "4mm", 16: "-42m",
             17: "-42m", 18: "4/mmm", 19: "3", 20: "-3", 21: "32", 22: "3m", 23: "-3m", 24: "32",
             25: "3m", 26: "-3m", 27: "6", 28: "-6", 29: "6/m", 30: "622", 31: "6mm", 32: "-6m2",
             33: "-6m2", 34: "6/mmm", 35: "23", 36: "m-3", 37: "432", 38: "-43m", 39: "m-3m"}
LAUE_OF_PG = {1: 1, 2: 1, 3: 2, 4: 2, 5: 2, 6: 3, 7: 3, 8: 3, 9: 3, 10: 3, 11: 4, 12: 4, 13: 4,
              14: 5, 15: 5, 16: 5, 17: 5, 18: 5, 19: 8, 20: 8, 21: 9, 22: 9, 23: 9, 24: 10,
              25: 10, 26: 10, 27: 11, 28: 11, 29: 11, 30: 12, 31: 12, 32: 12, 33: 12, 34: 12,
              35: 13, 36: 13, 37: 14, 38: 14, 39: 14}


def group_type(ops):
    rots = np.array([k[0] for k in ops], dtype="intc")
    trans = np.array([k[1] for k in ops], dtype="double") / DEN
    metric = sum(r.T.astype(float) @ r.astype(float) for r in rots)
    lattice = np.linalg.cholesky(metric)  # rows: basis vectors with this metric
    return spglib.get_spacegroup_type_from_symmetry(rots, trans, lattice=lattice, symprec=1e-5)


def group_number(ops):
    rots = np.array([k[0] for k in ops], dtype="intc")
    trans = np.array([k[1] for k in ops], dtype="double") / DEN
    metric = sum(r.T.astype(float) @ r.astype(float) for r in rots)
    lattice = np.linalg.cholesky(metric)  # rows: basis vectors with this metric
    t = spglib.get_spacegroup_type_from_symmetry(rots, trans, lattice=lattice, symprec=1e-5)
    return None if t is None else t["number"]


def gemmi_by_hm(hm):
    """gemmi's setting for an HM symbol of the table, or None. An HM symbol
    without suffix stands for origin choice 2 where there are two."""
    name = hm.strip()
    parts = name.split()
    if len(parts) >= 3 and parts[2] == "3" and parts[1][0].isalpha():
        parts[2] = "-3"  # older cubic form ("P M 3") of the same group
        name = " ".join(parts)
    if ":" not in name:
        sg2 = gemmi.find_spacegroup_by_name(name + ":2")
        if sg2 is not None:
            return sg2
    return gemmi.find_spacegroup_by_name(name)


# --- HM symbols outside gemmi's table: read the symbol against the operators

CENTRING = {"P": [], "A": [(0, 12, 12)], "B": [(12, 0, 12)], "C": [(12, 12, 0)],
            "I": [(12, 12, 12)], "F": [(0, 12, 12), (12, 0, 12), (12, 12, 0)],
            "R": [(16, 8, 8), (8, 16, 16)]}


def rot_order(r):
    m = np.eye(3, dtype=int)
    for k in range(1, 7):
        m = m @ r
        if (m == np.eye(3, dtype=int)).all():
            return k
    raise ValueError("no finite order")


def direction_elements(ops, d):
    """Rotations (order, screw index) and plane types along direction d."""
    d = np.array(d)
    rots, planes = set(), set()
    for rot, tran in ops:
        r = np.array(rot)
        t = np.array(tran)
        det = int(round(np.linalg.det(r)))
        rp = r * det
        if (rp == np.eye(3, dtype=int)).all() or not (rp @ d == d).all():
            continue
        n = rot_order(r)
        w = sum(np.linalg.matrix_power(r, k) @ t for k in range(n)) * 1.0 / n  # intrinsic, 24ths
        if det == 1:
            nn = rot_order(rp)
            lam = w @ d / (d @ d) / DEN  # fraction of the repeat d (with d primitive in the cell)
            rots.add((nn, int(round(lam * nn)) % nn))
        elif rot_order(rp) == 2:
            w = np.mod(np.round(w).astype(int), DEN)
            if not w.any():
                planes.add("m")
            elif set(w.tolist()) <= {0, 12}:
                nz = [i for i in range(3) if w[i]]
                planes.add("abc"[nz[0]] if len(nz) == 1 else "n")
            else:
                planes.add("d")
        else:
            rots.add((-rot_order(rp), 0))
    return rots, planes


def token_ok(token, rots, planes):
    if token == "1":
        return not rots and not planes
    rot, _, plane = token.partition("/")
    if rot and not rot[0].isdigit() and rot[0] != "-":
        rot, plane = "", rot  # a plane alone
    if plane:
        pl = plane.lower()
        if pl == "m":
            if "m" not in planes:
                return False
        elif pl not in planes or "m" in planes:
            return False
    if rot:
        if rot.startswith("-"):
            n = int(rot[1:])
            return (-n, 0) in rots and all(o < n for o, _ in rots if o > 0)
        n, k = int(rot[0]), int(rot[1:] or 0)
        orders = [o for o, _ in rots if o > 0]
        if not orders or max(orders) != n or (n, k) not in rots:
            return False
        return k == 0 or (n, 0) not in rots
    return True


def to_smaller_cell(ops):
    """Operators of a tetragonal C or F cell in the cell a' = (a-b)/2,
    b' = (a+b)/2, c' = c."""
    p = np.array([[1, 1, 0], [-1, 1, 0], [0, 0, 2]]) / 2.0  # columns: new axes
    q = np.array([[1, -1, 0], [1, 1, 0], [0, 0, 1]])       # inverse of p
    out = set()
    for rot, tran in ops:
        r = np.rint(q @ np.array(rot) @ p).astype(int)
        t = q @ np.array(tran)
        out.add(op_key(r, t))
    return out


# The symmetry directions of the symbol positions, each a class of
# directions that the symmetry makes equivalent.
DIRECTIONS = {"mono": [[(1, 0, 0)], [(0, 1, 0)], [(0, 0, 1)]],
              "ortho": [[(1, 0, 0)], [(0, 1, 0)], [(0, 0, 1)]],
              "tetra": [[(0, 0, 1)], [(1, 0, 0), (0, 1, 0)], [(1, 1, 0), (1, -1, 0)]]}


# Spellings the table keeps although they are not the symbol of the
# operators: row 375 names No. 66 in its bca setting (operators "B b m b")
# "B A M B"; the space-group constructor recognises this row by that text.
KNOWN_ALIASES = {(375, "B A M B")}


def hm_reads_ops(hm, num, ops):
    """Problems found when the HM symbol is read against the operators."""
    name, _, suffix = hm.strip().partition(":")
    parts = name.split()
    lat, tokens = parts[0], parts[1:]
    cen = {k[1] for k in ops if k[0] == ((1, 0, 0), (0, 1, 0), (0, 0, 1)) and any(k[1])}
    if cen != set(CENTRING.get(lat, [None])):
        return ["centring differs from lattice letter " + lat]
    if num <= 2:
        inv = any(k[0] == ((-1, 0, 0), (0, -1, 0), (0, 0, -1)) for k in ops)
        return [] if tokens == (["-1"] if inv else ["1"]) else ["symbol " + hm.strip()]
    system = "mono" if num <= 15 else "ortho" if num <= 74 else "tetra" if num <= 142 else None
    if system is None:
        return ["no reader for No. %d" % num]
    if system == "mono" and len(tokens) == 1:
        tokens = ["1", tokens[0], "1"]
    if system == "tetra" and lat in "CF":
        # The doubled C (F) cell of a P (I) group: read the symbol in the
        # smaller cell. The table writes such symbols with the directions
        # either of the doubled cell (where the second and third directions
        # of the smaller cell trade places: "F -4 D 2") or of the smaller
        # cell ("C -4 B 2"); either reading must fit.
        small = to_smaller_cell(ops)
        lat2 = "P" if lat == "C" else "I"
        cen = {k[1] for k in small if k[0] == ((1, 0, 0), (0, 1, 0), (0, 0, 1)) and any(k[1])}
        if cen != set(CENTRING[lat2]):
            return ["centring differs in the smaller cell"]
        t = tokens
        a = hm_reads_ops(" ".join([lat2, t[0], t[2], t[1]]), num, small)
        b = hm_reads_ops(" ".join([lat2] + t), num, small)
        return [] if not a or not b else a
    if system == "tetra":
        tokens = tokens + ["1"] * (3 - len(tokens)) if len(tokens) < 3 else tokens
    problems = []
    for token, dirs in zip(tokens, DIRECTIONS[system]):
        rots, planes = set(), set()
        for d in dirs:
            r_d, p_d = direction_elements(ops, d)
            rots |= r_d
            planes |= p_d
        d = dirs[0]
        if not token_ok(token, rots, planes):
            problems.append("%s along %s (found %s %s)" % (token, d, sorted(rots), sorted(planes)))
    return problems


def setting_label(sg):
    """The setting code of a gemmi setting: origin choice and axis
    permutation or cell choice ("1cab", "2", "b3", "-c1"), or "H" / "R"."""
    ext = sg.ext.strip("\x00 ")
    if ext in ("H", "R"):
        return ext
    return (ext if ext in ("1", "2") else "") + sg.qualifier


def box_covers(ops, box):
    """True when every grid point of the cell has an image in the closed
    box. Works by mapping the grid points of the box by every operator and
    marking the cell points reached."""
    lo = np.array(box[:3]) * (GRID // 24)
    hi = np.array(box[3:]) * (GRID // 24)
    axes = [np.arange(lo[k], hi[k] + 1) for k in range(3)]
    pts = np.stack(np.meshgrid(*axes, indexing="ij"), axis=-1).reshape(-1, 3)
    hit = np.zeros((GRID, GRID, GRID), dtype=bool)
    for rot, tran in ops:
        img = pts @ np.array(rot).T + np.array(tran) * (GRID // DEN)
        img %= GRID
        hit[img[:, 0], img[:, 1], img[:, 2]] = True
    return bool(hit.all()), int((~hit).sum())


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    rows, gens = [], {}
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("R|"):
                p = line.split("|")
                rows.append(dict(index=int(p[1]), num=int(p[2]), hm=p[3], hall=p[4],
                                 laue=int(p[5]), pg=int(p[6]), asu=[int(v) for v in p[7].split()],
                                 setting=p[8]))
            elif line.startswith("G|"):
                _, n, text = line.split("|", 2)
                gens[int(n)] = text
    if len(rows) != 612 or len(gens) != 230:
        print("dump holds %d rows and %d generator lists" % (len(rows), len(gens)))
        return 2

    failures = []
    unknown_hm = []
    for r in rows:
        tag = "row %d (%s / %s)" % (r["index"], r["hm"].strip(), r["hall"].strip())
        try:
            ops = hall_ops(r["hall"].strip())
        except Exception as e:  # noqa: BLE001
            failures.append("%s: Hall symbol not understood: %s" % (tag, e))
            continue
        gt = group_type(ops)
        n = None if gt is None else gt["number"]
        if n != r["num"]:
            failures.append("%s: operators belong to No. %s, row says %d" % (tag, n, r["num"]))
        elif PG_FAMILY.get(r["pg"]) != gt["pointgroup_international"].strip():
            failures.append("%s: point-group code %d, operators have %s"
                            % (tag, r["pg"], gt["pointgroup_international"]))
        else:
            laue = LAUE_OF_PG[r["pg"]]
            if r["setting"].strip() == "R":
                laue = {8: 6, 9: 7}[laue]
            if r["laue"] != laue:
                failures.append("%s: Laue code %d, point group wants %d" % (tag, r["laue"], laue))
        sg = gemmi_by_hm(r["hm"])
        if sg is None:
            unknown_hm.append(r["index"])
            for msg in hm_reads_ops(r["hm"], r["num"], ops):
                if (r["index"], r["hm"].strip()) in KNOWN_ALIASES:
                    continue
                failures.append("%s: HM symbol does not fit the operators: %s" % (tag, msg))
        elif gemmi_group_ops(sg) != ops:
            failures.append("%s: HM symbol names gemmi's %s (%s), another operator set"
                            % (tag, sg.xhm(), sg.hall))
        else:
            label = setting_label(sg)
            if (label or r["num"] > 15) and label != r["setting"].strip():
                failures.append("%s: setting code '%s', gemmi's setting %s is '%s'"
                                % (tag, r["setting"].strip(), sg.xhm(), label))
        ok, missed = box_covers(ops, r["asu"])
        if not ok:
            failures.append("%s: box %s misses %d of %d grid points"
                            % (tag, r["asu"], missed, GRID ** 3))

    for n in range(1, 231):
        text = gens[n].strip()
        try:
            g_ops = [op_from_gemmi(gemmi.Op(t.strip())) for t in text.split(";")]
            group = closure(g_ops)
        except Exception as e:  # noqa: BLE001
            failures.append("generators %d: not understood: %s" % (n, e))
            continue
        num = group_number(group)
        if num != n:
            failures.append("generators %d: closure is No. %s" % (n, num))
            continue
        ref = gemmi.find_spacegroup_by_number(n)
        for ext in ("2", "H"):
            alt = gemmi.find_spacegroup_by_name(ref.hm + ":" + ext)
            if alt is not None:
                ref = alt
        if gemmi_group_ops(ref) != group:
            failures.append("generators %d: closure (%d ops) differs from %s (%d ops)"
                            % (n, len(group), ref.xhm(), len(gemmi_group_ops(ref))))

    for msg in failures:
        print(msg)
    print("checked %d rows (%d HM symbols outside gemmi's table: %s) and 230 generator lists; "
          "%d failures" % (len(rows), len(unknown_hm), " ".join(map(str, unknown_hm)), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
