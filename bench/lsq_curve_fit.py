"""Companion of lsq_bench: scipy's curve_fit (method 'lm') on the points
the benchmark writes (x, y, w per line), the same Gaussian peak on a
linear background from the same start.

Usage: lsq_curve_fit.py <points file>
Prints fits per second and model calls per fit."""
import sys
import time

import numpy as np
from scipy.optimize import curve_fit


def model(x, b0, b1, h, x0, s):
    return b0 + b1 * (x - 40.0) + h * np.exp(-0.5 * ((x - x0) / s) ** 2)


def main():
    x, y, w = np.loadtxt(sys.argv[1], unpack=True)
    sigma = 1.0 / np.sqrt(w)
    start = [45.0, 0.0, 1500.0, 40.0, 1.0]
    calls = [0]

    def counted(*a):
        calls[0] += 1
        return model(*a)

    fits = 0
    t0 = time.perf_counter()
    while time.perf_counter() - t0 < 1.0:
        curve_fit(counted, x, y, p0=start, sigma=sigma, absolute_sigma=True, method="lm")
        fits += 1
    elapsed = time.perf_counter() - t0
    print(fits / elapsed, calls[0] / fits)


if __name__ == "__main__":
    main()
