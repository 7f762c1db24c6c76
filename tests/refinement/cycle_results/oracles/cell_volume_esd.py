"""Cell volume and its standard deviation from refined reciprocal-metric
coefficients: the volume by gemmi, its gradient with respect to the refined
parameters by central differences (numpy), propagated through their
covariance, g C g.

Usage: cell_volume_esd.py kind
  (kind: cubic, tetragonal, hexagonal, monoclinic, triclinic, tied)
Prints, one item per line:
  the parameter number of each coefficient A..F (0 = fixed)
  the multiplier of each coefficient
  the six coefficient values (single precision)
  k, then the k x k covariance of the parameters, column by column
  the volume and its standard deviation
  a and the standard deviation of a (the first length, by the same rule)
The coefficients are those of 1/d^2 = A h^2 + B k^2 + C l^2 + D kl + E hl
+ F hk; a parameter's shift moves coefficient s by its multiplier.
"""
import os
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "oracles"))
from reciprocal_metric import cell_from, coefficients, parameter_map, random_covariance  # noqa: E402

kind = sys.argv[1]
# cell, parameter numbers of A..F, multipliers of A..F
cells = {
    "cubic": ((5.6402, 5.6402, 5.6402, 90.0, 90.0, 90.0), (1, 1, 1, 0, 0, 0), (1, 1, 1, 1, 1, 1)),
    "tetragonal": ((4.5937, 4.5937, 2.9587, 90.0, 90.0, 90.0), (1, 1, 2, 0, 0, 0), (1, 1, 1, 1, 1, 1)),
    "hexagonal": ((4.9134, 4.9134, 5.4052, 90.0, 90.0, 120.0), (1, 1, 2, 0, 0, 1), (1, 1, 1, 1, 1, 1)),
    "monoclinic": ((7.12, 5.43, 9.87, 90.0, 105.3, 90.0), (1, 2, 3, 0, 4, 0), (1, 1, 1, 1, 1, 1)),
    "triclinic": ((6.1, 7.3, 8.2, 81.5, 97.2, 112.4), (1, 2, 3, 4, 5, 6), (1, 1, 1, 1, 1, 1)),
    # B moves by half of A's shift: a tie by a multiplier other than 1.
    "tied": ((5.0, 6.0, 7.0, 90.0, 90.0, 90.0), (1, 1, 2, 0, 0, 0), (1, 0.5, 1, 1, 1, 1)),
}
cell, numbers, mult = cells[kind]


v = coefficients(cell).astype(np.float32).astype(np.float64)
k = max(numbers)
cov = random_covariance(v[0], k, 11)
jm = parameter_map(numbers, mult, k)


def volume_of(p):
    return gemmi.UnitCell(*cell_from(v + jm @ p)).volume


def length_a(p):
    return cell_from(v + jm @ p)[0]


def gradient(f):
    g = np.zeros(k)
    for n in range(k):
        h = np.zeros(k)
        h[n] = 1e-6 * v[0]
        g[n] = (f(h) - f(-h)) / (2 * h[n])
    return g


zero = np.zeros(k)
gv, ga = gradient(volume_of), gradient(length_a)
items = list(numbers) + list(mult) + list(v) + [k] + list(cov.T.ravel())
items += [volume_of(zero), np.sqrt(gv @ cov @ gv), length_a(zero), np.sqrt(ga @ cov @ ga)]
for x in items:
    print(repr(float(x)))
