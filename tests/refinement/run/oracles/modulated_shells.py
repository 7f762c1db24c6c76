"""Powder intensities of a displacively modulated phase whose symmetry is
given by a space-group symbol, shell by shell, from the displacements
written out over a commensurate supercell, for the symbol-form table test.

Reads one JSON case on stdin:
  cell, lambda, symbol (gemmi's operators of the group), or the
    operators themselves (ops: rotation W and translation t each, the
    translations as the program places its images);
  atoms: fractional x, scattering length b (10^-12 cm) and its waves, each
    with the cosine and sine amplitudes A, B (angstrom along a, b, c), the
    phase psi (cycles) and the propagation vector k;
  rows: the listed reflections, H (h plus the reflection's vector) and the
    Icalc of the listing.

The structure is the modulated crystal of the superspace group of the
symbol without internal translations. The atom at x has in cell n the
displacement u(n) = A cos 2 pi (k.n + psi) + B sin 2 pi (k.n + psi); its
image by {W|t} is the point image W (x + n + u'(n)) + t of the atom whose
modulation is advanced by the operator's phase k'.t (k' = k W^-1, the
vector the image's modulation runs along): then the image of the image is
the atom again, as a screw or a glide along k demands. An operator that
carries k onto neither k nor -k, or one that would need a phase of 1/4 or
3/4 on a k equal to its opposite (no phase keeps it there), is applied
with phase 0 and counts as broken.

The structure factors are Fourier sums over the supercell at every Q = G
and G +- k (G integer, full sphere) within the listed range,
F(Q) = sum b exp(2 pi i Q.r) / Ncells; a shell gathers the Q whose d agree
within 2e-5 relative, with intensity L sum_Q |F|^2,
L = 1 / (2 sin^2 theta cos theta).

With "superspace": true the structure factors come from the average over
the modulation itself instead of a supercell, for any k, commensurate or
not: the image by {W|t} of the atom contributes to Q when QW = G' + j k
(G' integral, j = -3 .. 3), with b exp(2 pi i Q.(W x + t)) times the
integral over x4 in [0, 1) of exp(2 pi i (j x4 + Q.W u'(x4))), u'(x4) the
displacement (in cell fractions) at x4 = k.n advanced by psi and the
operator's phase; the integral by the midpoint rule on "points" (2000)
values of x4.

Prints one line per shell, "d listed oracle count" (0 where one side has
none), then "asymmetry <a>": the largest |I(W^T Q) - I(Q)| over the Q and
the rotations W of the group, relative to the largest I (0 when the
structure has the symmetry it declares; -1 when an operator is broken),
then "broken <n>", the number of broken operators.
"""
import json
import math
import sys
from fractions import Fraction

import gemmi
import numpy as np


def integral(v):
    return np.all(np.abs(v - np.round(v)) < 1e-6)


def operator_phase(w, t, k):
    """(phase, kept) of the operator {w|t} for a modulation of vector k."""
    kp = k @ np.linalg.inv(w)
    if not (integral(kp - k) or integral(kp + k)):
        return 0.0, False
    needed = (kp @ t) % 1.0
    if integral(2.0 * k) and not integral(2.0 * needed):
        return 0.0, False
    return needed, True


def main():
    case = json.load(sys.stdin)
    cell = gemmi.UnitCell(*case["cell"])
    frac = np.array(cell.frac.mat.tolist())
    lengths = np.array(case["cell"][:3], dtype=float)
    ops = []
    if "ops" in case:
        for op in case["ops"]:
            ops.append((np.array(op["W"], dtype=float), np.array(op["t"], dtype=float)))
    else:
        for op in gemmi.SpaceGroup(case["symbol"]).operations():
            ops.append((np.array(op.rot, dtype=float) / 24.0, np.array(op.tran, dtype=float) / 24.0))

    vectors = [np.array(w["k"], dtype=float) for a in case["atoms"] for w in a["waves"]]
    ncell = [1, 1, 1]
    for k in vectors:
        for c in range(3):
            ncell[c] = math.lcm(ncell[c], Fraction(k[c]).limit_denominator(100).denominator)
    cells = np.array([(i, j, l) for i in range(ncell[0]) for j in range(ncell[1]) for l in range(ncell[2])],
                     dtype=float)
    n_cells = len(cells)

    broken = set()
    pos, bs = [], []
    for atom in case["atoms"]:
        x = np.array(atom["x"], dtype=float)
        for n_op, (w, t) in enumerate(ops):
            u = np.zeros((n_cells, 3))
            for wave in atom["waves"]:
                k = np.array(wave["k"], dtype=float)
                phase, kept = operator_phase(w, t, k)
                if not kept:
                    broken.add(n_op)
                arg = 2.0 * np.pi * (cells @ k + wave["psi"] + phase)
                u += (np.outer(np.cos(arg), wave["A"]) + np.outer(np.sin(arg), wave["B"])) / lengths
            pos.append((x + cells + u) @ w.T + t)
            bs.append(np.full(n_cells, atom["b"]))
    pos = np.vstack(pos)
    bs = np.concatenate(bs)

    # Every Q = G or G +- k (G integral, full sphere) with d in the listed
    # range, as rows of one array, each once.
    listed_h = np.array([r["H"] for r in case["rows"]], dtype=float)
    listed_d = 1.0 / np.linalg.norm(listed_h @ frac, axis=1)
    lo, hi = listed_d.min() * (1 - 2e-5), listed_d.max() * (1 + 2e-5)
    reach = [int(math.ceil(lengths[c] / lo / math.sin(math.radians(min(case["cell"][3:]))))) + 2 for c in range(3)]
    grid = np.stack(np.meshgrid(*[np.arange(-r, r + 1) for r in reach], indexing="ij"), -1).reshape(-1, 3)
    shifts = np.array([np.zeros(3)] + [s * k for k in vectors for s in (1.0, -1.0)])
    points = np.unique(np.round((grid[:, None, :] + shifts[None, :, :]).reshape(-1, 3), 6), axis=0)
    points = points[np.any(points != 0.0, axis=1)]
    d_points = 1.0 / np.linalg.norm(points @ frac, axis=1)
    keep = (d_points >= lo) & (d_points <= hi)
    points, d_points = points[keep], d_points[keep]

    def intensities(qs):
        return np.abs(np.exp(2j * np.pi * (qs @ pos.T)) @ bs / n_cells) ** 2

    if case.get("superspace"):
        x4 = (np.arange(case.get("points", 2000)) + 0.5) / case.get("points", 2000)
        terms = []
        for atom in case["atoms"]:
            x = np.array(atom["x"], dtype=float)
            for w, t in ops:
                u = np.zeros((len(x4), 3))
                ks = []
                for wave in atom["waves"]:
                    k = np.array(wave["k"], dtype=float)
                    ks.append(k)
                    phase, _ = operator_phase(w, t, k)
                    arg = 2.0 * np.pi * (x4 + wave["psi"] + phase)
                    u += (np.outer(np.cos(arg), wave["A"]) + np.outer(np.sin(arg), wave["B"])) / lengths
                terms.append((atom["b"], w, t, x, u, ks[0]))

        def intensities(qs):
            f = np.zeros(len(qs), dtype=complex)
            for b, w, t, x, u, k in terms:
                qw = qs @ w
                for j in range(-3, 4):
                    rest = qw - j * k
                    hit = np.all(np.abs(rest - np.round(rest)) < 1e-6, axis=1)
                    if not np.any(hit):
                        continue
                    q = qs[hit]
                    avg = np.exp(2j * np.pi * (j * x4[None, :] + (q @ w) @ u.T)).mean(axis=1)
                    f[hit] += b * np.exp(2j * np.pi * (q @ (w @ x + t))) * avg
            return np.abs(f) ** 2

    values = intensities(points)
    theta = np.arcsin(case["lambda"] * 0.5 / d_points)
    weighted = values / (2.0 * np.sin(theta) ** 2 * np.cos(theta))

    # Shells: the listed rows and the points, gathered by d within 2e-5.
    entries = sorted([(d, r["icalc"], 0.0, 1) for d, r in zip(listed_d, case["rows"])] +
                     [(d, 0.0, w, 0) for d, w in zip(d_points, weighted)], key=lambda e: -e[0])
    shells = []
    for d, icalc, oracle, row in entries:
        if not shells or shells[-1][0] - d > 2e-5 * shells[-1][0]:
            shells.append([d, 0.0, 0.0, 0])
        shells[-1][1] += icalc
        shells[-1][2] += oracle
        shells[-1][3] += row
    for s in shells:
        print("%.6f %.6f %.6f %d" % tuple(s))

    asymmetry = -1.0
    if not broken:
        asymmetry = max(np.max(np.abs(intensities(points @ w) - values)) for w, t in ops) / values.max()
    print("asymmetry %.3e" % asymmetry)
    print("broken %d" % len(broken))


main()
