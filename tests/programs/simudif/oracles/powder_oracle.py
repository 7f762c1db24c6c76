#!/usr/bin/python3
"""A constant-wavelength powder pattern from the physics, for comparison
with simudif: reflections, multiplicities and absences from gemmi's
operators, structure factors from gemmi (neutron92 lengths, IT92 X-ray
factors), the powder Lorentz factor (with the polarisation of an
unpolarised beam for X-rays), and the Thompson-Cox-Hastings
pseudo-Voigt written afresh from its paper (Thompson, Cox & Hastings,
J. Appl. Cryst. 20 (1987) 79).

Reads on standard input:
  radiation N | X
  lambda L
  cell a b c alpha beta gamma
  group <Hermann-Mauguin symbol>
  atom <element> x y z B occ [f' f'']   occ as simudif's (site
                                         multiplicity / general multiplicity
                                         for a full site): gemmi sums every
                                         operator for every site
  uvwx U V W X
  sizes Ls Gs
  range thmin step thmax
  smax s
  hkl h k l                              reflections to report (any number)

Prints
  count <unique reflections> <sum of multiplicities>
  hkl h k l mult stl F2                  for each hkl asked for
  y <value>                              the profile at every grid point

Conventions stated by the two programs differently: gemmi's neutron
lengths are in fm, simudif's in 1e-12 cm (F2 / 100); the powder F2 with
anomalous terms is |F(f0 + f')|^2 + |F(f'')|^2 (Friedel mates averaged);
the 2theta grid is formed in single precision, as the pattern record
holds it; a peak is summed over the window of the simudif profile, +-f H with f 25,
45, 60 or 90 by the nearest tenth of eta.
"""
import math
import sys

import gemmi
import numpy as np


def read_input():
    d = {"atoms": [], "hkl": []}
    for line in sys.stdin:
        w = line.split()
        if not w:
            continue
        k = w[0]
        if k == "radiation":
            d["rad"] = w[1]
        elif k == "group":
            d["group"] = line.split(None, 1)[1].strip()
        elif k == "atom":
            d["atoms"].append((w[1], [float(v) for v in w[2:]]))
        elif k == "hkl":
            d["hkl"].append(tuple(int(v) for v in w[1:4]))
        else:
            d[k] = [float(v) for v in w[1:]]
    return d


def main():
    d = read_input()
    lam = d["lambda"][0]
    cell = gemmi.UnitCell(*d["cell"])
    sg = gemmi.SpaceGroup(d["group"])
    ops = sg.operations()
    st = gemmi.SmallStructure()
    st.cell = cell
    st.spacegroup_hm = sg.xhm()
    st.setup_cell_images()
    anomalous = []
    for el, v in d["atoms"]:
        site = gemmi.SmallStructure.Site()
        site.element = gemmi.Element(el)
        site.label = el
        site.fract = gemmi.Fractional(v[0], v[1], v[2])
        site.occ = v[4]
        site.u_iso = v[3] / (8 * math.pi ** 2)
        st.add_site(site)
        anomalous.append((v[5], v[6]) if len(v) > 6 else (0.0, 0.0))
    neutrons = d["rad"] == "N"
    if neutrons:
        calc = gemmi.StructureFactorCalculatorN(st.cell)
    else:
        calc = gemmi.StructureFactorCalculatorX(st.cell)
        for (el, _), (fp, _) in zip(d["atoms"], anomalous):
            calc.addends.set(gemmi.Element(el), fp)

    rots = [np.array(op.rot) // op.DEN for op in ops.sym_ops]
    sym = [op for op in ops]  # every operator, centrings included

    def f2(h):
        f = calc.calculate_sf_from_small_structure(st, list(h))
        if neutrons:
            return abs(f) ** 2 / 100.0
        s2 = cell.calculate_1_d2(list(h)) / 4.0
        fpp = 0j
        for site, (_, app) in zip(st.sites, anomalous):
            t = site.occ * app * math.exp(-8 * math.pi ** 2 * site.u_iso * s2)
            for op in sym:
                x = op.apply_to_xyz(site.fract.tolist())
                fpp += t * np.exp(2j * math.pi * (h[0] * x[0] + h[1] * x[1] + h[2] * x[2]))
        return abs(f) ** 2 + abs(fpp) ** 2

    def stl(h):
        return math.sqrt(cell.calculate_1_d2(list(h)) / 4.0)

    def klass(h):
        out = set()
        for r in rots:
            g = tuple(int(v) for v in np.array(h) @ r)
            out.add(g)
            out.add(tuple(-v for v in g))
        return out

    smax = d["smax"][0]
    lim = [int(math.ceil(2 * smax * x)) + 1 for x in d["cell"][:3]]
    seen = set()
    unique = []
    for h in range(-lim[0], lim[0] + 1):
        for k in range(-lim[1], lim[1] + 1):
            for l in range(-lim[2], lim[2] + 1):
                hh = (h, k, l)
                if hh == (0, 0, 0) or hh in seen or stl(hh) > smax or ops.is_systematically_absent(list(hh)):
                    continue
                c = klass(hh)
                seen |= c
                unique.append((hh, len(c)))
    print("count", len(unique), sum(m for _, m in unique))
    for h in d["hkl"]:
        print("hkl %d %d %d %d %.9g %.9g" % (h[0], h[1], h[2], len(klass(h)), stl(h), f2(h)))

    u, v, w, xx = d["uvwx"]
    ls, gs = d["sizes"]
    t0, step, t1 = d["range"]
    n = int((t1 - t0) / step + 1.02)
    # The grid as the pattern record holds it: single precision.
    x = (np.float32(t0) + np.arange(n, dtype=np.float32) * np.float32(step)).astype(np.float64)
    y = np.zeros(n)
    scale = 1.0 / cell.volume
    k = lam * 180.0 / math.pi
    for h, m in unique:
        s = stl(h)
        sin_t = s * lam
        cos_t = math.sqrt(1 - sin_t * sin_t)
        tan_t = sin_t / cos_t
        tth = 2 * math.degrees(math.asin(sin_t))
        hg = math.sqrt(u * tan_t ** 2 + v * tan_t + w + (k / gs) ** 2 / cos_t ** 2)
        hl = k / ls / cos_t + xx * tan_t
        # Thompson, Cox and Hastings: the pseudo-Voigt's width and mixing.
        hh = (hg ** 5 + 2.69269 * hg ** 4 * hl + 2.42843 * hg ** 3 * hl ** 2 + 4.47163 * hg ** 2 * hl ** 3
              + 0.07842 * hg * hl ** 4 + hl ** 5) ** 0.2
        q = hl / hh
        eta = max(1.36603 * q - 0.47719 * q ** 2 + 0.11116 * q ** 3, 1e-6)
        tenth = math.floor(10 * eta + 0.5)
        f = 25 if tenth <= 2 else 45 if tenth <= 5 else 60 if tenth <= 7 else 90
        inten = m * scale * f2(h) / (2 * cos_t * sin_t ** 2)  # Lorentz factor of a powder
        if d["rad"] == "X":
            # Thomson scattering of an unpolarised beam.
            inten *= (1 + math.cos(math.radians(tth)) ** 2) / 2
        sel = (x >= tth - f * hh - step) & (x <= tth + f * hh)
        dx = x[sel] - tth
        gauss = 2 * math.sqrt(math.log(2) / math.pi) / hh * np.exp(-4 * math.log(2) * dx ** 2 / hh ** 2)
        lor = 2 / (math.pi * hh) / (1 + 4 * dx ** 2 / hh ** 2)
        y[sel] += inten * ((1 - eta) * gauss + eta * lor)
    for value in y:
        print("y %.9g" % value)


main()
