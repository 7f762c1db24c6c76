#!/usr/bin/python3
"""Structure factors of a small structure from gemmi, for comparison with
the structure-factor module.

Reads on standard input:
  radiation X | N | E | EG
  cell a b c alpha beta gamma
  hall <Hall symbol>
  atom <element> <ion label or -> x y z occ B b11 b22 b33 b12 b13 b23
  hkl h k l
The betas are the coefficients of exp(-h^T beta h); they are turned into
the U_ij of the site (beta_ij = 2 pi^2 a*_i a*_j U_ij); B into u_iso. An
ion label (like Na1+) takes its 1992 coefficients from cctbx into gemmi's
element (one ion per element per run). gemmi sums every operator of the
group for every site, so a site's occupancy is the module's (site
multiplicity / general multiplicity).

Prints for every hkl the real and imaginary part of F:
  X   IT92 form factors, electrons
  N   neutron92 coherent lengths, fm
  E   Mott-Bethe from the IT92 factors: mott_bethe_factor() * F(f - Z)
  EG  gemmi's electron calculator (C4322 tables)
"""
import math
import sys

import gemmi


def main():
    radiation = None
    cell = None
    hall = None
    atoms = []
    hkls = []
    for line in sys.stdin:
        w = line.split()
        if not w:
            continue
        if w[0] == "radiation":
            radiation = w[1]
        elif w[0] == "cell":
            cell = [float(v) for v in w[1:7]]
        elif w[0] == "hall":
            hall = line.split(None, 1)[1].strip()
        elif w[0] == "atom":
            atoms.append((w[1], w[2], [float(v) for v in w[3:]]))
        elif w[0] == "hkl":
            hkls.append([int(v) for v in w[1:4]])
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(*cell)
    sg = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(hall))
    st.spacegroup_hm = sg.xhm()
    st.setup_cell_images()
    rc = st.cell.reciprocal()
    ast = (rc.a, rc.b, rc.c)
    pairs = ((0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2))
    for el, ion, v in atoms:
        site = gemmi.SmallStructure.Site()
        site.element = gemmi.Element(el)
        site.label = el
        site.fract = gemmi.Fractional(v[0], v[1], v[2])
        site.occ = v[3]
        site.u_iso = v[4] / (8 * math.pi ** 2)
        betas = v[5:11]
        if any(b != 0 for b in betas):
            u = [betas[k] / (2 * math.pi ** 2 * ast[i] * ast[j]) for k, (i, j) in enumerate(pairs)]
            site.aniso = gemmi.SMat33d(*u)
        st.add_site(site)
        if ion != "-":
            from cctbx.eltbx import xray_scattering
            f = xray_scattering.it1992(ion, True).fetch()
            gemmi.Element(el).it92.set_coefs(list(f.array_of_a()) + list(f.array_of_b()) + [f.c()])
    if radiation == "N":
        calc = gemmi.StructureFactorCalculatorN(st.cell)
    elif radiation == "EG":
        calc = gemmi.StructureFactorCalculatorE(st.cell)
    else:
        calc = gemmi.StructureFactorCalculatorX(st.cell)
    if radiation == "E":
        for site in st.sites:
            calc.addends.set(site.element, -float(site.element.atomic_number))
    for h in hkls:
        f = calc.calculate_sf_from_small_structure(st, h)
        if radiation == "E":
            f = f * calc.mott_bethe_factor()
        print("%.9g %.9g" % (f.real, f.imag))


main()
