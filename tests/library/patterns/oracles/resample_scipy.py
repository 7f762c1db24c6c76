"""Resamples the columns of an XYSigma file onto a constant step with a
natural cubic spline (scipy), as interpolation code 1 asks: argv file,
number of header lines, step, number of points. Prints y and |variance|
at each grid point x(1) + (k - 1) step."""

import sys

import numpy as np
from scipy.interpolate import CubicSpline

name, skip, step, npts = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
data = np.loadtxt(name, skiprows=skip, comments="!", dtype=np.float64)
x, y, s = data[:, 0], data[:, 1], data[:, 2]
grid = x[0] + np.arange(npts) * np.float32(step)
fy = CubicSpline(x, y, bc_type="natural")(grid)
fv = np.abs(CubicSpline(x, s * s, bc_type="natural")(grid))
for a, b in zip(fy, fv):
    print(repr(float(a)), repr(float(b)))
