"""Writes pbso4.int: integrated X-ray intensities of PbSO4 (Pnma) computed
with gemmi, for the Monte Carlo search example (pbso4.pcr).

The data follow the control file, so that the published structure gives
an R(F2) near 0: Biso 0.5 for every atom, an atom on the mirror counted
once per distinct image (gemmi sums every site over all eight operators,
so its occupancy is the number of distinct images over 8, as the control
file's 0.5 says), and the f', f'' that tessarun takes for Mo K-alpha (the
Mo column of its anomalous-scattering table, listed in pbso4.out)."""
import cmath
import math

import gemmi

WAVELENGTH = 0.7107

st = gemmi.SmallStructure()
st.spacegroup_hm = "P n m a"
st.cell = gemmi.UnitCell(8.482, 5.398, 6.959, 90, 90, 90)
sg = gemmi.SpaceGroup("P n m a")
ops = sg.operations()
sites = [("Pb1", "Pb", (0.1880, 0.25, 0.1670)),
         ("S1", "S", (0.4370, 0.25, 0.1860)),
         ("O1", "O", (0.5950, 0.25, 0.1000)),
         ("O2", "O", (0.3190, 0.25, 0.0430)),
         ("O3", "O", (0.4190, 0.0270, 0.3090))]
# f' through gemmi's addends; f'' summed here over the distinct images of
# every site (a centrosymmetric group: F = F' + i F'').
DISPERSION = {"Pb": (-4.129, 10.106), "S": (0.111, 0.123), "O": (0.008, 0.006)}
images = []
for label, el, xyz in sites:
    seen = []
    for op in ops:
        y = [v % 1.0 for v in op.apply_to_xyz(list(xyz))]
        if not any(sum(min(abs(a - b), 1 - abs(a - b)) for a, b in zip(y, z)) < 1e-4 for z in seen):
            seen.append(y)
    images += [(el, y) for y in seen]
    s = gemmi.SmallStructure.Site()
    s.label = label
    s.type_symbol = el
    s.element = gemmi.Element(el)
    s.fract = gemmi.Fractional(*xyz)
    s.occ = len(seen) / len(ops)
    s.u_iso = 0.5 / (8 * math.pi ** 2)
    st.add_site(s)
st.setup_cell_images()
calc = gemmi.StructureFactorCalculatorX(st.cell)
fpp = {}
for el, (fp, fpp[el]) in DISPERSION.items():
    calc.addends.set(gemmi.Element(el), fp)

def imaginary_part(hkl):
    s2 = 0.25 / st.cell.calculate_d(hkl) ** 2
    dw = math.exp(-0.5 * s2)
    return sum(fpp[el] * dw * cmath.exp(2j * math.pi * sum(h * x for h, x in zip(hkl, y))) for el, y in images)

asu = gemmi.ReciprocalAsu(sg)
rows = []
dmin = 1.1
for h in range(0, 9):
    for k in range(0, 6):
        for l in range(0, 8):
            if (h, k, l) == (0, 0, 0) or not asu.is_in((h, k, l)) or ops.is_systematically_absent((h, k, l)):
                continue
            if st.cell.calculate_d((h, k, l)) < dmin:
                continue
            f = calc.calculate_sf_from_small_structure(st, (h, k, l)) + 1j * imaginary_part((h, k, l))
            i = abs(f) ** 2
            rows.append((h, k, l, i, 0.02 * i + 1.0))
with open("pbso4.int", "w") as out:
    out.write("PbSO4 X-ray intensities computed from the published structure\n")
    out.write("(3i4,2f12.2,i4)\n")
    out.write("%8.4f   0   0  0.0000  0.0000   0   0   0\n" % WAVELENGTH)
    for h, k, l, i, s in rows:
        out.write("%4d%4d%4d%12.2f%12.2f%4d\n" % (h, k, l, i, s, 1))
print(len(rows), "reflections")
