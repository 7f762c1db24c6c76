"""Bond-valence sum of a probe on a grid of the cell, by brute force.

Reads from standard input:
  line 1: a b c alpha beta gamma
  line 2: the space-group symbol
  line 3: ga gb gc dmax
  then one line per contributing atom of the asymmetric unit:
  x y z weight d0 b0   (d0, b0: the parameters of the pair probe-atom)
Every image of every atom in the cell (gemmi's unit-cell sites) and every
lattice translation within dmax of a grid point contributes
weight * exp((d0 - d) / b0); an atom on the grid point itself (d below
0.001 angstrom) is no bond of the probe and contributes nothing. Prints the sums, one per line, in the order
iz fastest, then ix, then iy (grid point ((ix-1)/ga, (iy-1)/gb, (iz-1)/gc)).
"""
import sys

import gemmi
import numpy as np


def main():
    lines = [l for l in sys.stdin.read().split("\n") if l.strip()]
    cell = gemmi.UnitCell(*map(float, lines[0].split()))
    st = gemmi.SmallStructure()
    st.cell = cell
    st.spacegroup_hm = lines[1].strip()
    ga, gb, gc = map(int, lines[2].split()[:3])
    dmax = float(lines[2].split()[3])
    params = []
    for k, l in enumerate(lines[3:]):
        x, y, z, w, d0, b0 = map(float, l.split())
        site = gemmi.SmallStructure.Site()
        site.label = "A%d" % k
        site.type_symbol = "C"
        site.fract = gemmi.Fractional(x, y, z)
        site.occ = 1.0
        st.add_site(site)
        params.append((w, d0, b0))
    st.setup_cell_images()
    orth = np.array(cell.orth.mat.tolist())
    images = []
    for s in st.get_all_unit_cell_sites():
        k = int(s.label[1:])
        images.append((np.array([s.fract.x, s.fract.y, s.fract.z]),) + params[k])
    t = np.array([(i, j, k) for i in range(-3, 4) for j in range(-3, 4) for k in range(-3, 4)], dtype=float)
    out = []
    for iy in range(gb):
        for ix in range(ga):
            for iz in range(gc):
                g = np.array([ix / ga, iy / gb, iz / gc])
                total = 0.0
                for x, w, d0, b0 in images:
                    d = np.linalg.norm((x + t - g) @ orth.T, axis=1)
                    d = d[(d <= dmax) & (d >= 1.0e-3)]
                    total += float(np.sum(w * np.exp((d0 - d) / b0)))
                out.append(total)
    print("\n".join("%.9g" % v for v in out))


main()
