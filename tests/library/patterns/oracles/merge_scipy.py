"""The merge of patterns from their natural cubic splines (scipy): argv the
file of the patterns (per pattern a line "pattern n ymax xmin xmax step",
then n lines "x y variance") and the norm (0: the largest ymax). On the
finest step over the union of the ranges (the grid in single precision,
as the library forms it), each point takes the mean over the patterns
whose range covers it (to a thousandth of the step) of the spline value
times norm/ymax, the variance the sum of (norm/ymax)^2 times the variance
at the located point (x_j <= x < x_j+1) over the square of their number.
Prints "x y variance count" a point."""

import sys

import numpy as np
from scipy.interpolate import CubicSpline

pats = []
with open(sys.argv[1]) as f:
    lines = f.read().split("\n")
i = 0
while i < len(lines):
    w = lines[i].split()
    if not w:
        i += 1
        continue
    n, ymax, xmin, xmax, step = int(w[1]), float(w[2]), float(w[3]), float(w[4]), float(w[5])
    rows = np.array([[float(v) for v in lines[i + 1 + k].split()] for k in range(n)])
    pats.append(dict(x=rows[:, 0], y=rows[:, 1], v=rows[:, 2], ymax=ymax, xmin=xmin, xmax=xmax, step=step,
                     spline=CubicSpline(rows[:, 0], rows[:, 1], bc_type="natural")))
    i += 1 + n

norm = float(sys.argv[2]) or max(p["ymax"] for p in pats)
xmin = np.float32(min(p["xmin"] for p in pats))
xmax = np.float32(max(p["xmax"] for p in pats))
step = np.float32(min(p["step"] for p in pats))
m = int(np.floor(float(np.float32(xmax - xmin) / step) + 0.5)) + 1
tol = 1.0e-3 * float(step)
for k in range(m):
    x = float(np.float32(xmin + np.float32(k) * step))
    y = v = 0.0
    cnt = 0
    for p in pats:
        if x < p["xmin"] - tol or x > p["xmax"] + tol:
            continue
        r = norm / p["ymax"]
        j = min(max(int(np.searchsorted(p["x"], x, side="right")) - 1, 0), len(p["x"]) - 1)
        y += r * float(p["spline"](x))
        v += r * r * p["v"][j]
        cnt += 1
    if cnt:
        print(repr(x), repr(y / cnt), repr(abs(v) / cnt ** 2), cnt)
    else:
        print(repr(x), 0.0, 1.0, 0)
