"""Reference values for the cell-metrics tests, from python3-gemmi and cctbx.

Reads requests from standard input, one per line, and writes one line of
numbers per request (17 significant digits):

  metrics a b c alpha beta gamma
      volume, a*, b*, c*, alpha*, beta*, gamma*, the direct metric tensor
      (11 22 33 12 13 23), the reciprocal one, and the orthogonalisation
      matrix (row by row, x along a, y in the ab-plane).
  adp a b c alpha beta gamma u11 u22 u33 u12 u13 u23
      B (6), beta (6) of the U tensor, then U_eq.
  niggli a b c alpha beta gamma
      the parameters of the Niggli-reduced cell (six numbers).
  twofold a b c alpha beta gamma tolerance
      the number of twofold rotations of the lattice point group.
  random_cells seed n
      writes n lines "a b c alpha beta gamma" of random cells: one in three
      near reduced, the others far from reduced (a reduced cell taken to a
      new basis by random integer shears, as far as single precision still
      fixes the lattice), every value rounded to single precision.
"""
import math
import random
import sys

import gemmi
import numpy as np
from cctbx import crystal, sgtbx, uctbx
from cctbx.sgtbx import lattice_symmetry


def f32(x):
    return float(np.float32(x))


def fmt(values):
    return " ".join("%.17g" % v for v in values)


def metrics(p):
    cell = gemmi.UnitCell(*p)
    r = cell.reciprocal()
    g = cell.metric_tensor()
    gr = cell.reciprocal_metric_tensor()
    orth = [x for row in cell.orth.mat.tolist() for x in row]
    out = [cell.volume, r.a, r.b, r.c, r.alpha, r.beta, r.gamma]
    out += [g.u11, g.u22, g.u33, g.u12, g.u13, g.u23]
    out += [gr.u11, gr.u22, gr.u33, gr.u12, gr.u13, gr.u23]
    return out + orth


def adp(p, u):
    cell = gemmi.UnitCell(*p)
    r = cell.reciprocal()
    rl = [r.a, r.b, r.c]
    pairs = [(0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2)]
    b = [8.0 * math.pi ** 2 * x for x in u]
    beta = [2.0 * math.pi ** 2 * x * rl[i] * rl[j] for x, (i, j) in zip(u, pairs)]
    ueq = cell.calculate_u_eq(gemmi.SMat33d(*u))
    return b + beta + [ueq]


def niggli(p):
    cell = gemmi.UnitCell(*p)
    gv = gemmi.GruberVector(cell, None, False)
    gv.niggli_reduce(epsilon=1e-9 * max(p[0], p[1], p[2]) ** 2, iteration_limit=100000)
    return list(gv.cell_parameters())


def twofold(p, tol):
    uc = uctbx.unit_cell(tuple(p))
    cs = crystal.symmetry(unit_cell=uc, space_group_symbol="P 1")
    niggli_cs = cs.change_basis(cs.change_of_basis_op_to_niggli_cell())
    group = lattice_symmetry.group(niggli_cs.unit_cell(), max_delta=tol)
    return [sum(1 for op in group.all_ops() if op.r().info().type() == 2)]


def params_of(basis):
    a, b, c = basis
    la, lb, lc = (math.sqrt(np.dot(v, v)) for v in (a, b, c))
    ang = lambda x, y, lx, ly: math.degrees(math.acos(np.dot(x, y) / (lx * ly)))
    return [la, lb, lc, ang(b, c, lb, lc), ang(a, c, la, lc), ang(a, b, la, lb)]


def random_cells(seed, n):
    rng = random.Random(seed)
    lines = []
    while len(lines) < n:
        p = [rng.uniform(2.0, 12.0) for _ in range(3)] + [rng.uniform(60.0, 120.0) for _ in range(3)]
        try:
            cell = gemmi.UnitCell(*p)
        except Exception:
            continue
        if not cell.volume > 0.2 * p[0] * p[1] * p[2]:
            continue
        orth = np.array(cell.orth.mat.tolist())
        basis = [orth[:, 0], orth[:, 1], orth[:, 2]]
        if len(lines) % 3 != 0:
            for _ in range(rng.randint(2, 6)):
                i, j = rng.sample(range(3), 2)
                k = rng.choice([-6, -5, -4, -3, -2, 2, 3, 4, 5, 6])
                basis[i] = basis[i] + k * basis[j]
        q = [f32(x) for x in params_of(basis)]
        # Single precision holds the metric of the input to 1e-7 of its
        # largest element; keep cells whose reduced lattice it still fixes
        # (longest input length at most 12 times the reduced cell's scale,
        # volume at least a tenth of abc).
        if max(q[:3]) > 12.0 * cell.volume ** (1.0 / 3.0):
            continue
        try:
            if not gemmi.UnitCell(*q).volume > 0.1 * q[0] * q[1] * q[2]:
                continue
        except Exception:
            continue
        lines.append(fmt(q))
    return lines


def main():
    out = []
    for line in sys.stdin:
        w = line.split()
        if not w:
            continue
        kind, v = w[0], [float(x) for x in w[1:]]
        if kind == "metrics":
            out.append(fmt(metrics(v[:6])))
        elif kind == "adp":
            out.append(fmt(adp(v[:6], v[6:12])))
        elif kind == "niggli":
            out.append(fmt(niggli(v[:6])))
        elif kind == "twofold":
            out.append(fmt(twofold(v[:6], v[6])))
        elif kind == "random_cells":
            out.extend(random_cells(int(v[0]), int(v[1])))
        else:
            sys.exit("unknown request " + kind)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
