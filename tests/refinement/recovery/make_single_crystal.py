"""Single-crystal X-ray intensities of PbSO4 (Pnma, the model of examples/search
with Pb anisotropic) by gemmi,
and the agreement of a refined model with them.

  make_single_crystal.py write OUT.int SEED
      |F|^2 of the model below (gemmi's own IT92 form factors, f' through its
      addends, f'' summed here over the distinct images of every site), with
      sigma^2 = I + (0.05 I)^2 (counting statistics and 5 % of the value) and
      normal noise of that sigma; Mo K-alpha, sin(theta)/lambda up to 0.6.
  make_single_crystal.py truth
      the model's refinable values, one "name value" per line.
  make_single_crystal.py residual OUT.int RUN.out
      the intensities of the model the run's listing ends with (the values
      of its final parameter list, NPAR of them, in the model above), and
      with them over the N observations above 0
      RF2 = 100 sum|Io - Ic| / sum Io and
      Chi2 = sum ((Io - Ic) / sigma)^2 / (N - P), P the refined parameters
      of the atoms (NPAR less the scale).

The occupancies follow the control file: an atom on the mirror carries the
number of its distinct images over the eight operators (0.5)."""
import cmath
import math
import sys

import gemmi
import numpy as np

WAVELENGTH = 0.7107
CELL = (8.482, 5.398, 6.959)
# label, element, x, y, z, Biso, occupancy
SITES = [("Pb1", "Pb", 0.1880, 0.25, 0.1670, 0.0, 0.5),
         ("S1", "S", 0.4370, 0.25, 0.1860, 0.40, 0.5),
         ("O1", "O", 0.5950, 0.25, 0.1000, 1.20, 0.5),
         ("O2", "O", 0.3190, 0.25, 0.0430, 1.30, 0.5),
         ("O3", "O", 0.4190, 0.0270, 0.3090, 1.10, 1.0)]
# Pb: beta11, beta22, beta33, beta13 (beta12 = beta23 = 0 on the mirror).
PB_BETAS = (0.0040, 0.0110, 0.0060, -0.0008)
SCALE = 1.0
DISPERSION = {"Pb": (-4.129, 10.106), "S": (0.111, 0.123), "O": (0.008, 0.006)}
SMAX = 0.6


def distinct_images(ops, xyz):
    """The distinct images of a position under the operators, with the
    rotation part of the operator that made each."""
    seen = []
    for op in ops:
        p = [v % 1.0 for v in op.apply_to_xyz(list(xyz))]
        if not any(sum(min(abs(a - q), 1 - abs(a - q)) for a, q in zip(p, r)) < 1e-4 for r, _ in seen):
            seen.append((p, np.array(op.rot, dtype=float) / op.DEN))
    return seen


def model_from(sites, betas):
    st = gemmi.SmallStructure()
    st.spacegroup_hm = "P n m a"
    st.cell = gemmi.UnitCell(*CELL, 90, 90, 90)
    ops = gemmi.SpaceGroup("P n m a").operations()
    astar = [1.0 / c for c in CELL]
    images = []
    for label, el, x, y, z, b, occ in sites:
        seen = distinct_images(ops, (x, y, z))
        s = gemmi.SmallStructure.Site()
        s.label = label
        s.type_symbol = el
        s.element = gemmi.Element(el)
        s.fract = gemmi.Fractional(x, y, z)
        # gemmi sums a site over all eight operators: an atom with k distinct
        # images carries k/8 (what the control file's 0.5 on the mirror says).
        s.occ = len(seen) / len(ops)
        s.u_iso = b / (8 * math.pi ** 2)
        beta = None
        if label == "Pb1":
            b11, b22, b33, b13 = betas
            def to_u(bij, i, j):
                return bij / (2 * math.pi ** 2 * astar[i] * astar[j])
            s.aniso = gemmi.SMat33d(to_u(b11, 0, 0), to_u(b22, 1, 1), to_u(b33, 2, 2), 0.0, to_u(b13, 0, 2), 0.0)
            beta = np.array([[b11, 0, b13], [0, b22, 0], [b13, 0, b33]])
        st.add_site(s)
        images += [(el, p, rot, b, beta) for p, rot in seen]
    st.setup_cell_images()
    return st, images


def intensities(st, images, hkls, scale):
    """scale |F|^2: gemmi's F with f0 + f', plus i f'' summed over the images
    with each image's own displacement factor (the ellipsoid of an image is
    the one of the site turned by its operator: exp(-(h R) beta (h R)^T))."""
    calc = gemmi.StructureFactorCalculatorX(st.cell)
    for el, (fp, _) in DISPERSION.items():
        calc.addends.set(gemmi.Element(el), fp)
    out = []
    for hkl in hkls:
        s2 = 0.25 / st.cell.calculate_d(hkl) ** 2
        hv = np.array(hkl, dtype=float)
        imag = 0j
        for el, p, rot, b, beta in images:
            if beta is None:
                dw = math.exp(-b * s2)
            else:
                hr = hv @ rot
                dw = math.exp(-float(hr @ beta @ hr))
            imag += DISPERSION[el][1] * dw * cmath.exp(2j * math.pi * float(hv @ np.array(p)))
        f = calc.calculate_sf_from_small_structure(st, hkl)
        out.append(scale * abs(f + 1j * imag) ** 2)
    return np.array(out)


def reflections(st):
    ops = gemmi.SpaceGroup("P n m a").operations()
    asu = gemmi.ReciprocalAsu(gemmi.SpaceGroup("P n m a"))
    hkls = []
    for h in range(0, 12):
        for k in range(0, 8):
            for l in range(0, 10):
                if (h, k, l) == (0, 0, 0) or not asu.is_in((h, k, l)) or ops.is_systematically_absent((h, k, l)):
                    continue
                if 0.5 / st.cell.calculate_d((h, k, l)) > SMAX:
                    continue
                hkls.append((h, k, l))
    return hkls


def read_int(path):
    rows = []
    for line in open(path).read().splitlines()[3:]:
        if line.strip():
            h, k, l = int(line[0:4]), int(line[4:8]), int(line[8:12])
            rows.append((h, k, l, float(line[12:24]), float(line[24:36])))
    return rows


def read_refined(out):
    """The model at the end of a run: the starting model of SITES and
    PB_BETAS with every value of the listing's final parameter list
    ("->  Parameter number n : NAME value( +/- esd )") put in."""
    values = {}
    for line in open(out).read().splitlines():
        if "->  Parameter number" in line and " : " in line:
            name, rest = line.split(" : ", 1)[1].split(None, 1)
            values[name] = float(rest.split("(")[0])
    sites = []
    for label, el, x, y, z, b, occ in SITES:
        x = values.get("X_" + label, x)
        y = values.get("Y_" + label, y)
        z = values.get("Z_" + label, z)
        b = values.get("Biso_" + label, b)
        sites.append((label, el, x, y, z, b, occ))
    betas = tuple(values.get(n + "_Pb1", v) for n, v in zip(("bet11", "bet22", "bet33", "bet13"), PB_BETAS))
    return sites, betas, values.get("Scale1", SCALE), len(values)


def main():
    mode = sys.argv[1]
    if mode == "truth":
        # Under the names of the listing's parameter list.
        print("Scale1", SCALE)
        for label, el, x, y, z, b, occ in SITES:
            print("X_" + label, x)
            print("Y_" + label, y)
            print("Z_" + label, z)
            if label != "Pb1":
                print("Biso_" + label, b)
        for n, v in zip(("bet11", "bet22", "bet33", "bet13"), PB_BETAS):
            print(n + "_Pb1", v)
        return
    if mode == "write":
        st, images = model_from(SITES, PB_BETAS)
        hkls = reflections(st)
        ic = intensities(st, images, hkls, SCALE)
        rng = np.random.default_rng(int(sys.argv[3]))
        sig = np.sqrt(ic + (0.05 * ic) ** 2)
        io = ic + rng.normal(size=len(ic)) * sig
        with open(sys.argv[2], "w") as out:
            out.write("PbSO4 single-crystal X-ray intensities, Pb anisotropic\n")
            out.write("(3i4,2f12.2,i4)\n")
            out.write("%8.4f   0   0  0.0000  0.0000   0   0   0\n" % WAVELENGTH)
            for (h, k, l), i, s in zip(hkls, io, sig):
                out.write("%4d%4d%4d%12.2f%12.2f%4d\n" % (h, k, l, i, s, 1))
        print(len(hkls), "reflections")
        return
    if mode == "residual":
        rows = read_int(sys.argv[2])
        sites, betas, scale, npar = read_refined(sys.argv[3])
        st, images = model_from(sites, betas)
        ic = intensities(st, images, [r[:3] for r in rows], scale)
        io = np.array([r[3] for r in rows])
        sig = np.array([r[4] for r in rows])
        # The observations above 0 sigma (Rmub 0) count; P is the count of
        # the refined parameters, the scale among them.
        use = io > 0.0
        rf2 = 100 * np.sum(np.abs(io - ic)[use]) / np.sum(io[use])
        chi2 = np.sum(((io - ic) / sig)[use] ** 2) / (np.count_nonzero(use) - npar)
        print("RF2", rf2)
        print("Chi2", chi2)
        return
    raise SystemExit("unknown mode " + mode)


if __name__ == "__main__":
    main()
