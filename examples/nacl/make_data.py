#!/usr/bin/python3
"""Writes nacl.dat: a simulated Cu K-alpha powder pattern of NaCl (Fm-3m,
a = 5.6402 A) in the free format of INSTR 0 (title, range line, counts), with
Poisson noise from a fixed seed, so that every run of the example gives the
same values. The intensities leave out the anomalous terms f' and f'' of Na
and Cl, which the refinement applies for Cu K-alpha: the cell comes back as
simulated, the displacement parameters do not.

Structure factors from gemmi (IT92), pseudo-Voigt peaks with a Caglioti
width, Lorentz-polarisation factor, both K-alpha components, a flat
background. Run with Debian's /usr/bin/python3 (gemmi, numpy).
"""
import math
import gemmi
import numpy as np

a = 5.6402
lam1, lam2, ratio = 1.54056, 1.54439, 0.5
u, v, w, eta = 0.02, -0.01, 0.005, 0.5
scale, background = 1.0, 100.0
peak_counts = 20000.0  # the strongest point above the background
biso = {"Na": 0.6, "Cl": 0.8}
t0, step, t1 = 20.0, 0.02, 120.0

st = gemmi.SmallStructure()
st.spacegroup_hm = "F m -3 m"
st.cell = gemmi.UnitCell(a, a, a, 90, 90, 90)
for name, el, xyz in (("Na1", "Na", (0, 0, 0)), ("Cl1", "Cl", (0.5, 0.5, 0.5))):
    site = gemmi.SmallStructure.Site()
    site.label, site.element, site.fract = name, gemmi.Element(el), gemmi.Fractional(*xyz)
    site.occ, site.u_iso = 1.0, biso[el] / (8 * math.pi ** 2)
    st.add_site(site)
st.setup_cell_images()
calc = gemmi.StructureFactorCalculatorX(st.cell)

ops = st.find_spacegroup().operations()
peaks = []
seen = set()
for h in range(0, 13):
    for k in range(0, 13):
        for l in range(0, 13):
            if (h, k, l) == (0, 0, 0) or ops.is_systematically_absent([h, k, l]):
                continue
            key = tuple(sorted((h, k, l), reverse=True))
            if key in seen:
                continue
            seen.add(key)
            mult = len({tuple(op.apply_to_hkl(list(key))) for op in ops} |
                       {tuple(-x for x in op.apply_to_hkl(list(key))) for op in ops})
            d = st.cell.calculate_d(list(key))
            f2 = abs(calc.calculate_sf_from_small_structure(st, list(key))) ** 2
            for lam, wt in ((lam1, 1.0), (lam2, ratio)):
                s = lam / (2 * d)
                if s >= 1:
                    continue
                tth = 2 * math.degrees(math.asin(s))
                th = math.radians(tth / 2)
                lp = (1 + math.cos(2 * th) ** 2) / (math.sin(th) ** 2 * math.cos(th))
                peaks.append((tth, scale * wt * mult * f2 * lp))

x = np.arange(t0, t1 + step / 2, step)
y = np.full_like(x, background)
for tth, area in peaks:
    t = math.tan(math.radians(tth / 2))
    hw = math.sqrt(max(u * t * t + v * t + w, 1e-6))
    dx = x - tth
    g = math.sqrt(4 * math.log(2) / math.pi) / hw * np.exp(-4 * math.log(2) * (dx / hw) ** 2)
    lo = 2 / (math.pi * hw) / (1 + 4 * (dx / hw) ** 2)
    y += area * (eta * lo + (1 - eta) * g)
# Scale so that the strongest point stands peak_counts above the background.
factor = peak_counts / (y - background).max()
y = background + (y - background) * factor
print(f"scale factor of the simulation: {scale * factor:.6g}")
rng = np.random.default_rng(20261226)
counts = rng.poisson(y)
with open("nacl.dat", "w") as f:
    f.write("NaCl, simulated Cu K-alpha pattern (examples/nacl/make_data.py)\n")
    f.write(f"  {t0:.4f}  {step:.4f}  {t1:.4f}\n")
    for i in range(0, len(counts), 10):
        f.write("".join(f"{c:8d}" for c in counts[i:i + 10]) + "\n")
