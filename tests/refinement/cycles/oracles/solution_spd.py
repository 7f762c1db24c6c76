"""Random symmetric positive-definite systems and their solutions.

Usage: solution_spd.py n seed
Prints n, then the matrix (float32 values, column by column), the right-hand
side, the inverse (column by column), the solution and the condition number
||A||_inf ||A^-1||_inf, one number per line, all from numpy in double
precision on the float32 inputs.
"""
import sys

import numpy as np

n = int(sys.argv[1])
rng = np.random.default_rng(int(sys.argv[2]))
j = rng.normal(size=(3 * n, n))
# Columns of very different magnitudes, as parameters of a refinement have.
j *= 10.0 ** rng.uniform(-2, 2, size=n)
a = (j.T @ j).astype(np.float32)
b = rng.normal(size=n).astype(np.float32)
a64 = a.astype(np.float64)
inv = np.linalg.inv(a64)
x = np.linalg.solve(a64, b.astype(np.float64))
cond = np.abs(a64).sum(axis=1).max() * np.abs(inv).sum(axis=1).max()
out = [str(n)]
out += [repr(float(v)) for v in a.flatten(order="F")]
out += [repr(float(v)) for v in b]
out += [repr(float(v)) for v in inv.flatten(order="F")]
out += [repr(float(v)) for v in x]
out.append(repr(float(cond)))
print("\n".join(out))
