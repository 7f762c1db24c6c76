#!/usr/bin/python3
"""Reciprocal-space grid of the numors of make_numors.py, from the
geometry of a normal-beam diffractometer with a flat area detector: pixel
(column x, row z), counted from 0, sits at ((xc - x) * 2, (z - zc) * 2) mm
on a detector 488 mm away, centre (xc, zc) = (15.5, 15.5); it sees
gamma = gamma0 + atan2(x, d), nu = atan2(z, sqrt(x^2 + d^2)); the
scattering vector Q = (sin g cos n, cos g cos n - 1, sin n) / lambda is
taken back through the omega rotation and h = UB^-1 Omega^T Q. Cells are
the nearest integer (halves away from zero) of (h - lower) / step, kept in
1..n; means, then the empty interior cells filled with the mean of their
six neighbours.

Arguments: the grid file, the first numor, lower corner (3), upper corner
(3), divisions (3). Checks the file against this and exits 1 on a
difference."""
import pathlib
import struct
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import make_numors as mk  # noqa: E402


def nint(x):
    return np.where(x >= 0, np.floor(x + 0.5), -np.floor(-x + 0.5)).astype(np.int64)


def main():
    name = sys.argv[1]
    first = int(sys.argv[2])
    lo = np.array([float(v) for v in sys.argv[3:6]])
    hi = np.array([float(v) for v in sys.argv[6:9]])
    div = np.array([int(v) for v in sys.argv[9:12]])
    ub = np.array(mk.UB).reshape(3, 3)
    ubi = np.linalg.inv(ub)
    step = (hi - lo) / div

    # The counts in the file's order: pixel p = row * 32 + column + 1, the
    # column (horizontal) fastest.
    rows, cols = np.meshgrid(np.arange(32), np.arange(32), indexing="ij")
    x = (15.5 - cols.ravel()) * 2.0
    z = (rows.ravel() - 15.5) * 2.0
    d = 488.0
    g = np.radians(mk.GAMMA) + np.arctan2(x, d)
    n = np.arctan2(z, np.sqrt(x * x + d * d))
    q = np.stack([np.sin(g) * np.cos(n), np.cos(g) * np.cos(n) - 1.0, np.sin(n)]) / mk.WAVELENGTH

    total = np.zeros(tuple(div[::-1]))
    hits = np.zeros(tuple(div[::-1]))
    for k in range(2):
        for f in range(1, 4):
            w = np.radians(float(f))
            omega = np.array([[np.cos(w), np.sin(w), 0], [-np.sin(w), np.cos(w), 0], [0, 0, 1]])
            h = ubi @ (omega.T @ q)
            idx = nint((h - lo[:, None]) / step[:, None])
            keep = np.all((idx >= 1) & (idx <= div[:, None]), axis=0)
            c = np.array([mk.count(p, f, k) for p in range(1, 1025)], dtype=float)
            for i in np.nonzero(keep)[0]:
                cell = (idx[2, i] - 1, idx[1, i] - 1, idx[0, i] - 1)
                total[cell] += c[i]
                hits[cell] += 1
    mean = np.where(hits > 0, total / np.maximum(hits, 1), 0.0)
    filled = mean.copy()
    for l in range(1, div[2] - 1):
        for kk in range(1, div[1] - 1):
            for hh in range(1, div[0] - 1):
                if mean[l, kk, hh] < 0.001:
                    filled[l, kk, hh] = (mean[l, kk, hh - 1] + mean[l, kk, hh + 1] + mean[l, kk - 1, hh] +
                                         mean[l, kk + 1, hh] + mean[l - 1, kk, hh] + mean[l + 1, kk, hh]) / 6.0

    data = open(name, "rb").read()
    title = data[:80].decode()
    astar = struct.unpack("<3f", data[80:92])
    angles = struct.unpack("<2f", data[92:100])
    counts = struct.unpack("<3i", data[100:112])
    cells = np.frombuffer(data[112:], dtype="<f4").reshape(tuple(div[::-1]))
    bad = []
    if title != "Z_HKL Binary File".ljust(80):
        bad.append("title %r" % title)
    lengths = 100.0 * np.linalg.norm(ub, axis=0)
    if not np.allclose(astar, lengths, rtol=1e-5):
        bad.append("a* %s != %s" % (astar, lengths))
    cosang = lambda u, v: np.degrees(np.arccos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v)))
    want = (cosang(ub[:, 1], ub[:, 2]), cosang(ub[:, 0], ub[:, 2]))
    if not np.allclose(angles, want, atol=1e-3):
        bad.append("angles %s != %s" % (angles, want))
    if list(counts) != list(div):
        bad.append("counts %s" % (counts,))
    diff = np.abs(cells - filled) > 1e-4 * np.maximum(1.0, np.abs(filled))
    if diff.any():
        bad.append("%d cells differ, first at %s: %g != %g" % (diff.sum(), np.argwhere(diff)[0],
                                                               cells[diff][0], filled[diff][0]))
    if hits.sum() == 0:
        bad.append("no pixel in the box")
    print("\n".join(bad) if bad else "OK %d pixels" % hits.sum())
    sys.exit(1 if bad else 0)


main()
