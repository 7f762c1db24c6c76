"""Least-squares shifts of a weighted problem.

Reads from standard input: m n, then m rows of n Jacobian entries, then m
residuals, then m weights. Prints the n shifts that minimise
sum_i w_i (r_i - J_i . x)^2, from numpy.linalg.lstsq on the rows scaled by
sqrt(w_i), one per line, in double precision.
"""
import sys

import numpy as np

data = sys.stdin.read().split()
m, n = int(data[0]), int(data[1])
values = np.array([float(v) for v in data[2:]], dtype=np.float64)
jac = values[: m * n].reshape(m, n)
res = values[m * n : m * n + m]
w = values[m * n + m : m * n + 2 * m]
sw = np.sqrt(w)
x, *_ = np.linalg.lstsq(jac * sw[:, None], res * sw, rcond=None)
print("\n".join(repr(float(v)) for v in x))
