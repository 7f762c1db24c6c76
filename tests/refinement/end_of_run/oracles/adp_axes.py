"""Principal axes of a displacement ellipsoid from betas (x 1e4) and a cell.

Reads lines "a b c alpha beta gamma b11 b22 b33 b12 b13 b23" on standard
input; writes for each the three eigenvalues of U (A^2, ascending), Ueq and,
for each eigenvalue, the angles of its axis with a, b, c (degrees, for the
axis direction whose angle with a is at most 90). Uses gemmi's
orthogonalisation and numpy's symmetric eigen-solver.
"""
import sys

import gemmi
import numpy as np

for line in sys.stdin:
    v = [float(x) for x in line.split()]
    if not v:
        continue
    cell = gemmi.UnitCell(*v[:6])
    m = np.array(cell.orth.mat.tolist())
    b11, b22, b33, b12, b13, b23 = v[6:]
    beta = np.array([[b11, b12, b13], [b12, b22, b23], [b13, b23, b33]]) * 1e-4
    u = m @ (beta / (2 * np.pi**2)) @ m.T
    w, vec = np.linalg.eigh(u)
    axes = [m[:, i] / np.linalg.norm(m[:, i]) for i in range(3)]
    out = list(w) + [w.sum() / 3]
    for k in range(3):
        e = vec[:, k]
        if e @ axes[0] < 0:
            e = -e
        out += [np.degrees(np.arccos(np.clip(e @ a, -1, 1))) for a in axes]
    print(" ".join(f"{x:.9g}" for x in out))
