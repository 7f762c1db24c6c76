"""Normal equations of a small single-crystal refinement, in double
precision: the calculated intensity of every observation group from the
atoms (P1, neutron lengths), the scale, the intensity factor, a Chebyshev
incident spectrum normalised at the reference wavelength and the detector
factor 1/cos(nu); the Jacobian by central differences; the weights of
scheme 2 (sigma^2 + 0.01 ((2 Ic + Io) / 3)^2); and the shifts from
numpy.linalg.lstsq on the weighted Jacobian.

stdin: one JSON object (see the test). stdout: lines "A i j value",
"b i value" and "shift i value" (1-based parameter numbers).
"""
import json
import sys

import numpy as np

d = json.load(sys.stdin)
atoms0 = np.array(d["atoms"], dtype=float)  # x y z B occ b
params = d["params"]  # ["atom", a, column] | ["scale"] | ["flux", k]
refl = d["refl"]  # h k l s lambda factor nu fobs sigma, in visiting order
lmin, lmax, lref = d["lmin"], d["lmax"], d["lref"]
coef0 = np.array(d["coef"], dtype=float)
scale0 = d["scale"]


def cheb(k, z):
    return np.cos(k * np.arccos(z))


def unpack(p):
    atoms = atoms0.copy()
    coef = coef0.copy()
    scale = scale0
    for v, (kind, *where) in zip(p, params):
        if kind == "atom":
            atoms[where[0] - 1, where[1]] = v
        elif kind == "scale":
            scale = v
        else:
            coef[where[0] - 1] = v
    return atoms, coef, scale


def start():
    atoms, coef, scale = atoms0, coef0, scale0
    out = []
    for kind, *where in params:
        if kind == "atom":
            out.append(atoms[where[0] - 1, where[1]])
        elif kind == "scale":
            out.append(scale)
        else:
            out.append(coef[where[0] - 1])
    return np.array(out, dtype=float)


def intensities(p):
    atoms, coef, scale = unpack(p)
    mid, width = 0.5 * (lmin + lmax), lmax - lmin
    z0 = 2 * (lref - mid) / width
    out = []
    for h, k, l, s, lam, factor, nu, fobs, sigma in refl:
        f = 0j
        for x, y, zz, b_iso, occ, b in atoms:
            f += occ * b * np.exp(-b_iso * s * s) * np.exp(2j * np.pi * (h * x + k * y + l * zz))
        z = 2 * (lam - mid) / width
        spectrum = np.exp(-sum(c * (cheb(n + 1, z) - cheb(n + 1, z0)) for n, c in enumerate(coef)))
        out.append(scale * abs(f) ** 2 * factor * spectrum / np.cos(np.radians(nu)))
    return np.array(out)


def groups(ic):
    sums, obs, sig = [], [], []
    acc = 0.0
    for c, r in zip(ic, refl):
        acc += c
        if r[7] < 0:
            continue
        sums.append(acc)
        obs.append(r[7])
        sig.append(r[8])
        acc = 0.0
    return np.array(sums), np.array(obs), np.array(sig)


p0 = start()
calc, obs, sig = groups(intensities(p0))
jac = np.zeros((len(calc), len(p0)))
for j in range(len(p0)):
    h = 1e-6 * max(1.0, abs(p0[j]))
    up, dn = p0.copy(), p0.copy()
    up[j] += h
    dn[j] -= h
    jac[:, j] = (groups(intensities(up))[0] - groups(intensities(dn))[0]) / (2 * h)
var = sig ** 2 + 0.01 * ((2 * calc + obs) / 3) ** 2
w = 1.0 / var
a = jac.T @ (w[:, None] * jac)
b = jac.T @ (w * (obs - calc))
sw = np.sqrt(w)
shift = np.linalg.lstsq(sw[:, None] * jac, sw * (obs - calc), rcond=None)[0]
for i in range(len(p0)):
    for j in range(i, len(p0)):
        print("A", i + 1, j + 1, repr(float(a[i, j])))
    print("b", i + 1, repr(float(b[i])))
    print("shift", i + 1, repr(float(shift[i])))
