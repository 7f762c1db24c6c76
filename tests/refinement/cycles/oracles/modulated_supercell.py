"""Powder intensities of a displacively modulated crystal, summed over an
explicit commensurate supercell, for the modulated-phase test.

Reads one JSON case on stdin: the cell, the wavelength, the nuclear
scattering length b (10^-12 cm) of the one species, the atoms of the
asymmetric unit (fractional x; the cosine and sine amplitudes A, B of
their displacement wave in angstrom along a, b, c; its phase psi in
cycles; its propagation vector k), the operators of the space group
(rotation W, translation t) and the reflections (H = h plus the
satellite's vector, multiplicity m).

The crystal is built first: in every cell n of the supercell the atom
sits at x + n + u(n), u(n) = (A cos 2 pi (k.n + psi) + B sin 2 pi (k.n +
psi)) / (a, b, c). Then every operator is applied to every atom of that
crystal as a point operation, x' = W x + t, and the images are the
structure; nothing is assumed about how an image's wave is written. Prints
one line per reflection, I = m L |F|^2 with L = 1 / (2 sin^2 theta cos theta)
and F = sum b exp(2 pi i H.x') / (number of cells).
"""
import json
import sys
from fractions import Fraction
from math import lcm

import gemmi
import numpy as np


def supercell(vectors):
    size = [1, 1, 1]
    for k in vectors:
        for c in range(3):
            size[c] = lcm(size[c], Fraction(k[c]).limit_denominator(60).denominator)
    return size


def main():
    case = json.load(sys.stdin)
    cell = gemmi.UnitCell(*case["cell"])
    frac = np.array(cell.frac.mat.tolist())
    lengths = np.array(case["cell"][:3], dtype=float)
    size = supercell([a["k"] for a in case["atoms"]])
    cells = np.array([(i, j, l) for i in range(size[0]) for j in range(size[1]) for l in range(size[2])], dtype=float)
    crystal = []
    for atom in case["atoms"]:
        x = np.array(atom["x"], dtype=float)
        k = np.array(atom["k"], dtype=float)
        arg = 2.0 * np.pi * (cells @ k + atom["psi"])
        u = (np.outer(np.cos(arg), atom["A"]) + np.outer(np.sin(arg), atom["B"])) / lengths
        crystal.append(x + cells + u)
    crystal = np.vstack(crystal)
    structure = np.vstack(
        [crystal @ np.array(op["W"], dtype=float).T + np.array(op["t"], dtype=float) for op in case["ops"]])
    lam = case["lambda"]
    for refl in case["reflections"]:
        hk = np.array(refl["H"], dtype=float)
        q = frac.T @ hk
        s = 0.5 * np.sqrt(q @ q)
        theta = np.arcsin(lam * s)
        f = case["b"] * np.sum(np.exp(2j * np.pi * (structure @ hk))) / len(cells)
        lorentz = 1.0 / (2.0 * np.sin(theta) ** 2 * np.cos(theta))
        print("%.6f" % (refl["m"] * lorentz * abs(f) ** 2))


main()
