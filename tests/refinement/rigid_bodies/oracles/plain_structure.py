"""Oracles for the rigid-body kernel tests.

plain_structure.py sf xray|neutron: stdin "cell a b c al be ga",
"group <Hall or H-M symbol>", "site <El> x y z Biso", "hkl h k l"; prints
"coef <El> a1 b1 .. a4 b4 c" (X-ray, IT92) or "coef <El> b" (neutron),
then "f2 h k l |F|^2" from gemmi's small-structure calculators.

plain_structure.py tls: stdin "cell ...", "tls T11 T22 T33 T12 T13 T23
L11 .. L23 S11 S22 S33 S12 S13 S23 S21 S31 S32", "pos n x y z" (Cartesian
from the TLS origin); prints "beta n b11 b22 b33 b12 b13 b23", U = T +
Omega L Omega^T + Omega S + S^T Omega^T with numpy, turned into betas by
cctbx's adptbx.u_cart_as_beta."""
import sys

import numpy as np


def read():
    rows = [line.split() for line in sys.stdin if line.strip()]
    return rows


def sf(mode, rows):
    import gemmi

    st = gemmi.SmallStructure()
    hkls = []
    for w in rows:
        if w[0] == "cell":
            st.cell = gemmi.UnitCell(*[float(v) for v in w[1:7]])
        elif w[0] == "group":
            st.spacegroup_hm = " ".join(w[1:])
        elif w[0] == "site":
            site = gemmi.SmallStructure.Site()
            site.label = w[1] + str(len(st.sites) + 1)
            site.type_symbol = w[1]
            site.element = gemmi.Element(w[1])
            site.fract = gemmi.Fractional(*[float(v) for v in w[2:5]])
            site.occ = 1.0
            site.u_iso = float(w[5]) / (8.0 * np.pi**2)
            st.add_site(site)
        elif w[0] == "hkl":
            hkls.append(tuple(int(v) for v in w[1:4]))
    st.setup_cell_images()
    elements = sorted({s.type_symbol for s in st.sites})
    if mode == "xray":
        calc = gemmi.StructureFactorCalculatorX(st.cell)
        for el in elements:
            c = gemmi.Element(el).it92
            print("coef", el, *[f"{v:.8g}" for pair in zip(c.a, c.b) for v in pair], f"{c.c:.8g}")
    else:
        calc = gemmi.StructureFactorCalculatorN(st.cell)
        for el in elements:
            print("coef", el, f"{gemmi.Element(el).neutron92.get_coefs()[0]:.8g}")
    for hkl in hkls:
        f = calc.calculate_sf_from_small_structure(st, hkl)
        print("f2", *hkl, f"{abs(f) ** 2:.10g}")


def tls(rows):
    from cctbx import adptbx, uctbx

    for w in rows:
        if w[0] == "cell":
            uc = uctbx.unit_cell([float(v) for v in w[1:7]])
        elif w[0] == "tls":
            v = [float(x) for x in w[1:22]]
            t = np.array([[v[0], v[3], v[4]], [v[3], v[1], v[5]], [v[4], v[5], v[2]]])
            lib = np.array([[v[6], v[9], v[10]], [v[9], v[7], v[11]], [v[10], v[11], v[8]]])
            s = np.array([[v[12], v[15], v[16]], [v[18], v[13], v[17]], [v[19], v[20], v[14]]])
        elif w[0] == "pos":
            x, y, z = (float(q) for q in w[2:5])
            om = np.array([[0, z, -y], [-z, 0, x], [y, -x, 0]])
            u = t + om @ lib @ om.T + om @ s + s.T @ om.T
            ucart = (u[0, 0], u[1, 1], u[2, 2], u[0, 1], u[0, 2], u[1, 2])
            print("beta", w[1], *[f"{b:.10g}" for b in adptbx.u_cart_as_beta(uc, ucart)])


rows = read()
if sys.argv[1] == "sf":
    sf(sys.argv[2], rows)
else:
    tls(rows)
