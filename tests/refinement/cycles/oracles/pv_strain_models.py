"""Strain models of the strain-model family and the cell-distribution
family, rewritten in double precision with numpy.

stdin: one JSON object per line with the keys
  family ("model" or "cell"), model, laue, hkl [3], cell [a b c al be ga],
  p [15], F, axis [s1 s2 s3] (model 7 only);
stdout: the value of each case, one per line.
1/d^2 and the quadratic form are computed here from the cell."""
import json
import math
import sys

import numpy as np


def reciprocal_metric(cell):
    a, b, c, al, be, ga = cell
    al, be, ga = (math.radians(x) for x in (al, be, ga))
    g = np.array(
        [
            [a * a, a * b * math.cos(ga), a * c * math.cos(be)],
            [a * b * math.cos(ga), b * b, b * c * math.cos(al)],
            [a * c * math.cos(be), b * c * math.cos(al), c * c],
        ]
    )
    return np.linalg.inv(g)


def model_value(m, h, k, l, cell, p, F, axis, gr):
    a, b, c, _, _, ga = cell
    v = np.array([h, k, l])
    M = float(v @ gr @ v)
    ga = math.radians(ga)
    if m == 1:
        X = 2 * abs(h * h - k * k) / (a * a * M)
        return F * (p[0] * X) ** 2
    if m == 2:
        X = 2 * h * h / (a * a * M)
        return F * (p[0] * X) ** 2
    if m == 3:
        X = (abs(h + k) / (a * math.cos(ga / 2))) ** 2 / (2 * M)
        return F * (p[0] * X) ** 2
    if m == 4:
        U = abs(h + k) / (a * math.cos(ga / 2))
        V = abs(h - k) / (b * math.sin(ga / 2))
        return F * (p[0] ** 2 * U**4 + p[1] ** 2 * V**4) / (16 * M * M)
    hp, kp, lp = h / a, k / b, l / c
    if m == 5:
        sx, sy, co = p[0], p[1], p[2]
        return 4 * F * (sx * sx * hp**4 + 2 * co * sx * sy * hp**2 * kp**2 + sy * sy * kp**4) / M**2
    if m == 6:
        sx, sy, sz = p[0], p[1], p[2]
        t = sx**2 * hp**4 + sy**2 * kp**4 + sz**2 * lp**4 - 2 * sx * sy * hp**2 * kp**2 + 2 * sx * sz * hp**2 * lp**2
        return 4 * F * t / M**2
    if m == 7:
        s = np.array(axis)
        S = float(v @ gr @ s)  # the symmetric bilinear form of 1/d^2
        N = float(s @ gr @ s)
        C = S * S / (M * N)
        return F * (p[0] * C) ** 2
    if m == 8:
        mm = h * h + h * k + k * k
        return F * (p[0] ** 2 * mm**2 + 2 * p[0] * p[1] * p[2] * mm * l * l + p[1] ** 2 * l**4) / M**2
    if m == 9:
        W = (h * h + k * k + l * l) ** 2
        return p[0] + p[1] * l**4 / W + p[2] * (h * h * k * k + k * k * l * l) / W + p[3] * h * h * k * k / W
    if m == 10:
        s = p
        t = (s[0] ** 2 * h**4 + s[1] ** 2 * k**4 + s[2] ** 2 * l**4 + 2 * s[0] * s[1] * s[3] * h * h * k * k
             + 2 * s[0] * s[2] * s[4] * h * h * l * l + 2 * s[1] * s[2] * s[5] * k * k * l * l)
        return F * t / M**2
    if m == 11:
        s = p
        t = (s[0] ** 2 * h**4 + s[1] ** 2 * k**4 + s[2] ** 2 * l**4 + s[3] ** 2 * h * h * k * k
             + 2 * s[0] * s[1] * s[4] * h * h * k * k + 2 * s[0] * s[2] * s[5] * h * h * l * l
             + 2 * s[1] * s[2] * s[6] * k * k * l * l + 2 * s[2] * s[3] * s[7] * h * k * l * l)
        return F * t / M**2
    return 0.0


def cell_value(laue, h, k, l, cell, p, F, gr):
    a, b, c, _, be, _ = cell
    v = np.array([h, k, l])
    M = float(v @ gr @ v)
    if 6 <= laue <= 12:
        D = np.array([-8 * (h * h + h * k + k * k) / (3 * a**3), -2 * l * l / c**3])
        sig = np.array([p[0], p[1]])
        rho = np.array([[1, math.sin(math.radians(p[2]))], [math.sin(math.radians(p[2])), 1]])
    else:
        beta = math.radians(be)
        D = np.array(
            [
                (-2 * h * h / a**3 + 2 * h * l * math.cos(beta) / (a * a * c)) / math.sin(beta) ** 2,
                -2 * k * k / b**3,
                (-2 * l * l / c**3 + 2 * h * l * math.cos(beta) / (c * c * a)) / math.sin(beta) ** 2,
                2 * (k * k / b**2 + h * l / (a * c) - M) * (math.pi / 180) / math.tan(beta),
            ]
        )
        sig = np.array(p[0:4])
        rho = np.eye(4)
        pairs = [(0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3)]
        for n, (i, j) in enumerate(pairs):
            rho[i, j] = rho[j, i] = math.sin(math.radians(p[4 + n]))
    w = sig * D
    return F * float(w @ rho @ w) / M**2


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        c = json.loads(line)
        gr = reciprocal_metric(c["cell"])
        h, k, l = c["hkl"]
        if c["family"] == "model":
            v = model_value(c["model"], h, k, l, c["cell"], c["p"], c["F"], c.get("axis"), gr)
        else:
            v = cell_value(c["laue"], h, k, l, c["cell"], c["p"], c["F"], gr)
        print("%.15e" % v)


if __name__ == "__main__":
    main()
