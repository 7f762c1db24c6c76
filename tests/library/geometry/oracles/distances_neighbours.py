"""Neighbours of every atom of an asymmetric unit within dmax, by brute force.

Input (stdin): a line "a b c alpha beta gamma", a line with the space-group
symbol, a line with dmax, then one line per atom "label x y z".
Output: one line "i k d" (1-based atom numbers, distance with 6 decimals) per
neighbour image of atom i, taken from gemmi's unit-cell sites of every atom
combined with whole lattice translations (all images, whatever the cell
edges, as NeighborSearch would miss some when an edge is below 2 dmax).
"""
import math
import sys

import gemmi
import numpy as np


def main():
    lines = [l for l in sys.stdin.read().splitlines() if l.strip()]
    cell_par = [float(v) for v in lines[0].split()]
    symbol = lines[1].strip()
    dmax = float(lines[2])
    atoms = []
    for line in lines[3:]:
        w = line.split()
        atoms.append((w[0], [float(v) for v in w[1:4]]))

    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(*cell_par)
    st.spacegroup_hm = symbol
    for label, xyz in atoms:
        site = gemmi.SmallStructure.Site()
        site.label = label
        site.type_symbol = "C"
        site.fract = gemmi.Fractional(*xyz)
        site.occ = 1.0
        st.add_site(site)
    st.setup_cell_images()
    label_index = {label: k + 1 for k, (label, _) in enumerate(atoms)}
    if len(label_index) != len(atoms):
        raise SystemExit("labels must be distinct")

    orth = np.array(st.cell.orth.mat.tolist())
    rec = [st.cell.reciprocal().a, st.cell.reciprocal().b, st.cell.reciprocal().c]
    ranges = [range(-(int(math.ceil(dmax * r)) + 2), int(math.ceil(dmax * r)) + 3) for r in rec]
    trans = np.array([[i, j, k] for i in ranges[0] for j in ranges[1] for k in ranges[2]], dtype=float)

    sites = st.get_all_unit_cell_sites()
    # The lattice of images seen from x0 is that seen from x0 reduced into
    # the cell: both are reduced, so that the translations around 0 reach.
    images = np.array([[s.fract.x, s.fract.y, s.fract.z] for s in sites])
    images -= np.floor(images)
    owner = [label_index[s.label] for s in sites]
    out = []
    for i, (_, xyz) in enumerate(atoms, start=1):
        x0 = np.array(xyz)
        x0 -= np.floor(x0)
        for img, k in zip(images, owner):
            diff = (img[None, :] + trans - x0[None, :]) @ orth.T
            d = np.sqrt((diff * diff).sum(axis=1))
            for v in d[(d >= 0.001) & (d <= dmax)]:
                out.append("%d %d %.6f" % (i, k, v))
    print("\n".join(out))


main()
