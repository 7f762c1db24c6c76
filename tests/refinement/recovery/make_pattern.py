#!/usr/bin/python3
"""Computes the powder pattern of the model of a control file, written
independently of the refinement program, and writes it as a free-format data
file (title, "Thmin Step Thmax", counts).

    make_pattern.py MODEL.pcr OUT.dat [--seed N] [--scale-data F]

The control file must be in the writer's layout with one constant-wavelength
pattern and one phase with a pseudo-Voigt profile (Npr 5).  Read from it:
the wavelengths with their ratio, Bkpos, Wdt, Cthm, the angular range, the
zero shift, the six background coefficients, the space group, the atoms
(type, x, y, z, Biso, Occ), scale, eta, U, V, W and the cell.

Pattern: y(2T) = bg(2T) + Scale * sum_k m_k L_k w_k |F_k|^2 pV(2T - 2T_k).
 - 2T_k = 2 asin(lambda_w / 2 d) + Zero, w the wavelength component with
   weight 1 (lambda1) or the ratio (lambda2);
 - |F|^2 from gemmi, Friedel-averaged.  The control file's occupancy is the
   chemical occupancy times the site multiplicity over the general one;
   gemmi sums every image of the general position, coinciding ones
   included, so it takes that occupancy as it is.  Biso as is; neutron
   lengths in 1e-12 cm, X-rays with the form factors of gemmi (IT92) and
   no anomalous terms yet (the program adds f' and f'' of its own table,
   so X-ray patterns do not match it point by point);
 - m_k the number of equivalent reflections, Friedel mates included;
 - L = 1 / (2 sin^2 T cos T), times (1 + Cthm cos^2 2T) for X-rays;
 - pV = eta L(x) + (1 - eta) G(x), both of area one, FWHM H with
   H^2 = U tan^2 T + V tan T + W, cut off beyond Wdt * H from the peak;
 - bg = sum_j B_j (2T / Bkpos - 1)^j.
With --seed the counts get Poisson noise from that seed; without it the
exact values are written with six decimals.  --scale-data multiplies the
Bragg part (to reach a wanted count level) and is reported on stdout.
"""
import argparse
import math
import sys

import gemmi
import numpy as np


def next_numbers(lines, marker, count=None):
    for i, line in enumerate(lines):
        if line.startswith(marker):
            words = lines[i + 1].split("!")[0].split()
            return [float(t) for t in words[:count]]
    sys.exit(f"no line starting with {marker!r}")


def read_model(path):
    lines = open(path).read().splitlines()
    m = {}
    job = next_numbers(lines, "!Job")
    m["job"], m["npr"] = int(job[0]), int(job[1])
    lam = next_numbers(lines, "! Lambda1")
    m["lam"], m["ratio"], m["bkpos"], m["wdt"], m["cthm"] = lam[0:2], lam[2], lam[3], lam[4], lam[5]
    m["range"] = next_numbers(lines, "!     Thmin", 3)
    m["zero"] = next_numbers(lines, "!  Zero", 1)[0]
    m["bg"] = next_numbers(lines, "!   Background", 6)
    m["scale"], m["eta"] = next_numbers(lines, "!  Scale", 2)
    m["uvw"] = next_numbers(lines, "!       U", 3)
    m["cell"] = next_numbers(lines, "!     a", 6)
    m["sg"] = next(l.split("<--")[0].strip() for l in lines if "<--Space group symbol" in l)
    start = next(i for i, l in enumerate(lines) if l.startswith("!Atom"))
    atoms = []
    i = start + 1
    while not lines[i].startswith("!"):
        t = lines[i].split()
        atoms.append((t[0], t[1], [float(v) for v in t[2:5]], float(t[5]), float(t[6])))
        i += 2
    m["atoms"] = atoms
    return m


def element_of(typ):
    letters = "".join(c for c in typ if c.isalpha())
    return gemmi.Element(letters[:2] if gemmi.Element(letters[:2]).atomic_number > 0 else letters[:1])


def reflections(m):
    """(2T, intensity without scale) of every reflection component."""
    cell = gemmi.UnitCell(*m["cell"])
    sg = gemmi.find_spacegroup_by_name(m["sg"])
    ops = sg.operations()
    st = gemmi.SmallStructure()
    st.cell = cell
    st.spacegroup_hm = sg.hm
    for label, typ, xyz, biso, occ in m["atoms"]:
        site = gemmi.SmallStructure.Site()
        site.label, site.element, site.fract = label, element_of(typ), gemmi.Fractional(*xyz)
        site.occ = occ
        site.u_iso = biso / (8 * math.pi ** 2)
        st.add_site(site)
    st.setup_cell_images()
    neutron = m["job"] in (1, 3, -1, -3)
    if neutron:
        calc = gemmi.StructureFactorCalculatorN(st.cell)
        unit = 0.1  # fm -> 1e-12 cm
    else:
        calc = gemmi.StructureFactorCalculatorX(st.cell)
        unit = 1.0
    lam_max = max(m["lam"])
    dmin = lam_max / 2 / math.sin(math.radians(min(179.0, m["range"][2] + 15) / 2))
    hmax = [int(math.ceil(cell.parameters[j] / dmin)) + 1 for j in range(3)]
    seen, out = set(), []
    for h in range(-hmax[0], hmax[0] + 1):
        for k in range(-hmax[1], hmax[1] + 1):
            for l in range(-hmax[2], hmax[2] + 1):
                hkl = [h, k, l]
                if hkl == [0, 0, 0] or ops.is_systematically_absent(hkl):
                    continue
                d = cell.calculate_d(hkl)
                if d < dmin:
                    continue
                eq = {tuple(op.apply_to_hkl(hkl)) for op in ops}
                eq |= {tuple(-x for x in e) for e in eq}
                key = max(eq)
                if key in seen:
                    continue
                seen.add(key)
                fp = calc.calculate_sf_from_small_structure(st, list(key)) * unit
                fm = calc.calculate_sf_from_small_structure(st, [-x for x in key]) * unit
                f2 = 0.5 * (abs(fp) ** 2 + abs(fm) ** 2)
                for lam, wt in zip(m["lam"], (1.0, m["ratio"])):
                    if wt == 0.0 or (wt != 1.0 and lam == m["lam"][0]):
                        continue
                    s = lam / (2 * d)
                    if s >= 1:
                        continue
                    th = math.asin(s)
                    lp = 1 / (2 * math.sin(th) ** 2 * math.cos(th))
                    if not neutron:
                        lp *= 1 + m["cthm"] * math.cos(2 * th) ** 2
                    out.append((2 * math.degrees(th) + m["zero"], math.tan(th), len(eq) * lp * wt * f2))
    return out


def pattern(m, data_scale=1.0):
    t0, step, t1 = m["range"]
    x = t0 + step * np.arange(int(round((t1 - t0) / step)) + 1)
    t = x / m["bkpos"] - 1
    y = sum(b * t ** j for j, b in enumerate(m["bg"]))
    u, v, w = m["uvw"]
    eta = m["eta"]
    bragg = np.zeros_like(x)
    for pos, tn, inten in reflections(m):
        h = math.sqrt(u * tn * tn + v * tn + w)
        z2 = ((x - pos) / h) ** 2
        shape = (1 - eta) * 0.93943727 * np.exp(-2.7725887 * z2) + eta * 0.63661975 / (1 + 4 * z2)
        bragg += np.where(z2 <= m["wdt"] ** 2, m["scale"] * inten * shape / h, 0.0)
    return x, y + data_scale * bragg


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("model")
    ap.add_argument("out")
    ap.add_argument("--seed", type=int)
    ap.add_argument("--scale-data", type=float, default=1.0)
    a = ap.parse_args()
    m = read_model(a.model)
    x, y = pattern(m, a.scale_data)
    with open(a.out, "w") as f:
        f.write("Pattern computed by make_pattern.py\n")
        f.write(f"  {m['range'][0]:.4f}  {m['range'][1]:.4f}  {m['range'][2]:.4f}\n")
        if a.seed is not None:
            counts = np.random.default_rng(a.seed).poisson(y)
            for i in range(0, len(counts), 10):
                f.write("".join(f"{c:9d}" for c in counts[i:i + 10]) + "\n")
        else:
            for i in range(0, len(y), 5):
                f.write("".join(f" {c:.6f}" for c in y[i:i + 5]) + "\n")
    print(f"points {len(x)} max {y.max():.6g}")


if __name__ == "__main__":
    main()
