"""Companion of fft_bench: times numpy.fft (pocketfft) on the input the
benchmark wrote, in the same run.

Usage: fft_numpy.py KIND INPUT SHAPE
  KIND fft (one dimension, numpy.fft.fft) or fftn (numpy.fft.fftn with the
  factor 1/N, as fft_3d with isign -1); INPUT the complex64 values, first
  index fastest; SHAPE the extents joined by "x".
Prints the best time of one transform in seconds (numpy computes in double
precision)."""
import sys
import time

import numpy as np

kind, path, extents = sys.argv[1], sys.argv[2], sys.argv[3]
shape = tuple(int(s) for s in extents.split("x"))
x = np.fromfile(path, dtype="<c8").reshape(shape, order="F")
if kind == "fft":
    call = lambda: np.fft.fft(x)
else:
    call = lambda: np.fft.fftn(x, norm="forward")
call()
best = float("inf")
for _ in range(5):
    reps, t0 = 0, time.perf_counter()
    while True:
        call()
        reps += 1
        t = time.perf_counter() - t0
        if t > 0.05:
            break
    best = min(best, t / reps)
print(f"{best:.9e}")
