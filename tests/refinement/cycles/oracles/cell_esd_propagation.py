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
import sys

import numpy as np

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


def cell_from(v):
    gs = np.array([[v[0], v[5] / 2, v[4] / 2], [v[5] / 2, v[1], v[3] / 2], [v[4] / 2, v[3] / 2, v[2]]])
    g = np.linalg.inv(gs)
    a, b, c = np.sqrt(np.diag(g))
    al = np.degrees(np.arccos(g[1, 2] / (b * c)))
    be = np.degrees(np.arccos(g[0, 2] / (a * c)))
    ga = np.degrees(np.arccos(g[0, 1] / (a * b)))
    return np.array([a, b, c, al, be, ga])


v = coefficients(cell).astype(np.float32).astype(np.float64)
k = max(numbers)
rng = np.random.default_rng(7)
m = rng.normal(size=(2 * k, k))
cov = (m.T @ m) * 1e-8 * (v[0] ** 2)
cov = cov.astype(np.float32).astype(np.float64)
mult = np.ones(6)
# Map parameters to coefficients: J_map[s, n-1] = multiplier.
jm = np.zeros((6, k))
for s, n in enumerate(numbers):
    if n:
        jm[s, n - 1] = mult[s]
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
