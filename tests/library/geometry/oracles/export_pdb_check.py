"""Reads a .pdb file back with gemmi and compares it with gemmi's own
unit-cell sites of the same structure.

Usage: export_pdb_check.py FILE a b c alpha beta gamma "H-M symbol" x y z [x y z ...]

Prints "ok" or the first failure (status 1): the cell, the space group,
count_atom_sites() equal to the number of gemmi's unit-cell sites of the
atoms, and every written position within 1e-3 angstrom of one of those
sites (modulo lattice translations), each site found once.
"""
import sys

import gemmi
import numpy as np


def fail(msg):
    print(msg)
    sys.exit(1)


def main():
    path = sys.argv[1]
    par = list(map(float, sys.argv[2:8]))
    hm = sys.argv[8]
    xyz = list(map(float, sys.argv[9:]))
    st = gemmi.read_structure(path)
    cell = st.cell
    got = [cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma]
    if max(abs(u - v) for u, v in zip(got, par)) > 2e-3:
        fail("cell %s" % got)
    sg = gemmi.find_spacegroup_by_name(st.spacegroup_hm)
    want = gemmi.find_spacegroup_by_name(hm)
    if sg is None or sg.hall != want.hall:
        fail("space group %r" % st.spacegroup_hm)

    small = gemmi.SmallStructure()
    small.cell = gemmi.UnitCell(*par)
    small.spacegroup_hm = hm
    for k in range(0, len(xyz), 3):
        site = gemmi.SmallStructure.Site()
        site.label = "A%d" % k
        site.type_symbol = "C"
        site.fract = gemmi.Fractional(*xyz[k:k + 3])
        site.occ = 1.0
        small.add_site(site)
    small.setup_cell_images()
    sites = [np.array([s.fract.x, s.fract.y, s.fract.z]) for s in small.get_all_unit_cell_sites()]
    if st[0].count_atom_sites() != len(sites):
        fail("%d atom sites, gemmi finds %d" % (st[0].count_atom_sites(), len(sites)))
    orth = np.array(small.cell.orth.mat.tolist())
    used = set()
    for cra in st[0].all():
        f = st.cell.fractionalize(cra.atom.pos)
        f = np.array([f.x, f.y, f.z])
        best, bd = None, 1e9
        for i, s in enumerate(sites):
            d = f - s
            d -= np.round(d)
            dist = np.linalg.norm(orth @ d)
            if dist < bd:
                best, bd = i, dist
        if bd > 1e-3:
            fail("atom at %s is %.4g from every site" % (f, bd))
        if best in used:
            fail("site %s written twice" % sites[best])
        used.add(best)
    print("ok")


main()
