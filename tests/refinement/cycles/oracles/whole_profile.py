#!/usr/bin/python3
"""Calculated powder profile of a constant-wavelength control file, written
from the published formulas with numpy and gemmi only.

    whole_profile.py MODEL.pcr

Prints one line per point of the control file's range: "2theta ycalc
background slope", where ycalc is the Bragg part and slope its derivative
with respect to 2theta (central difference, 1e-4 degrees).  The control file has the
writer's layout with one pattern and one phase, no refined parameters,
Npr 5 (pseudo-Voigt) or 7 (Thompson-Cox-Hastings pseudo-Voigt with
axial-divergence asymmetry), a polynomial background (Nba 0), no strain,
size or resolution file, texture model Nor 0 with G1 = G2 = 0 or Nor 1
(March-Dollase, averaged over the equivalent reflections).  X-ray species
may be listed with their f' and f'' in the scattering-factor block.

The profile at a point x is

    y(x) = sum over reflections k and wavelength components w of
           Scale * F2_k * CORR_kw * I_kw * A_kw(x) * Omega_kw(x)

 - F2 from gemmi's structure-factor calculators (X-rays: the IT92 form
   factors plus f' through gemmi's addends, f'' added as i f'' times the
   element's geometric sum; neutrons: gemmi's scattering lengths in
   1e-12 cm), Friedel-averaged.  Occupancies as the control file gives
   them: the chemical occupancy times site over general multiplicity, which
   is what gemmi's sum over every image of the general position wants;
 - I = m L P: m the number of distinct equivalent reflections (Friedel mates
   included), L = 1 / (2 sin^2 T cos T), P = 1 + Cthm cos^2 2T for X-rays;
 - CORR = w_c exp(-2 Bov (sin T / lambda)^2) texture, w_c 1 for lambda1 and
   Ratio for lambda2; March-Dollase texture G2 + (1 - G2) <u^-3/2> over the
   equivalents, u = G1^2 cos^2 a + (1 - cos^2 a) / G1, a the angle between
   the scattering vector and the texture axis (Pr1 Pr2 Pr3, reciprocal
   components);
 - the peak at x_peak = 2T + Zero + SySin sin 2T + SyCos cos T;
 - widths: H_G^2 = U tan^2 T + V tan T + W + IG / cos^2 T; Npr 7:
   H_L = X tan T + Y / cos T, H and eta by Thompson, Cox and Hastings; Npr 5:
   H = H_G, eta = EtaPV + X 2T;
 - Omega: Npr 5 the area-one pseudo-Voigt of FWHM H; Npr 7 that
   pseudo-Voigt (Gaussian cut beyond 6 H) convoluted with the axial
   divergence weight of Finger, Cox and Jephcoat in Gauss-Legendre
   quadrature (numpy's nodes), for 2T at or below AsyLim;
 - A = 1 - P_a, at least 1e-4, with P_a = (Asy1 Fa + Asy2 Fb) / tan T +
   (Asy3 Fa + Asy4 Fb) / tan 2T, z = (x - x_peak) / H, Fa = 2 z exp(-z^2),
   Fb = (4 z^2 - 3) Fa, for 2T at or below AsyLim, else 1;
 - a reflection adds nothing where ((x - x_peak) / H)^2 > Wdt^2;
 - background sum_j B_j (x / Bkpos - 1)^j.
Everything is computed in double precision.
"""
import math
import sys

import gemmi
import numpy as np


def numbers_after(lines, marker, count=None):
    for i, line in enumerate(lines):
        if line.startswith(marker):
            return [float(t) for t in lines[i + 1].split("!")[0].split()[:count]]
    sys.exit(f"no line starting with {marker!r}")


def read_model(path):
    lines = open(path).read().splitlines()
    m = {}
    job = numbers_after(lines, "!Job")
    m["job"], m["npr"], m["nba"], m["nsc"], m["nor"] = (int(job[i]) for i in (0, 1, 2, 4, 5))
    if m["nba"] != 0:
        sys.exit("only the polynomial background (Nba 0)")
    lam = numbers_after(lines, "! Lambda1")
    m["lam"], m["ratio"], m["bkpos"], m["wdt"], m["cthm"], m["asylim"] = lam[0:2], lam[2], lam[3], lam[4], lam[5], lam[7]
    m["range"] = numbers_after(lines, "!     Thmin", 3)
    m["zero"], _, m["sycos"], _, m["sysin"] = numbers_after(lines, "!  Zero", 5)
    m["bg"] = numbers_after(lines, "!   Background", 6)
    m["species"] = {}
    for i, line in enumerate(lines):
        if line.startswith("! Additional scattering factors"):
            for entry in lines[i + 1:i + 1 + m["nsc"]]:
                t = entry.split()
                m["species"][t[0].capitalize()] = (float(t[1]), float(t[2]))
    m["pr"] = numbers_after(lines, "! Pr1", 3)
    m["scale"], m["eta0"], m["bov"] = numbers_after(lines, "!  Scale", 3)
    m["u"], m["v"], m["w"], m["x"], m["y"], m["ig"] = numbers_after(lines, "!       U", 6)
    m["cell"] = numbers_after(lines, "!     a", 6)
    pref = numbers_after(lines, "!  Pref1", 8)
    m["g1"], m["g2"], m["asy"] = pref[0], pref[1], pref[2:6]
    m["sl"], m["dl"] = (pref[6], pref[7]) if len(pref) == 8 else (0.0, 0.0)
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
    letters = "".join(c for c in typ if c.isalpha()).capitalize()
    return gemmi.Element(letters[:2] if gemmi.Element(letters[:2]).atomic_number > 0 else letters[:1])


def structure(m, atoms):
    st = gemmi.SmallStructure()
    st.cell = gemmi.UnitCell(*m["cell"])
    st.spacegroup_hm = gemmi.find_spacegroup_by_name(m["sg"]).hm
    for label, typ, xyz, biso, occ in atoms:
        site = gemmi.SmallStructure.Site()
        site.label, site.element, site.fract = label, element_of(typ), gemmi.Fractional(*xyz)
        site.occ = occ
        site.u_iso = biso / (8 * math.pi ** 2)
        st.add_site(site)
    st.setup_cell_images()
    return st


def structure_factor_function(m):
    """F(hkl) as a complex number."""
    neutron = m["job"] in (1, 3)
    st = structure(m, m["atoms"])
    if neutron:
        calc = gemmi.StructureFactorCalculatorN(st.cell)
        return lambda hkl: calc.calculate_sf_from_small_structure(st, hkl) * 0.1  # fm -> 1e-12 cm
    calc = gemmi.StructureFactorCalculatorX(st.cell)
    parts = []  # (structure of one element, element, f')
    for name, (fp, fpp) in m["species"].items():
        el = gemmi.Element(name)
        calc.addends.set(el, fp)
        atoms = [a for a in m["atoms"] if element_of(a[1]).name == el.name]
        if fpp != 0.0 and atoms:
            parts.append((structure(m, atoms), el, fp, fpp))
    plain = gemmi.StructureFactorCalculatorX(st.cell)

    def f(hkl):
        total = calc.calculate_sf_from_small_structure(st, hkl)
        stol2 = 0.25 * st.cell.calculate_1_d2(hkl)
        for sub, el, fp, fpp in parts:
            # the element's sum of occ T exp(2 pi i h.x): its plain structure
            # factor over its form factor
            geometric = plain.calculate_sf_from_small_structure(sub, hkl) / el.it92.calculate_sf(stol2)
            total += 1j * fpp * geometric
        return total

    return f


def reflections(m):
    """(hkl, equivalents, |F|^2) of every reflection below 180 degrees."""
    cell = gemmi.UnitCell(*m["cell"])
    ops = gemmi.find_spacegroup_by_name(m["sg"]).operations()
    sf = structure_factor_function(m)
    dmin = max(m["lam"]) / 2 * 1.000001
    hmax = [int(math.ceil(cell.parameters[j] / dmin)) + 1 for j in range(3)]
    seen, out = set(), []
    for h in range(-hmax[0], hmax[0] + 1):
        for k in range(-hmax[1], hmax[1] + 1):
            for l in range(-hmax[2], hmax[2] + 1):
                hkl = [h, k, l]
                if hkl == [0, 0, 0] or ops.is_systematically_absent(hkl) or cell.calculate_d(hkl) < dmin:
                    continue
                eq = {tuple(op.apply_to_hkl(hkl)) for op in ops}
                eq |= {tuple(-x for x in e) for e in eq}
                key = max(eq)
                if key in seen:
                    continue
                seen.add(key)
                f2 = 0.5 * (abs(sf(list(key))) ** 2 + abs(sf([-x for x in key])) ** 2)
                out.append((np.array(key, float), [np.array(e, float) for e in eq], f2))
    return out


def reciprocal_metric(cell):
    a, b, c, al, be, ga = cell
    ca, cb, cg = (math.cos(math.radians(t)) for t in (al, be, ga))
    g = np.array([[a * a, a * b * cg, a * c * cb], [a * b * cg, b * b, b * c * ca], [a * c * cb, b * c * ca, c * c]])
    return np.linalg.inv(g)


def texture(m, eqs, gstar):
    if m["nor"] == 0:
        if m["g1"] != 0.0 or m["g2"] != 0.0:
            sys.exit("Nor 0 depends on the listed representative; use G1 = G2 = 0")
        return 1.0
    if m["nor"] != 1:
        sys.exit("only Nor 0 and 1")
    p = np.array(m["pr"])
    ppp = p @ gstar @ p
    terms = []
    for e in eqs:
        c2 = (e @ gstar @ p) ** 2 / ((e @ gstar @ e) * ppp)
        u = m["g1"] ** 2 * c2 + abs(1 - c2) / m["g1"]
        terms.append(u ** -1.5)
    return m["g2"] + (1 - m["g2"]) * np.mean(terms)


def tch(hg, hl):
    h = (hg ** 5 + 2.69269 * hg ** 4 * hl + 2.42843 * hg ** 3 * hl ** 2 + 4.47163 * hg ** 2 * hl ** 3
         + 0.07842 * hg * hl ** 4 + hl ** 5) ** 0.2
    r = hl / h
    return h, max(1.36603 * r - 0.47719 * r * r + 0.11116 * r ** 3, 1e-6)


def pseudo_voigt(x, h, eta, gauss_cut):
    """Area-one pseudo-Voigt of FWHM h at offsets x (degrees)."""
    g = 0.93943727 / h * np.exp(-4 * math.log(2) * (x / h) ** 2)
    if gauss_cut:
        g = np.where(np.abs(x) / h > 6, 0.0, g)
    lor = 2 / math.pi * h / (4 * x * x + h * h)
    return (1 - eta) * g + eta * lor


def axial_integral_a(a, t0):
    if abs(a - t0) < 1e-5:
        return math.pi / 2
    s, s0 = math.sin(a), math.sin(t0)
    r1 = math.asin(min(1.0, (s - s0 * s0) / abs((s - 1) * s0)))
    r2 = math.asin(max(-1.0, -(s0 * s0 + s) / abs((s + 1) * s0)))
    return (r1 - r2) / 2


def axial_integral_e(a):
    return 0.25 * (math.log(abs(1 + math.sin(a))) - math.log(abs(math.sin(a) - 1)))


RULES = (6, 10, 20, 40, 60, 80, 100, 150, 200, 300, 400, 600, 800, 1000)


def axial_profile(x, x0, h, eta, s, d):
    """Pseudo-Voigt at peak x0 convoluted with the axial-divergence weight."""
    t0 = math.radians(x0)
    c0 = math.cos(t0)
    u = math.sqrt(1 + (s - d) ** 2) * c0
    infl = math.acos(u) if abs(u) <= 1 and abs(c0) < abs(u) else t0
    v = math.sqrt(1 + (s + d) ** 2) * c0
    if s == 0 or d == 0 or abs(s - d) < 1e-5:
        infl = t0
    phi_min = math.acos(v) if abs(v) <= 1 else (0.0 if v > 1 else math.pi)
    n_points = int(1000 * (x0 - math.degrees(phi_min)))
    rule = 6 if n_points < 0 else (1000 if n_points > 800 else next(r for r in RULES if r >= n_points))
    nodes, weights = np.polynomial.legendre.leggauss(rule)
    lo = math.degrees(phi_min)
    mid, half = (x0 + lo) / 2, (x0 - lo) / 2
    delta = mid + half * nodes
    c = np.cos(np.radians(delta))
    c = np.where(np.abs(c) < 1e-15, 1e-15, c)
    q = c * c - c0 * c0
    hh = np.where(q > 0, abs(c0) / np.sqrt(np.where(q > 0, q, 1.0)), 0.0)
    inner = np.abs(delta - lo) <= abs(math.degrees(infl) - lo)
    wt = np.where(inner, ((s + d) * hh - 1) / np.abs(c), 2 * min(s, d) * hh / np.abs(c)) * weights
    total = wt.sum() or 1.0
    values = pseudo_voigt(x[:, None] - delta[None, :], h, eta, True)
    return (values * wt[None, :]).sum(axis=1) / total


def profile(m, x):
    t = np.maximum(0.1, x) / m["bkpos"] - 1
    bg = sum(b * t ** j for j, b in enumerate(m["bg"]))
    gstar = reciprocal_metric(m["cell"])
    neutron = m["job"] in (1, 3)
    asy = m["asy"]
    yc = np.zeros_like(x)
    for hkl, eqs, f2 in reflections(m):
        s2 = hkl @ gstar @ hkl
        pref = texture(m, eqs, gstar)
        for lam, weight in zip(m["lam"], (1.0, m["ratio"])):
            if weight == 0.0 or (weight != 1.0 and lam == m["lam"][0]):
                continue
            sin2 = s2 * lam * lam / 4
            if sin2 >= 1:
                continue
            th = math.asin(math.sqrt(sin2))
            tn, cs = math.tan(th), math.cos(th)
            two_theta = math.degrees(2 * th)
            lp = 1 / (2 * sin2 * cs)
            if not neutron:
                lp *= 1 + m["cthm"] * math.cos(2 * th) ** 2
            corr = weight * math.exp(-2 * m["bov"] * s2 / 4) * pref
            intensity = m["scale"] * f2 * len(eqs) * lp * corr
            hg = math.sqrt(m["u"] * tn * tn + m["v"] * tn + m["w"] + m["ig"] / cs ** 2)
            if m["npr"] == 7:
                h, eta = tch(hg, m["x"] * tn + m["y"] / cs)
            elif m["npr"] == 5:
                h, eta = hg, m["eta0"] + m["x"] * two_theta
            else:
                sys.exit("only Npr 5 and 7")
            x_peak = (two_theta + m["zero"] + m["sysin"] * math.sin(2 * th)
                      + m["sycos"] * math.cos(th))
            dx = x - x_peak
            near = (dx / h) ** 2 <= m["wdt"] ** 2
            if not near.any():
                continue
            asym_on = two_theta <= m["asylim"]
            if m["npr"] == 7 and asym_on:
                omega = axial_profile(x[near], x_peak, h, eta, m["sl"], m["dl"])
            else:
                omega = pseudo_voigt(dx[near], h, eta, m["npr"] == 7)
            a = np.ones_like(omega)
            if asym_on:
                z = dx[near] / h
                fa = 2 * z * np.exp(-z * z)
                fb = (4 * z * z - 3) * fa
                pa = (asy[0] * fa + asy[1] * fb) / tn + (asy[2] * fa + asy[3] * fb) / math.tan(2 * th)
                a = np.where(1 - pa <= 0, 1e-4, 1 - pa)
            yc[near] += intensity * a * omega
    return yc, bg


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    m = read_model(sys.argv[1])
    t0, step, t1 = m["range"]
    x = t0 + step * np.arange(int(round((t1 - t0) / step)) + 1)
    yc, bg = profile(m, x)
    slope = (profile(m, x + 1e-4)[0] - profile(m, x - 1e-4)[0]) / 2e-4
    for xi, yi, bi, si in zip(x, yc, bg, slope):
        print(f"{xi:.4f} {yi:.10e} {bi:.10e} {si:.6e}")


if __name__ == "__main__":
    main()
