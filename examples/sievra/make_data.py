"""Writes pbso4.hkl: X-ray intensities of PbSO4 (P n m a, the structure of
examples/search/pbso4.pcr) computed with gemmi, in SHELX columns (3i4,2f8.2)
with sigma = 1 % of I + 1, for Sievra's example pbso4.qzf. Every reflection
with 0 <= h and sin(theta)/lambda <= 0.5 is listed, the systematically
absent ones (as gemmi's operations say) with zero intensity.

Run with /usr/bin/python3 examples/sievra/make_data.py from the top of the
tree."""
import math
import os

import gemmi

st = gemmi.SmallStructure()
st.spacegroup_hm = "P n m a"
st.cell = gemmi.UnitCell(8.482, 5.398, 6.959, 90, 90, 90)
for label, el, xyz in [("Pb1", "Pb", (0.1880, 0.25, 0.1670)), ("S1", "S", (0.4370, 0.25, 0.1860)),
                       ("O1", "O", (0.5950, 0.25, 0.1000)), ("O2", "O", (0.3190, 0.25, 0.0430)),
                       ("O3", "O", (0.4190, 0.0270, 0.3090))]:
    s = gemmi.SmallStructure.Site()
    s.label = label
    s.type_symbol = el
    s.element = gemmi.Element(el)
    s.fract = gemmi.Fractional(*xyz)
    s.occ = 1.0
    s.u_iso = 0.5 / (8 * math.pi ** 2)
    st.add_site(s)
st.setup_cell_images()
ops = gemmi.SpaceGroup("P n m a").operations()
calc = gemmi.StructureFactorCalculatorX(st.cell)
rows = []
for h in range(0, 9):
    for k in range(-6, 7):
        for l in range(-7, 8):
            if (h, k, l) == (0, 0, 0) or 0.5 * math.sqrt(st.cell.calculate_1_d2([h, k, l])) > 0.5:
                continue
            i = 0.0 if ops.is_systematically_absent([h, k, l]) else \
                abs(calc.calculate_sf_from_small_structure(st, [h, k, l])) ** 2
            rows.append((h, k, l, i))
top = max(r[3] for r in rows)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "pbso4.hkl"), "w") as f:
    for h, k, l, i in rows:
        i = 9999.0 * i / top
        f.write("%4d%4d%4d%8.2f%8.2f\n" % (h, k, l, i, 0.01 * i + 1.0))
