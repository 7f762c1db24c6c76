"""|F(hkl)| of a keyword file's structure for X-rays, from gemmi's
scattering-factor coefficients (f0 alone, no dispersion terms), over every
atom of the cell (gemmi's space-group operations), with exp(-B s^2) per
site. An ATOM line's occupancy, when
given, is that of its site (1: full); left out, the site is full.

usage: xray_moduli.py <file.qzf> h k l [h k l ...]
prints one line "h k l |F|" per reflection.
"""
import sys

import gemmi
import numpy as np


def main():
    path, idx = sys.argv[1], [int(v) for v in sys.argv[2:]]
    cell, sg, atoms = None, None, []
    for raw in open(path):
        w = raw.split()
        if not w or w[0].startswith("!"):
            continue
        key = w[0].upper()
        if key == "CELL":
            cell = gemmi.UnitCell(*[float(v) for v in w[1:7]])
        elif key == "SPGR":
            sg = gemmi.SpaceGroup(raw.split(None, 1)[1].strip())
        elif key == "ATOM":
            atoms.append((w[2], np.array([float(v) for v in w[3:6]]), float(w[6]),
                          float(w[7]) if len(w) > 7 else 1.0))
    for k in range(0, len(idx), 3):
        hkl = np.array(idx[k:k + 3])
        s2 = 0.25 / cell.calculate_d(hkl.tolist()) ** 2
        F = 0j
        for el, x, b, occ in atoms:
            e = gemmi.Element(el)
            f = e.it92.calculate_sf(s2) * occ * np.exp(-b * s2)
            seen = []
            for op in sg.operations():
                y = (np.array(op.rot, float) / op.DEN @ x + np.array(op.tran, float) / op.DEN) % 1.0
                if any(np.abs(((y - z) + 0.5) % 1.0 - 0.5).sum() < 1e-4 for z in seen):
                    continue
                seen.append(y)
                F += f * np.exp(2j * np.pi * hkl @ y)
        print("%d %d %d %.6f" % (hkl[0], hkl[1], hkl[2], abs(F)))


main()
