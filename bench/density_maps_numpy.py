"""Companion of density_maps_bench: numpy's max, min, mean and std of the
benchmark's grid, timed in the same run.

Usage: density_maps_numpy.py GRID N1 N2 N3
GRID holds float32 values, first index fastest. Prints "seconds <s>" (the
best of 5 rounds for the four reductions together) and "values <max> <min>
<mean> <std>"."""
import sys
import time

import numpy as np

n = tuple(int(v) for v in sys.argv[2:5])
rho = np.fromfile(sys.argv[1], dtype="<f4").reshape(n, order="F")
best = None
for _ in range(5):
    t0 = time.perf_counter()
    values = (rho.max(), rho.min(), rho.mean(), rho.std())
    t = time.perf_counter() - t0
    best = t if best is None else min(best, t)
print("seconds %.9g" % best)
print("values %.9g %.9g %.9g %.9g" % tuple(float(v) for v in values))
