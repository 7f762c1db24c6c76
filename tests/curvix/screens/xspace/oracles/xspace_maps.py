"""Oracle of the x-space maps of a diffraction profile, from the physics.

Reads lines "map p1 p2 value" on standard input and writes one float64
result a line:
  t2d   lambda - 2theta   Bragg's law d = lambda / (2 sin theta)
  d2t   lambda - d        2theta = 2 asin(lambda / 2d), 180 degrees beyond
  tof2d dtt1 dtt2 t       the root of dtt2 d^2 + dtt1 d - t = 0 nearest t/dtt1
  d2tof dtt1 dtt2 d       t = dtt1 d + dtt2 d^2
  d2q, d2s, s2q, q2s      Q = 2 pi / d, s = 1 / d, Q = 2 pi s
"""
import math
import sys

import numpy as np


def tof_to_d(dtt1, dtt2, t):
    if dtt2 == 0.0:
        return t / dtt1
    roots = np.roots([dtt2, dtt1, -t])
    real = [r.real for r in roots if abs(r.imag) <= 1e-12 * max(1.0, abs(r.real))]
    if not real:
        return float("nan")
    if dtt1 == 0.0:
        best = max(real)  # d = +sqrt(t / dtt2)
    else:
        best = min(real, key=lambda r: abs(r - t / dtt1))
    # One Newton step on the polynomial polishes the root numpy found.
    f = dtt2 * best * best + dtt1 * best - t
    return best - f / (2.0 * dtt2 * best + dtt1)


def value(kind, p1, p2, v):
    if kind == "t2d":
        return p1 / (2.0 * math.sin(math.radians(v / 2.0)))
    if kind == "d2t":
        x = p1 / (2.0 * v)
        return 180.0 if x > 1.0 else 2.0 * math.degrees(math.asin(x))
    if kind == "tof2d":
        return tof_to_d(p1, p2, v)
    if kind == "d2tof":
        return p1 * v + p2 * v * v
    if kind == "d2q":
        return 2.0 * math.pi / v
    if kind == "d2s":
        return 1.0 / v
    if kind == "s2q":
        return 2.0 * math.pi * v
    if kind == "q2s":
        return v / (2.0 * math.pi)
    raise SystemExit("unknown map " + kind)


for line in sys.stdin:
    w = line.split()
    if not w:
        continue
    print("%.17g" % value(w[0], float(w[1]), float(w[2]), float(w[3])))
