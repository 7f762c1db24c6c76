"""Residuals of diffractometer settings against the frame equations.

Each input line is: tag kind numbers...; the matrices are built here from
their definitions (Busing and Levy): Phi(a) = [[c, s, 0], [-s, c, 0],
[0, 0, 1]] (Omega the same in omega), X(a) = [[c, 0, s], [0, 1, 0],
[-s, 0, c]], and a detector at (gamma, nu) sees
Q = (sin g cos n, cos g cos n - 1, sin n) / lambda.

Kinds (angles in degrees, UB given by rows):
  fc    lam UB(9) h(3) tt om chi phi   Omega X Phi z = |z| (cos t, -sin t, 0), z = UB h
  nb    lam UB(9) h(3) g om nu         Omega(om) z = Q(g, nu)
  nbm   lam UB(9) h(3) g om nu         Omega(-om) z = Q(-g, nu)
  nbup  lam UB(9) h(3) g om nu         Omega(om) z = Q(g, -nu)
  lift  lam UB(9) h(3) om chi phi g nu Omega X Phi z = Q(g, nu)
  laue  UB(9) h(3) lam g nu            Q(g, nu) = z
For each tag: "tag largest-residual count" on the standard output.
"""
import sys

import numpy as np


def rz(a):
    c, s = np.cos(np.radians(a)), np.sin(np.radians(a))
    return np.array([[c, s, 0.0], [-s, c, 0.0], [0.0, 0.0, 1.0]])


def ry(a):
    c, s = np.cos(np.radians(a)), np.sin(np.radians(a))
    return np.array([[c, 0.0, s], [0.0, 1.0, 0.0], [-s, 0.0, c]])


def q_of(lam, g, n):
    g, n = np.radians(g), np.radians(n)
    return np.array([np.sin(g) * np.cos(n), np.cos(g) * np.cos(n) - 1.0, np.sin(n)]) / lam


def residual(kind, v):
    if kind == "laue":
        ub = v[0:9].reshape(3, 3)
        z = ub @ v[9:12]
        lam, g, n = v[12:15]
        return np.abs(q_of(lam, g, n) - z).max()
    lam = v[0]
    ub = v[1:10].reshape(3, 3)
    z = ub @ v[10:13]
    a = v[13:]
    if kind == "fc":
        tt, om, chi, phi = a
        t = np.arcsin(lam * np.linalg.norm(z) / 2.0)
        target = np.linalg.norm(z) * np.array([np.cos(t), -np.sin(t), 0.0])
        lab = rz(om) @ ry(chi) @ rz(phi) @ z
        return max(np.abs(lab - target).max(), abs(np.radians(tt / 2.0) - t) * np.linalg.norm(z))
    if kind in ("nb", "nbm", "nbup"):
        g, om, nu = a
        if kind == "nb":
            return np.abs(rz(om) @ z - q_of(lam, g, nu)).max()
        if kind == "nbm":
            return np.abs(rz(-om) @ z - q_of(lam, -g, nu)).max()
        return np.abs(rz(om) @ z - q_of(lam, g, -nu)).max()
    if kind == "lift":
        om, chi, phi, g, nu = a
        return np.abs(rz(om) @ ry(chi) @ rz(phi) @ z - q_of(lam, g, nu)).max()
    raise SystemExit("unknown kind " + kind)


def main():
    worst, count, order = {}, {}, []
    with open(sys.argv[1]) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            tag, kind = w[0], w[1]
            r = residual(kind, np.array([float(x) for x in w[2:]]))
            if tag not in worst:
                order.append(tag)
                worst[tag], count[tag] = 0.0, 0
            worst[tag] = max(worst[tag], r)
            count[tag] += 1
    for tag in order:
        print(tag, repr(worst[tag]), count[tag])


main()
