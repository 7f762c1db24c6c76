"""Direct cell, its standard deviations, volume and orthogonalisation from
refined reciprocal-metric coefficients (numpy propagation, gemmi metric).

Usage: cell_rebuild.py kind   (kind: hexagonal, triclinic, near90)
Prints, one item per line:
  the parameter number of each coefficient A..F (0 = fixed)
  the six coefficient values (single precision)
  k, then the k x k covariance of the parameters, column by column
  a b c alpha beta gamma (angles within 2e-5 of 90 or 120 snapped)
  their standard deviations
  the volume (gemmi)
  the orthogonalisation matrix (gemmi, x along a), row by row
The coefficients are those of 1/d^2 = A h^2 + B k^2 + C l^2 + D kl + E hl + F hk.
"""
import os
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "oracles"))
from reciprocal_metric import cell_from, coefficients, parameter_map, random_covariance  # noqa: E402

kind = sys.argv[1]
cells = {
    "hexagonal": ((4.9134, 4.9134, 5.4052, 90.0, 90.0, 120.0), (1, 1, 2, 0, 0, 1)),
    "triclinic": ((6.1, 7.3, 8.2, 81.5, 97.2, 112.4), (1, 2, 3, 4, 5, 6)),
    "near90": ((7.12, 5.43, 9.87, 89.99999, 105.3, 90.0), (1, 2, 3, 4, 5, 6)),
}
cell, numbers = cells[kind]


v = coefficients(cell).astype(np.float32).astype(np.float64)
k = max(numbers)
cov = random_covariance(v[0], k, 5)
jm = parameter_map(numbers, np.ones(6), k)
cov6 = jm @ cov @ jm.T
jac = np.zeros((6, 6))
for s in range(6):
    h = 1e-6 * max(abs(v[s]), 1e-3)
    up, dn = v.copy(), v.copy()
    up[s] += h
    dn[s] -= h
    jac[:, s] = (cell_from(up) - cell_from(dn)) / (2 * h)
sig = np.sqrt(np.maximum(np.diag(jac @ cov6 @ jac.T), 0.0))
out = cell_from(v)
for i in range(3, 6):
    for target in (90.0, 120.0):
        if abs(out[i] - target) < 2e-5:
            out[i] = target
uc = gemmi.UnitCell(*out)
items = list(numbers) + list(v) + [k] + list(cov.T.ravel()) + list(out) + list(sig) + [uc.volume]
items += list(np.array(uc.orth.mat.tolist()).ravel())
for x in items:
    print(repr(float(x)))
