"""Independent check of the displacement-coefficient relations of a site.

  sites GROUP...  for every Wyckoff position of the named groups (cctbx
                  names) prints a header "site GROUP|LETTER" and then the
                  rotations of its site-symmetry group, nine integers a line
                  (row by row).
  check           reads the same blocks back with, after each rotation,
                  "| c1..c6 f1..f6", the relation codes and factors found for
                  it (coefficient order b11 b22 b33 b12 b13 b23). For every
                  rotation the tensors the relations allow must be exactly
                  those the rotation leaves invariant (R b R^T = b, numpy),
                  and for every site the intersection over its rotations
                  must be the subspace of cctbx's tabulated ADP constraints.
                  Prints a line per disagreement and "checked N" at the end.
"""
import sys

import numpy as np
from cctbx import sgtbx

PAIRS = [(0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2)]


def site_rotations(group, letter):
    sgi = sgtbx.space_group_info(group)
    uc = sgi.any_compatible_unit_cell(volume=1000)
    table = sgi.wyckoff_table()
    for i in range(table.size()):
        pos = table.position(i)
        if pos.letter() != letter:
            continue
        site = pos.special_op() * (0.1234, 0.2345, 0.3456)
        ss = sgtbx.site_symmetry(uc, sgi.group(), site)
        rots = [[int(v) // m.r().den() for v in m.r().num()] for m in ss.matrices()]
        c = ss.adp_constraints()
        n = c.n_independent_params()
        basis = []
        for k in range(n):
            v = [0.0] * n
            v[k] = 1.0
            basis.append(list(c.all_params(v)))
        return rots, np.array(basis).reshape(-1, 6)
    raise KeyError(group + " " + letter)


def list_sites(groups):
    for group in groups:
        sgi = sgtbx.space_group_info(group)
        table = sgi.wyckoff_table()
        for i in range(table.size()):
            letter = table.position(i).letter()
            rots, _ = site_rotations(group, letter)
            print("site %s|%s" % (group, letter))
            for r in rots:
                print(" ".join(str(v) for v in r))


def invariant_basis(rot):
    """Rows spanning the symmetric tensors b with R b R^T = b."""
    r = np.array(rot, float).reshape(3, 3)
    a = np.zeros((6, 6))
    for col, (k, l) in enumerate(PAIRS):
        b = np.zeros((3, 3))
        b[k, l] = b[l, k] = 1.0
        img = r @ b @ r.T
        for row, (i, j) in enumerate(PAIRS):
            a[row, col] = img[i, j] - b[i, j]
    _, s, vt = np.linalg.svd(a)
    rank = int(np.sum(s > 1e-8))
    return vt[rank:]


def relation_basis(codes, factors):
    """Rows spanning the tensors the codes and factors allow."""
    free = [k for k in range(6) if codes[k] == k + 1 and factors[k] != 0.0]
    rows = []
    for f in free:
        v = np.zeros(6)
        for k in range(6):
            c, value, steps = k, 1.0, 0
            while True:
                code = codes[c]
                if code < 1 or code > 6 or steps > 6:
                    raise ValueError("undetermined or looping relation")
                if code == c + 1:
                    value = 0.0 if factors[c] == 0.0 else value * (1.0 if c == f else 0.0)
                    break
                value *= factors[c]
                c = code - 1
                steps += 1
            v[k] = value
        rows.append(v)
    return np.array(rows).reshape(-1, 6)


def same_space(a, b):
    a = np.asarray(a).reshape(-1, 6)
    b = np.asarray(b).reshape(-1, 6)
    ra = np.linalg.matrix_rank(a, tol=1e-6) if a.size else 0
    rb = np.linalg.matrix_rank(b, tol=1e-6) if b.size else 0
    both = np.vstack([a, b]) if a.size or b.size else np.zeros((0, 6))
    rab = np.linalg.matrix_rank(both, tol=1e-6) if both.size else 0
    return ra == rb == rab


def intersection(spaces):
    """Intersection of row spaces (each an n x 6 array)."""
    # The complement of each space is given by the null space of its rows;
    # the intersection is the null space of all complements together.
    comps = []
    for sp in spaces:
        if sp.size == 0:
            return np.zeros((0, 6))
        _, s, vt = np.linalg.svd(sp)
        rank = int(np.sum(s > 1e-8))
        comps.append(vt[rank:])
    if not comps:
        return np.eye(6)
    allc = np.vstack(comps) if any(c.size for c in comps) else np.zeros((0, 6))
    if allc.size == 0:
        return np.eye(6)
    _, s, vt = np.linalg.svd(allc)
    rank = int(np.sum(s > 1e-8))
    return vt[rank:]


def check():
    count = 0
    bad = 0
    site = None
    spaces = []

    def finish():
        nonlocal bad
        if site is None:
            return
        group, letter = site.split("|")
        _, tabulated = site_rotations(group, letter)
        if not same_space(intersection(spaces), tabulated):
            bad += 1
            print("MISMATCH site %s %s: relations differ from the tabulated ones" % (group, letter))

    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        if line.startswith("site "):
            finish()
            site = line[5:]
            spaces = []
            continue
        rot_text, rel_text = line.split("|")
        rot = [int(v) for v in rot_text.split()]
        rel = rel_text.split()
        codes = [int(v) for v in rel[:6]]
        factors = [float(v) for v in rel[6:12]]
        count += 1
        try:
            mine = relation_basis(codes, factors)
        except ValueError as exc:
            bad += 1
            print("MISMATCH rotation %s: %s" % (rot_text.strip(), exc))
            spaces.append(np.zeros((0, 6)))
            continue
        if not same_space(mine, invariant_basis(rot)):
            bad += 1
            print("MISMATCH rotation %s: codes %s factors %s" % (rot_text.strip(), codes, factors))
        spaces.append(mine)
    finish()
    print("checked %d" % count)
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "sites":
        list_sites(sys.argv[2:])
    elif len(sys.argv) == 2 and sys.argv[1] == "check":
        sys.exit(check())
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
