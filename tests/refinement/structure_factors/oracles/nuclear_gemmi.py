"""NaCl (F m -3 m) squared structure factors from gemmi's small-structure
calculators, X-ray (IT92) or neutron (Neutron92).

Usage: nuclear_gemmi.py xray|neutron
Prints, for each element, "coef <El> a1 b1 a2 b2 a3 b3 a4 b4 c" (X-ray) or
"coef <El> <b in fm>" (neutron), then "f2 h k l |F|^2" for each reflection.
Sites carry the crystallographic occupancy 1/48 (4 images of 192)."""
import sys

import gemmi

mode = sys.argv[1]
cell = gemmi.UnitCell(5.6400, 5.6400, 5.6400, 90, 90, 90)
st = gemmi.SmallStructure()
st.cell = cell
st.spacegroup_hm = "F m -3 m"
for label, xyz, biso in (("Na", (0.0, 0.0, 0.0), 0.80), ("Cl", (0.5, 0.5, 0.5), 1.10)):
    site = gemmi.SmallStructure.Site()
    site.label = label
    site.type_symbol = label
    site.element = gemmi.Element(label)
    site.fract = gemmi.Fractional(*xyz)
    site.occ = 1.0 / 48.0
    site.u_iso = biso / (8.0 * 3.141592653589793**2)
    st.add_site(site)
st.setup_cell_images()
if mode == "xray":
    calc = gemmi.StructureFactorCalculatorX(st.cell)
    for el in ("Na", "Cl"):
        c = gemmi.Element(el).it92
        a, b = list(c.a), list(c.b)
        print("coef", el, *[f"{v:.8g}" for pair in zip(a, b) for v in pair], f"{c.c:.8g}")
else:
    calc = gemmi.StructureFactorCalculatorN(st.cell)
    for el in ("Na", "Cl"):
        print("coef", el, f"{gemmi.Element(el).neutron92.get_coefs()[0]:.8g}")
for hkl in ((1, 1, 1), (2, 0, 0), (2, 2, 0), (3, 1, 1), (2, 2, 2), (4, 0, 0), (3, 3, 1), (4, 2, 0), (6, 4, 2)):
    f = calc.calculate_sf_from_small_structure(st, hkl)
    print("f2", *hkl, f"{abs(f) ** 2:.10g}")
