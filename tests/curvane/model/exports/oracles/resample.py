"""The free-format resampling of a pattern, from scipy: the cubic spline
through the knots with its end slopes equal to the end secants, evaluated
at start + (j - 1) step for j = 1 .. n, each value rounded as
floor(v + 0.5). Reads on standard input the line "start step n", then one
"x y" line per knot; prints one "value rounded" line per abscissa.
"""
import sys

import numpy as np
from scipy.interpolate import CubicSpline

lines = sys.stdin.read().split("\n")
start, step, n = lines[0].split()
start, step, n = float(np.float32(start)), float(np.float32(step)), int(n)
knots = np.array([[float(v) for v in l.split()] for l in lines[1:] if l.strip()])
x, y = knots[:, 0], knots[:, 1]
s0 = (y[1] - y[0]) / (x[1] - x[0])
sn = (y[-1] - y[-2]) / (x[-1] - x[-2])
spline = CubicSpline(x, y, bc_type=((1, s0), (1, sn)), extrapolate=True)
for j in range(n):
    u = np.float32(np.float32(start) + np.float32(j) * np.float32(step))
    v = float(spline(float(u)))
    print(repr(v), int(np.floor(v + 0.5)))
