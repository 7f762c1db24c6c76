"""Density maps of small structures by gemmi, for the peak-search tests.

Usage:
  structure_map.py map NAME GRID     writes the map of structure NAME to GRID
                                     (float32, first index fastest) and prints
                                     "grid n1 n2 n3", "cell a b c alpha beta gamma",
                                     "group <symbol>" and one "site label x y z"
                                     per atom of the asymmetric unit
  structure_map.py nearest NAME      reads lines "x y z" (peaks) and prints per
                                     line "nearest <label> <distance>": the site
                                     whose symmetry and lattice image lies
                                     nearest (gemmi's find_nearest_image)

NAME: rutile (P 42/m n m), p21c (P 1 21/c 1, three atoms), p21c_difference
(the map of p21c with S1 moved to HOLE minus the map of p21c: a hole at S1
and a peak at HOLE, equal in size).
"""
import sys

import gemmi
import numpy as np

HOLE = (0.62, 0.70, 0.30)
STRUCTURES = {
    "rutile": ((4.594, 4.594, 2.959, 90, 90, 90), "P 42/m n m",
               [("Ti1", "Ti", (0.0, 0.0, 0.0)), ("O1", "O", (0.3053, 0.3053, 0.0))]),
    "p21c": ((6.10, 7.30, 8.20, 90, 103.5, 90), "P 1 21/c 1",
             [("S1", "S", (0.1210, 0.2270, 0.0830)), ("O1", "O", (0.3340, 0.0730, 0.2120)),
              ("C1", "C", (0.8150, 0.4120, 0.3580))]),
}


def structure(name, moved=False):
    cell, group, atoms = STRUCTURES[name]
    st = gemmi.Structure()
    st.cell = gemmi.UnitCell(*cell)
    st.spacegroup_hm = group
    model, chain = gemmi.Model("1"), gemmi.Chain("A")
    for n, (label, el, xyz) in enumerate(atoms):
        res = gemmi.Residue()
        res.name, res.seqid = "UNK", gemmi.SeqId(n + 1, " ")
        a = gemmi.Atom()
        a.name, a.element, a.b_iso, a.occ = label, gemmi.Element(el), 1.5, 1.0
        if moved and label == "S1":
            xyz = HOLE
        a.pos = st.cell.orthogonalize(gemmi.Fractional(*xyz))
        res.add_atom(a)
        chain.add_residue(res)
    model.add_chain(chain)
    st.add_model(model)
    st.setup_cell_images()
    return st


def density(st):
    dc = gemmi.DensityCalculatorX()
    dc.d_min = 0.6  # grid spacing d_min / 2 = 0.3 A
    dc.rate = 1.0
    dc.grid.setup_from(st, 0.3)
    dc.put_model_density_on_grid(st[0])
    return dc.grid


def write_map(name, path):
    base = name.replace("_difference", "")
    st = structure(base)
    grid = density(st)
    arr = np.array(grid, copy=True).astype(np.float64)
    if name.endswith("_difference"):
        st2 = structure(base, moved=True)
        g2 = gemmi.FloatGrid()
        g2.spacegroup, g2.unit_cell = grid.spacegroup, grid.unit_cell
        g2.set_size(grid.nu, grid.nv, grid.nw)
        dc = gemmi.DensityCalculatorX()
        dc.d_min, dc.rate = 0.6, 1.0
        dc.grid.spacegroup, dc.grid.unit_cell = grid.spacegroup, grid.unit_cell
        dc.grid.set_size(grid.nu, grid.nv, grid.nw)
        dc.d_min = 0.0
        dc.put_model_density_on_grid(st2[0])
        arr = np.array(dc.grid, copy=True).astype(np.float64) - arr
    arr.astype("<f4").flatten(order="F").tofile(path)
    cell, group, atoms = STRUCTURES[base]
    print("grid %d %d %d" % arr.shape)
    print("cell %s" % " ".join("%.6f" % v for v in cell))
    print("group %s" % group)
    for label, el, xyz in atoms:
        print("site %s %.6f %.6f %.6f" % ((label,) + xyz))
    print("hole %.6f %.6f %.6f" % HOLE)


def nearest(name):
    st = structure(name.replace("_difference", ""))
    sites = [(cra.atom.name, cra.atom.pos) for cra in st[0].all()]
    if name.endswith("_difference"):
        sites.append(("HOLE", st.cell.orthogonalize(gemmi.Fractional(*HOLE))))
    for line in sys.stdin:
        if not line.strip():
            continue
        p = st.cell.orthogonalize(gemmi.Fractional(*(float(v) for v in line.split())))
        best = min((st.cell.find_nearest_image(pos, p, gemmi.Asu.Any).dist(), label) for label, pos in sites)
        print("nearest %s %.6f" % (best[1], best[0]))


if sys.argv[1] == "map":
    write_map(sys.argv[2], sys.argv[3])
else:
    nearest(sys.argv[2])
