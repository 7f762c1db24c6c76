"""Standard deviation of an interatomic distance by finite differences.

Input (stdin), one case per line: a b c alpha beta gamma, their six sigmas,
x0 (3), x1 (3), s0 (3), s1 (3) -- 24 numbers. Output per case: "d sd", the
distance from the metric tensor and its standard deviation propagated in
double precision through central differences over the 12 parameters.
"""
import sys

import numpy as np


def distance(p):
    a, b, c, al, be, ga = p[:6]
    ca, cb, cg = np.cos(np.radians([al, be, ga]))
    g = np.array([[a * a, a * b * cg, a * c * cb],
                  [a * b * cg, b * b, b * c * ca],
                  [a * c * cb, b * c * ca, c * c]])
    dx = p[9:12] - p[6:9]
    return float(np.sqrt(dx @ g @ dx))


for line in sys.stdin.read().splitlines():
    v = np.array([float(x) for x in line.split()])
    if v.size == 0:
        continue
    cell, csig, x0, x1, s0, s1 = v[:6], v[6:12], v[12:15], v[15:18], v[18:21], v[21:24]
    p = np.concatenate([cell, x0, x1])
    sig = np.concatenate([csig, s0, s1])
    var = 0.0
    for k in range(p.size):
        h = 1e-6 * max(1.0, abs(p[k]))
        up, dn = p.copy(), p.copy()
        up[k] += h
        dn[k] -= h
        var += ((distance(up) - distance(dn)) / (2 * h) * sig[k]) ** 2
    print("%.10f %.10f" % (distance(p), np.sqrt(var)))
