"""The data of the joint job joint.pcr, NaCl (Fm-3m, a = 5.6402 A, Biso 0.6
for Na and 0.8 for Cl) seen by X-rays as a powder and by neutrons as a
single crystal.

nacl_sc.int: neutron F^2, F summed over the eight atoms of the cell with
the bound coherent scattering lengths of periodictable; one reflection of
each class of m-3m up to sin(theta)/lambda = 0.75; sigma^2 = I + (0.02 I)^2
on the scale of the file, with normal noise from a fixed seed.

nacl_xray.dat: a Cu K-alpha powder pattern (free format of INSTR 0) with
gemmi's IT92 form factors and the Cromer-Liberman f', f'' gemmi gives for
each wavelength, Lorentz factor 1/(sin^2 theta cos theta) and the
polarisation (1 + Cthm cos^2 2theta) of a monochromator with Cthm = 0.8,
pseudo-Voigt peaks (Caglioti width), a flat background, Poisson noise.

    make_data.py write FILE SEED       nacl_sc.int
    make_data.py powder FILE SEED      nacl_xray.dat
    make_data.py residual FILE SCALE BNA BCL   RF2 and Chi2 of the model
                   against FILE (weights 1/sigma^2; the two refined atom
                   parameters counted, and the occupancies of joint.pcr,
                   0.02083 of a 48-fold site for each atom)
"""
import itertools
import math
import sys

import numpy as np
import periodictable as pt

A = 5.6402
SCALE = 1000.0     # the observed value is F^2 of the cell (1e-12 cm) times this
BISO = {"Na": 0.6, "Cl": 0.8}
OCC_PCR = 0.02083
FCC = [(0, 0, 0), (0, 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0)]
ATOMS = [("Na", (x, y, z)) for x, y, z in FCC] + [("Cl", (x + 0.5, y + 0.5, z + 0.5)) for x, y, z in FCC]
LENGTH = {"Na": pt.Na.neutron.b_c / 10.0, "Cl": pt.Cl.neutron.b_c / 10.0}


def f2(h, biso):
    s2 = (h[0] ** 2 + h[1] ** 2 + h[2] ** 2) / (4.0 * A * A)
    f = sum(LENGTH[el] * math.exp(-biso[el] * s2) * complex(math.cos(2 * math.pi * np.dot(h, r)),
                                                             math.sin(2 * math.pi * np.dot(h, r)))
            for el, r in ATOMS)
    return abs(f) ** 2


def reflections():
    """h >= k >= l >= 0, all even or all odd (F centring), s <= 0.75."""
    out = []
    for h in range(1, 10):
        for k in range(0, h + 1):
            for l in range(0, k + 1):
                if len({h % 2, k % 2, l % 2}) == 1 and math.sqrt(h * h + k * k + l * l) / (2 * A) <= 0.75:
                    out.append((h, k, l))
    return sorted(out, key=lambda r: (r[0] ** 2 + r[1] ** 2 + r[2] ** 2, r))


def write(path, seed):
    rng = np.random.default_rng(seed)
    with open(path, "w") as f:
        f.write("NaCl single-crystal neutron F2 (0.84 A), model of examples/nacl\n")
        f.write("(3i4,2f12.2,i4)\n")
        f.write("  0.8400   0   0  0.0000  0.0000   0   0   0\n")
        for h in reflections():
            i = SCALE * f2(h, BISO)
            sig = math.sqrt(i + (0.02 * i) ** 2)
            f.write("%4d%4d%4d%12.2f%12.2f%4d\n" % (h[0], h[1], h[2], i + sig * rng.standard_normal(), sig, 1))


def residual(path, scale, bna, bcl):
    d = o = w2 = 0.0
    n = 0
    for line in open(path).read().splitlines()[3:]:
        h = (int(line[0:4]), int(line[4:8]), int(line[8:12]))
        obs, sig = float(line[12:24]), float(line[24:36])
        c = scale * (OCC_PCR * 48) ** 2 * f2(h, {"Na": bna, "Cl": bcl})
        d += abs(obs - c)
        o += obs
        w2 += ((obs - c) / sig) ** 2
        n += 1
    print("RF2 %.6f" % (100.0 * d / o))
    # N - P: P the two Biso and the scale of the pattern.
    print("Chi2 %.6f" % (w2 / (n - 3)))
    print("N %d" % n)


def multiplicity(h):
    """The number of reflections of the class of h in m-3m."""
    return len({tuple(sgn * v for sgn, v in zip(signs, perm))
                for perm in itertools.permutations(h) for signs in itertools.product((1, -1), repeat=3)})


def powder(path, seed):
    import gemmi

    lambdas = ((1.54056, 1.0), (1.54439, 0.5))
    u, v, w, eta, cthm, background = 0.02, -0.01, 0.005, 0.5, 0.8, 100.0
    st = gemmi.SmallStructure()
    st.spacegroup_hm = "F m -3 m"
    st.cell = gemmi.UnitCell(A, A, A, 90, 90, 90)
    for name, el, xyz in (("Na1", "Na", (0, 0, 0)), ("Cl1", "Cl", (0.5, 0.5, 0.5))):
        site = gemmi.SmallStructure.Site()
        site.label, site.element, site.fract = name, gemmi.Element(el), gemmi.Fractional(*xyz)
        # gemmi sums every site over all 192 operators: 1/48 on a 48-fold site.
        site.occ, site.u_iso = 1.0 / 48, BISO[el] / (8 * math.pi ** 2)
        st.add_site(site)
    st.setup_cell_images()
    x = np.arange(20.0, 120.0 + 0.01, 0.02)
    y = np.zeros_like(x)
    for lam, weight in lambdas:
        calc = gemmi.StructureFactorCalculatorX(st.cell)
        fpp = {}
        for el in ("Na", "Cl"):
            fp, fpp[el] = gemmi.cromer_liberman(z=gemmi.Element(el).atomic_number, energy=gemmi.hc / lam)
            calc.addends.set(gemmi.Element(el), fp)
        for h in range(0, 13):
            for k in range(0, h + 1):
                for l in range(0, k + 1):
                    if (h, k, l) == (0, 0, 0) or len({h % 2, k % 2, l % 2}) != 1:
                        continue
                    s = math.sqrt(h * h + k * k + l * l) / (2 * A)
                    if lam * s >= 1:
                        continue
                    # f'' of the four Na at the F positions and the four Cl
                    # at 1/2 1/2 1/2 + F: F = F' + i F''.
                    sign = 1 if (h + k + l) % 2 == 0 else -1
                    f_im = 4 * (fpp["Na"] * math.exp(-BISO["Na"] * s * s) +
                                sign * fpp["Cl"] * math.exp(-BISO["Cl"] * s * s))
                    f2 = abs(calc.calculate_sf_from_small_structure(st, [h, k, l]) + 1j * f_im) ** 2
                    mult = multiplicity((h, k, l))
                    th = math.asin(lam * s)
                    lp = (1 + cthm * math.cos(2 * th) ** 2) / (math.sin(th) ** 2 * math.cos(th))
                    tth = math.degrees(2 * th)
                    hw = math.sqrt(u * math.tan(th) ** 2 + v * math.tan(th) + w)
                    z = (x - tth) / hw
                    shape = (eta * 2 / (math.pi * hw) / (1 + 4 * z * z) +
                             (1 - eta) * math.sqrt(4 * math.log(2) / math.pi) / hw * np.exp(-4 * math.log(2) * z * z))
                    y += weight * mult * f2 * lp * shape
    y = background + y * (20000.0 / y.max())
    counts = np.random.default_rng(seed).poisson(y)
    with open(path, "w") as f:
        f.write("NaCl, Cu K-alpha powder pattern for the joint job (examples/joint/make_data.py)\n")
        f.write("  20.0000  0.0200  120.0000\n")
        for i in range(0, len(counts), 10):
            f.write("".join("%8d" % c for c in counts[i:i + 10]) + "\n")


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "powder":
        powder(sys.argv[2], int(sys.argv[3]))
    else:
        residual(sys.argv[2], *map(float, sys.argv[3:6]))
