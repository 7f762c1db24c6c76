#!/usr/bin/python3
"""Reciprocal frames and lattice nodes from numpy and gemmi, for comparison
with lumeno's frames and node lists.

  frame a b c alpha beta gamma u1(3) u2(3)
      The matrix M (row by row) that carries components on a*, b*, c* into
      the frame with x along u1 and y in the u1-u2 plane on the side of u2:
      the reciprocal basis B from the Cholesky factor of G* (G* = L L^T,
      B = L^T), then the orthonormal frame of B u1, B u2 and M = E^T B.
  nodes a b c alpha beta gamma dmin
      Every h k l other than 0 0 0 with d >= dmin (gemmi's calculate_d),
      one per line: h k l d.
  present a b c alpha beta gamma smin smax hall symbol ...
      Every h k l with smin <= sin(theta)/lambda <= smax that the group
      (gemmi's operators of the Hall symbol) does not extinguish.
"""
import math
import sys

import gemmi
import numpy as np


def basis(cell):
    g = np.array(gemmi.UnitCell(*cell).reciprocal_metric_tensor().as_mat33().tolist())
    return np.linalg.cholesky(g).T


def frame(args):
    cell, u1, u2 = args[:6], np.array(args[6:9]), np.array(args[9:12])
    b = basis(cell)
    v1, v2 = b @ u1, b @ u2
    e1 = v1 / np.linalg.norm(v1)
    w = v2 - (v2 @ e1) * e1
    e2 = w / np.linalg.norm(w)
    e3 = np.cross(e1, e2)
    m = np.vstack([e1, e2, e3]) @ b
    print(" ".join("%.9g" % x for x in m.flatten()))


def nodes(args):
    cell, dmin = args[:6], args[6]
    uc = gemmi.UnitCell(*cell)
    lim = [int(math.ceil(x / dmin)) + 1 for x in cell[:3]]
    for h in range(-lim[0], lim[0] + 1):
        for k in range(-lim[1], lim[1] + 1):
            for l in range(-lim[2], lim[2] + 1):
                if (h, k, l) == (0, 0, 0):
                    continue
                d = uc.calculate_d([h, k, l])
                if d >= dmin:
                    print(h, k, l, "%.9g" % d)


def present(argv):
    cell = [float(x) for x in argv[:6]]
    smin, smax = float(argv[6]), float(argv[7])
    ops = gemmi.symops_from_hall(" ".join(argv[8:]))
    uc = gemmi.UnitCell(*cell)
    lim = [int(math.ceil(2 * smax * x)) + 1 for x in cell[:3]]
    for h in range(-lim[0], lim[0] + 1):
        for k in range(-lim[1], lim[1] + 1):
            for l in range(-lim[2], lim[2] + 1):
                if (h, k, l) == (0, 0, 0):
                    continue
                s = 0.5 / uc.calculate_d([h, k, l])
                if smin <= s <= smax and not ops.is_systematically_absent([h, k, l]):
                    print(h, k, l)


if sys.argv[1] == "present":
    present(sys.argv[2:])
else:
    {"frame": frame, "nodes": nodes}[sys.argv[1]]([float(x) for x in sys.argv[2:]])
