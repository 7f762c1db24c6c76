"""Companion of lsq_bench: scipy's leastsq on the points the benchmark
writes (x, y per line), with the analytic Jacobian (der) or forward
differences (dif), from the benchmark's start.

Usage: lsq_leastsq.py <expsat|gsum> <der|dif> <points file>
Prints fits per second and model calls per fit (residual and Jacobian
calls together)."""
import sys
import time

import numpy as np
from scipy.optimize import leastsq

CENTRES = [10.0, 25.0, 40.0, 55.0, 70.0, 85.0]


def expsat(p, x):
    return p[0] * (1.0 - np.exp(-p[1] * x))


def expsat_jac(p, x):
    e = np.exp(-p[1] * x)
    return np.column_stack([1.0 - e, p[0] * x * e])


def gsum(p, x):
    y = p[0] + p[1] * (x - 50.0) / 50.0
    for k in range(6):
        h, c, w = p[2 + 3 * k:5 + 3 * k]
        y = y + h * np.exp(-0.5 * ((x - c) / w) ** 2)
    return y


def gsum_jac(p, x):
    cols = [np.ones_like(x), (x - 50.0) / 50.0]
    for k in range(6):
        h, c, w = p[2 + 3 * k:5 + 3 * k]
        u = (x - c) / w
        e = np.exp(-0.5 * u * u)
        cols += [e, h * e * u / w, h * e * u * u / w]
    return np.column_stack(cols)


def main():
    kind, jac, path = sys.argv[1:4]
    x, y = np.loadtxt(path, unpack=True)
    if kind == "expsat":
        f, j, start = expsat, expsat_jac, [500.0, 1.0e-4]
    else:
        f, j = gsum, gsum_jac
        start = [8.0, 0.0]
        for k in range(6):
            start += [0.8 * (100.0 + 100.0 * k), CENTRES[k] + 0.3, 1.2 * (1.5 + 0.3 * k)]
    calls = [0]

    def res(p):
        calls[0] += 1
        return y - f(p, x)

    def dres(p):
        calls[0] += 1
        return -j(p, x)

    fits = 0
    t0 = time.perf_counter()
    while time.perf_counter() - t0 < 1.0:
        if jac == "der":
            leastsq(res, start, Dfun=dres)
        else:
            leastsq(res, start)
        fits += 1
    print(fits / (time.perf_counter() - t0), calls[0] / fits)


if __name__ == "__main__":
    main()
