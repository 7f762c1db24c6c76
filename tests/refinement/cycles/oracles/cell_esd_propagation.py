"""Direct cell and its standard deviations from refined reciprocal-metric
coefficients, by numpy propagation of errors.

Usage: cell_esd_propagation.py kind   (kind: cubic, monoclinic, triclinic)
Prints, one item per line:
  k (number of refined parameters)
  the parameter number of each of the six coefficients A..F (0 = fixed)
  the multiplier of each coefficient
  the six coefficient values
  the k x k covariance of the parameters, column by column
  a b c alpha beta gamma
  sigma of each of them
The coefficients are those of 1/d^2 = A h^2 + B k^2 + C l^2 + D kl + E hl
+ F hk; the cell follows from the inverse of the reciprocal metric, its
Jacobian by central differences in double precision.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "oracles"))
from reciprocal_metric import cell_from, parameter_map, random_covariance  # noqa: E402

kind = sys.argv[1]
cells = {
    "cubic": ((5.6402, 5.6402, 5.6402, 90.0, 90.0, 90.0), (1, 1, 1, 0, 0, 0)),
    "monoclinic": ((7.12, 5.43, 9.87, 90.0, 105.3, 90.0), (1, 2, 3, 0, 4, 0)),
    "triclinic": ((6.1, 7.3, 8.2, 81.5, 97.2, 112.4), (1, 2, 3, 4, 5, 6)),
}
cell, numbers = cells[kind]


def direct_metric(c):
    a, b, cc, al, be, ga = c
    ca, cb, cg = np.cos(np.radians([al, be, ga]))
    return np.array([[a * a, a * b * cg, a * cc * cb], [a * b * cg, b * b, b * cc * ca], [a * cc * cb, b * cc * ca, cc * cc]])


def coefficients(c):
    g = np.linalg.inv(direct_metric(c))
    return np.array([g[0, 0], g[1, 1], g[2, 2], 2 * g[1, 2], 2 * g[0, 2], 2 * g[0, 1]])


v = coefficients(cell).astype(np.float32).astype(np.float64)
k = max(numbers)
cov = random_covariance(v[0], k, 7)
mult = np.ones(6)
jm = parameter_map(numbers, mult, k)
vcov = jm @ cov @ jm.T
jac = np.zeros((6, 6))
for s in range(6):
    h = 1e-6 * max(abs(v[s]), 1e-3)
    up, dn = v.copy(), v.copy()
    up[s] += h
    dn[s] -= h
    jac[:, s] = (cell_from(up) - cell_from(dn)) / (2 * h)
sig = np.sqrt(np.maximum(0.0, np.diag(jac @ vcov @ jac.T)))
out = [k] + list(numbers) + list(mult) + list(v) + list(cov.flatten(order="F")) + list(cell_from(v)) + list(sig)
print("\n".join(repr(float(x)) if not isinstance(x, int) else str(x) for x in out))
