"""numpy.loadtxt on an XYSigma file, for the pattern-file benchmark: argv
the file, the header lines to skip and the repetitions. Prints the
fastest time of one read in seconds and the number of points read."""

import sys
import time

import numpy as np

name, skip, reps = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
best = float("inf")
rows = 0
for _ in range(reps):
    t0 = time.perf_counter()
    data = np.loadtxt(name, skiprows=skip, comments="!", dtype=np.float32)
    best = min(best, time.perf_counter() - t0)
    rows = data.shape[0]
print(best, rows)
