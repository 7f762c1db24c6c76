"""PbSO4 (P n m a) X-ray squared structure factors by cctbx's direct
summation, table it1992, anisotropic betas and f', f'' on every atom (Cu
K-alpha1, from gemmi.cromer_liberman), with the anomalous flag on: prints the Friedel average (|F(h)|^2 + |F(-h)|^2)/2
and |F(h)|^2 of each reflection.

Usage: nuclear_cctbx.py [group]   (group "P n m a", the default, or any
acentric symbol such as "P 21 21 21", on the same atoms)
Prints "coef <El> a1 b1 a2 b2 a3 b3 a4 b4 c" and "anom <El> f' f''" for
Pb, S and O (what cctbx used), then "f2 h k l <average> <|F(h)|^2>"."""
from cctbx import crystal, xray
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering
from cctbx import miller

import math

import gemmi
import sys

ENERGY = gemmi.hc / 1.540593
ANOM = {el: gemmi.cromer_liberman(z=z, energy=ENERGY) for el, z in (("Pb", 82), ("S", 16), ("O", 8))}
# label, element, site, betas (b11 b22 b33 b12 b13 b23); occupancy 1 (the full site).
ATOMS = (
    ("Pb", "Pb", (0.1879, 0.25, 0.1670), (0.0040, 0.0090, 0.0060, 0.0, 0.0008, 0.0)),
    ("S", "S", (0.0654, 0.25, 0.6844), (0.0030, 0.0070, 0.0050, 0.0, -0.0005, 0.0)),
    ("O1", "O", (0.9080, 0.25, 0.5950), (0.0050, 0.0110, 0.0080, 0.0, 0.0010, 0.0)),
    ("O2", "O", (0.1940, 0.25, 0.5430), (0.0060, 0.0100, 0.0070, 0.0, -0.0012, 0.0)),
    ("O3", "O", (0.0810, 0.0260, 0.8090), (0.0055, 0.0120, 0.0075, 0.0015, -0.0009, 0.0020)),
)
HKL = ((1, 0, 1), (0, 1, 1), (1, 1, 1), (2, 1, 0), (1, 2, 1), (3, 1, 2), (2, 3, 1), (1, 1, 4), (4, 2, 3),
       (5, 3, 2), (3, 4, 5), (7, 2, 1), (1, 5, 4), (6, 3, 5))

GROUP = sys.argv[1] if len(sys.argv) > 1 else "P n m a"
symmetry = crystal.symmetry(unit_cell=(8.482, 5.398, 6.959, 90, 90, 90), space_group_symbol=GROUP)
scatterers = flex.xray_scatterer()
for label, el, site, beta in ATOMS:
    fp, fdp = ANOM[el]
    b11, b22, b33, b12, b13, b23 = beta
    k = 2.0 * math.pi**2
    sc = xray.scatterer(label=label, site=site, u=(b11 / k, b22 / k, b33 / k, b12 / k, b13 / k, b23 / k),
                        occupancy=1.0, scattering_type=el, fp=fp, fdp=fdp)
    sc.flags.set_use_u_aniso_only()
    scatterers.append(sc)
structure = xray.structure(crystal_symmetry=symmetry, scatterers=scatterers)
structure.scattering_type_registry(table="it1992")
for el in ("Pb", "S", "O"):
    g = xray_scattering.it1992(el).fetch()
    a, b = list(g.array_of_a()), list(g.array_of_b())
    print("coef", el, *[f"{v:.8g}" for pair in zip(a, b) for v in pair], f"{g.c():.8g}")
    print("anom", el, f"{ANOM[el][0]:.8g}", f"{ANOM[el][1]:.8g}")
indices = flex.miller_index(list(HKL) + [tuple(-x for x in h) for h in HKL])
ms = miller.set(crystal_symmetry=symmetry, indices=indices, anomalous_flag=True)
f = ms.structure_factors_from_scatterers(xray_structure=structure, algorithm="direct").f_calc().data()
n = len(HKL)
for j, h in enumerate(HKL):
    fp_, fm_ = abs(f[j]) ** 2, abs(f[j + n]) ** 2
    print("f2", *h, f"{0.5 * (fp_ + fm_):.10g}", f"{fp_:.10g}")
