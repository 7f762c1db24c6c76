#!/usr/bin/python3
"""Computes the powder pattern of the model of a control file, written
independently of the refinement program, and writes it as a free-format data
file (title, "Thmin Step Thmax", counts).

    make_pattern.py MODEL.pcr OUT.dat [--seed N] [--scale-data F]

The control file must be in the writer's layout with one constant-wavelength
pattern and one phase with a pseudo-Voigt profile (Npr 5).  Read from it:
the wavelengths with their ratio, Bkpos, Wdt, Cthm, Rpolarz, the geometry
code Ilo, the angular range, the zero shift, the six background
coefficients, the supplied scattering factors, the space group, the atoms
(type, x, y, z, Biso, Occ), scale, eta, U, V, W and the cell.

Pattern: y(2T) = bg(2T) + Scale * sum_k m_k L_k w_k |F_k|^2 pV(2T - 2T_k).
 - 2T_k = 2 asin(lambda_w / 2 d) + Zero, w the wavelength component with
   weight 1 (lambda1) or the ratio (lambda2);
 - |F|^2 from gemmi, Friedel-averaged.  The control file's occupancy is the
   chemical occupancy times the site multiplicity over the general one;
   gemmi sums every image of the general position, coinciding ones
   included, so it takes that occupancy as it is.  Biso as is; neutron
   lengths in 1e-12 cm.  X-rays: f = f0 + f' + i f'', f0 from gemmi's
   IT92 coefficients of the element, f' and f'' the numbers of the
   control file's supplied scattering factor whose symbol is the atom's
   type in lower case (every X-ray atom needs one: the generator has no
   anomalous table, so that it shares none with the program).  A supplied
   factor that gives its own coefficients must give gemmi's.  gemmi adds
   f' (an addend per element); the f'' part of the atoms of one species is
   i f''/(f0 + f') times their gemmi structure factor;
 - m_k the number of equivalent reflections, Friedel mates included;
 - L = 1 / (2 sin^2 T cos T), for X-rays times the polarisation of the
   geometry code: Ilo 0 (1 + K c), Ilo 3 (1 - P + c P), c = cos^2 2T,
   K = Cthm, P = Rpolarz; other geometries are refused;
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


def supplied_factors(lines, count, neutron):
    """{symbol: (f', f'', kind, nine coefficients or None)} of the supplied
    scattering factors (entry line, then the coefficient line unless the
    kind takes them from a table or gives a bare neutron length)."""
    if count == 0:
        return {}
    if count < 0:
        sys.exit("tabulated scattering factors are not supported")
    start = next(i for i, l in enumerate(lines) if l.startswith("! Additional scattering factors"))
    out, i = {}, start + 1
    while len(out) < count:
        t = lines[i].split()
        i += 1
        sym, fp, fpp, kind = t[0].lower(), float(t[1]), float(t[2]), int(t[3])
        coeff = None
        if kind != 2 and not (neutron and kind == 0):
            while True:
                c = [float(v) for v in lines[i].split()]
                i += 1
                if len(c) == 9 and abs(c[2]) > 1e-6:
                    break
            coeff = c
        out[sym] = (fp, fpp, kind, coeff)
    return out


def read_model(path):
    lines = open(path).read().splitlines()
    m = {}
    job = next_numbers(lines, "!Job")
    m["job"], m["npr"], m["ilo"] = int(job[0]), int(job[1]), int(job[7])
    m["species"] = supplied_factors(lines, int(job[4]), m["job"] in (1, 3, -1, -3))
    lam = next_numbers(lines, "! Lambda1")
    m["lam"], m["ratio"], m["bkpos"], m["wdt"], m["cthm"] = lam[0:2], lam[2], lam[3], lam[4], lam[5]
    m["rpolarz"] = lam[8]
    m["range"] = next_numbers(lines, "!     Thmin", 3)
    if next_numbers(lines, "!     Thmin", 5)[4] > 0:
        sys.exit("Sent0 > 0 is not supported")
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


def small_structure(cell, sg, atoms):
    st = gemmi.SmallStructure()
    st.cell = cell
    st.spacegroup_hm = sg.hm
    for label, typ, xyz, biso, occ in atoms:
        site = gemmi.SmallStructure.Site()
        site.label, site.element, site.fract = label, element_of(typ), gemmi.Fractional(*xyz)
        site.occ = occ
        site.u_iso = biso / (8 * math.pi ** 2)
        st.add_site(site)
    st.setup_cell_images()
    return st


def it92_coefficients(el):
    c = el.it92
    return [v for ab in zip(c.a, c.b) for v in ab] + [c.c]


def xray_groups(m, cell, sg):
    """The atoms grouped by supplied species: (structure, element, f', f'')."""
    groups = {}
    for atom in m["atoms"]:
        key = atom[1].lower()
        if key not in m["species"]:
            sys.exit(f"no supplied scattering factor {key!r}: f' and f'' must come from the control file")
        groups.setdefault(key, []).append(atom)
    out = []
    for key, atoms in groups.items():
        fp, fpp, kind, coeff = m["species"][key]
        el = element_of(atoms[0][1])
        if coeff is not None and any(abs(a - b) > 1e-5 for a, b in zip(coeff, it92_coefficients(el))):
            sys.exit(f"the coefficients of {key!r} are not gemmi's IT92 coefficients of {el.name}")
        out.append((small_structure(cell, sg, atoms), el, fp, fpp))
    return out


def lorentz_polarisation(m, th):
    lp = 1 / (2 * math.sin(th) ** 2 * math.cos(th))
    if m["job"] in (1, 3, -1, -3):
        return lp
    c = math.cos(2 * th) ** 2
    if m["ilo"] == 0:
        return lp * (1 + m["cthm"] * c)
    if m["ilo"] == 3:
        return lp * (1 - m["rpolarz"] + c * m["rpolarz"])
    sys.exit(f"geometry Ilo {m['ilo']} is not supported")


def reflections(m):
    """(2T, intensity without scale) of every reflection component."""
    cell = gemmi.UnitCell(*m["cell"])
    sg = gemmi.find_spacegroup_by_name(m["sg"])
    ops = sg.operations()
    if m["job"] in (1, 3, -1, -3):
        if m["species"]:
            sys.exit("supplied neutron scattering lengths are not supported")
        st = small_structure(cell, sg, m["atoms"])
        # The calculator sums over the images of the cell it is given: the
        # structure's cell, which holds them.
        calc = gemmi.StructureFactorCalculatorN(st.cell)

        def structure_factor(hkl):
            return calc.calculate_sf_from_small_structure(st, hkl) * 0.1  # fm -> 1e-12 cm
    else:
        groups = xray_groups(m, cell, sg)
        calc = gemmi.StructureFactorCalculatorX(groups[0][0].cell)

        def structure_factor(hkl):
            stol2 = 0.25 / cell.calculate_d(hkl) ** 2
            f = 0j
            for st, el, fp, fpp in groups:
                calc.addends.clear()
                calc.addends.set(el, fp)
                part = calc.calculate_sf_from_small_structure(st, hkl)
                f += part * (1 + 1j * fpp / (el.it92.calculate_sf(stol2) + fp))
            return f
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
                fp = structure_factor(list(key))
                fm = structure_factor([-x for x in key])
                f2 = 0.5 * (abs(fp) ** 2 + abs(fm) ** 2)
                for lam, wt in zip(m["lam"], (1.0, m["ratio"])):
                    if wt == 0.0 or (wt != 1.0 and lam == m["lam"][0]):
                        continue
                    s = lam / (2 * d)
                    if s >= 1:
                        continue
                    th = math.asin(s)
                    lp = lorentz_polarisation(m, th)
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
