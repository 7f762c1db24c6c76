"""Moment lengths and crystallographic components with their standard
deviations, from gemmi's orthogonalisation of the cell and Jacobians by
central finite differences.

Each input line: kind a b c alpha beta gamma v1 v2 v3 c11 c12 ... c33
  kind "cart": v = components along the unit vectors of a, b, c;
               prints the length and its standard deviation.
  kind "sph":  v = length, phi, theta (degrees, theta from z of the
               orthonormal frame with x along a); prints the three
               components along the unit vectors of the axes, then their
               standard deviations.
"""
import sys

import gemmi
import numpy as np


def cart_length(cell, v):
    lengths = np.array([cell.a, cell.b, cell.c])
    orth = np.array(cell.orth.mat.tolist())
    return float(np.linalg.norm(orth @ (np.asarray(v) / lengths)))


def sph_components(cell, v):
    m, phi, theta = v
    p, t = np.radians(phi), np.radians(theta)
    u = m * np.array([np.sin(t) * np.cos(p), np.sin(t) * np.sin(p), np.cos(t)])
    frac = np.array(cell.frac.mat.tolist())
    return np.array([cell.a, cell.b, cell.c]) * (frac @ u)


def jacobian(f, v, h=1e-6):
    v = np.asarray(v, dtype=float)
    cols = []
    for k in range(3):
        step = h * max(1.0, abs(v[k]))
        up, dn = v.copy(), v.copy()
        up[k] += step
        dn[k] -= step
        cols.append((np.atleast_1d(f(up)) - np.atleast_1d(f(dn))) / (2 * step))
    return np.array(cols).T


for line in sys.stdin:
    w = line.split()
    if not w:
        continue
    kind = w[0]
    x = [float(t) for t in w[1:]]
    cell = gemmi.UnitCell(*x[0:6])
    v = x[6:9]
    cov = np.array(x[9:18]).reshape(3, 3)
    if kind == "cart":
        length = cart_length(cell, v)
        j = jacobian(lambda q: cart_length(cell, q), v)
        sigma = float(np.sqrt(abs((j @ cov @ j.T)[0, 0])))
        print(f"{length:.9g} {sigma:.9g}")
    else:
        comps = sph_components(cell, v)
        j = jacobian(lambda q: sph_components(cell, q), v)
        sig = np.sqrt(np.abs(np.einsum("ik,kl,il->i", j, cov, j)))
        print(" ".join(f"{c:.9g}" for c in list(comps) + list(sig)))
