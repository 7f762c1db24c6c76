"""The intensities of a profile on the even grid of its range: the cubic
spline through its points with the slopes of the first and last chords at
the ends (scipy's CubicSpline, clamped ends), at xmin + (k - 1) * step for
k = 1 .. n, step = (xmax - xmin) / (n - 1), the grid worked in single
precision as the program works it.

Input (stdin): n, then n lines "x y". Output: n values, one a line.
"""
import sys

import numpy as np
from scipy.interpolate import CubicSpline


def main():
    data = sys.stdin.read().split()
    n = int(data[0])
    xy = np.array(data[1:1 + 2 * n], dtype=float).reshape(n, 2)
    x, y = xy[:, 0], xy[:, 1]
    s1 = (y[1] - y[0]) / (x[1] - x[0])
    sn = (y[-1] - y[-2]) / (x[-1] - x[-2])
    spline = CubicSpline(x, y, bc_type=((1, s1), (1, sn)))
    xmin, xmax = np.float32(x[0]), np.float32(x[-1])
    step = np.float32((xmax - xmin) / np.float32(n - 1))
    for k in range(n):
        g = np.float32(xmin + np.float32(k) * step)
        print(repr(float(spline(float(g)))))


main()
