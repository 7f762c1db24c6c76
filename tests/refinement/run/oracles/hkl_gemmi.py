#!/usr/bin/python3
"""Checks a reflection file of the layout Hkl = 5 (no propagation vectors)
against gemmi for the structure of a control file (one phase, one
constant-wavelength pattern).

    hkl_gemmi.py MODEL.pcr FILE.hkl [SYMBOL F' F'' ...]

For X-rays (Job 0 or 2) every atom type needs its f' and f'' on the command
line (SYMBOL in lower case, as the atom's type); f0 is gemmi's (IT92).

Expected, per reflection of the file:
 - the h k l set: one reflection per set of equivalent reflections (under
   SpaceGroup.operations() and Friedel), not systematically absent, for
   every set with 2T = 2 asin(lambda1 / 2d) in [Thmin, Thmax] outside the
   excluded regions widened on each side by Wdt times the peak's FWHM
   (H^2 = U tan^2 T + V tan T + W + GauSiz / cos^2 T), which the file
   leaves out; sets within 0.05 degrees of such a limit may be there or not;
 - Mult: the size of that set;
 - d from UnitCell.calculate_d, 2T, Q = 2 pi / d;
 - F^2 = (|F(h)|^2 + |F(-h)|^2) / 2 with gemmi's StructureFactorCalculatorX
   (f' as an addend; the f'' part of the atoms of one element is
   i f'' / (f0 + f') times their structure factor) or
   StructureFactorCalculatorN (fm, 10 fm = 1e-12 cm); the occupancy is the
   file's Occ, which gemmi takes as it is (it sums every image of the
   general position, coinciding ones included); |F| = sqrt(F^2).
Tolerances: 1e-5 relative plus half the last written digit; F and F^2
also 1e-6 of F(000) (for F^2 times 2|F|): the program sums the atoms'
terms in single precision, whose rounding scales with the size of the
terms, not with the sum (weak reflections come from large terms that
cancel).
Prints one "FAIL ..." line per difference and "checked N" at the end; the
exit status is 1 when anything failed.
"""
import math
import sys

import gemmi


def numbers_after(lines, marker, count=None):
    for i, line in enumerate(lines):
        if line.startswith(marker):
            return [float(t) for t in lines[i + 1].split("!")[0].split()[:count]]
    sys.exit(f"no line starting with {marker!r}")


def read_model(path):
    lines = open(path).read().splitlines()
    m = {}
    job = numbers_after(lines, "!Job")
    m["job"] = int(job[0])
    lam = numbers_after(lines, "! Lambda1")
    m["lam1"], m["lam2"], m["wdt"] = lam[0], lam[1], lam[4]
    m["range"] = numbers_after(lines, "!     Thmin", 3)
    nex = int(job[3])
    start = next(i for i, l in enumerate(lines) if l.startswith("! Excluded regions"))
    m["excluded"] = [[float(v) for v in lines[start + 1 + j].split()[:2]] for j in range(nex)]
    m["uvw"] = numbers_after(lines, "!       U", 6)
    m["cell"] = numbers_after(lines, "!     a", 6)
    m["sg"] = next(l.split("<--")[0].strip() for l in lines if "<--Space group symbol" in l)
    start = next(i for i, l in enumerate(lines) if l.startswith("!Atom"))
    atoms, i = [], start + 1
    while not lines[i].startswith("!"):
        t = lines[i].split()
        atoms.append((t[0], t[1], [float(v) for v in t[2:5]], float(t[5]), float(t[6])))
        i += 2
    m["atoms"] = atoms
    return m


def element_of(typ):
    letters = "".join(c for c in typ if c.isalpha())
    two = gemmi.Element(letters[:2])
    return two if two.atomic_number > 0 else gemmi.Element(letters[:1])


def structure(cell, sg, atoms):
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


def structure_factor_function(m, cell, sg, anomalous):
    if m["job"] in (1, 3, -1, -3):
        st = structure(cell, sg, m["atoms"])
        calc = gemmi.StructureFactorCalculatorN(st.cell)  # the cell with the images
        f000 = sum(atom[4] * len(sg.operations()) * abs(element_of(atom[1]).neutron92.calculate_sf(0.0)) * 0.1
                   for atom in m["atoms"])
        return (lambda hkl: calc.calculate_sf_from_small_structure(st, hkl) * 0.1), f000
    groups = {}
    for atom in m["atoms"]:
        key = atom[1].lower()
        if key not in anomalous:
            sys.exit(f"no f' and f'' given for {key!r}")
        groups.setdefault(key, []).append(atom)
    parts = [(structure(cell, sg, atoms), element_of(atoms[0][1])) + anomalous[key] for key, atoms in groups.items()]
    calc = gemmi.StructureFactorCalculatorX(parts[0][0].cell)
    f000 = sum(atom[4] * len(sg.operations()) * (abs(element_of(atom[1]).it92.calculate_sf(0.0) + anomalous[atom[1].lower()][0])
                                                  + abs(anomalous[atom[1].lower()][1])) for atom in m["atoms"])

    def f(hkl):
        stol2 = 0.25 / cell.calculate_d(hkl) ** 2
        total = 0j
        for st, el, fp, fpp in parts:
            calc.addends.clear()
            calc.addends.set(el, fp)
            total += calc.calculate_sf_from_small_structure(st, hkl) * (1 + 1j * fpp / (el.it92.calculate_sf(stol2) + fp))
        return total
    return f, f000


def read_hkl(path):
    rows = []
    for line in open(path).read().splitlines()[3:]:
        t = line.split()
        if len(t) != 9:
            continue
        rows.append(([int(v) for v in t[:3]], int(t[3]), [float(v) for v in t[4:]]))
    return rows


def main():
    if len(sys.argv) < 3 or (len(sys.argv) - 3) % 3:
        sys.exit(__doc__)
    m = read_model(sys.argv[1])
    extra = sys.argv[3:]
    anomalous = {extra[i].lower(): (float(extra[i + 1]), float(extra[i + 2])) for i in range(0, len(extra), 3)}
    cell = gemmi.UnitCell(*m["cell"])
    sg = gemmi.find_spacegroup_by_name(m["sg"])
    ops = sg.operations()
    sf, f000 = structure_factor_function(m, cell, sg, anomalous)
    lam = m["lam1"]
    t0, _, t1 = m["range"]
    u, v, w, _, _, gsize = m["uvw"]

    def fwhm(tt):
        th = math.radians(tt / 2)
        return math.sqrt(max(u * math.tan(th) ** 2 + v * math.tan(th) + w + gsize / math.cos(th) ** 2, 1e-20))

    def zone(tt):
        """'in' (must be listed), 'out' (must not be) or 'edge'."""
        edge = 0.05
        lo, hi = t0, t1
        dist = min(tt - lo, hi - tt)  # > 0 inside the range
        for a, b in m["excluded"]:
            reach = m["wdt"] * fwhm(tt)
            dist = min(dist, max(a - reach - tt, tt - b - reach))
        return "in" if dist > edge else ("out" if dist < -edge else "edge")

    def two_theta(d):
        s = lam / (2 * d)
        return 2 * math.degrees(math.asin(s)) if s < 1 else 999.0

    def orbit(hkl):
        eq = {tuple(op.apply_to_hkl(hkl)) for op in ops}
        return eq | {tuple(-x for x in e) for e in eq}

    failures = []
    rows = read_hkl(sys.argv[2])
    listed = {}
    for hkl, mult, (fabs, tt, d, q, f2) in rows:
        key = max(orbit(hkl))
        if key in listed:
            failures.append(f"FAIL {hkl} repeats the set of {listed[key]}")
        listed[key] = hkl

        def check(name, got, want, half_digit):
            if abs(got - want) > 1e-5 * abs(want) + half_digit:
                failures.append(f"FAIL {hkl} {name} {got} expected {want:.7g}")
        if ops.is_systematically_absent(hkl):
            failures.append(f"FAIL {hkl} is systematically absent")
        if mult != len(orbit(hkl)):
            failures.append(f"FAIL {hkl} Mult {mult} expected {len(orbit(hkl))}")
        dd = cell.calculate_d(hkl)
        check("d", d, dd, 5e-7)
        check("2T", tt, two_theta(dd), 5e-5)
        check("Q", q, 2 * math.pi / dd, 5e-7)
        fp, fm = sf(hkl), sf([-x for x in hkl])
        want = 0.5 * (abs(fp) ** 2 + abs(fm) ** 2)
        check("F^2", f2, want, 5e-6 + 2e-6 * f000 * math.sqrt(want))
        check("|F|", fabs, math.sqrt(want), 5e-6 + 1e-6 * f000)
        if zone(tt) == "out":
            failures.append(f"FAIL {hkl} at 2T {tt} is outside the range or in an excluded region")

    dmin = lam / (2 * math.sin(math.radians(min(t1 + 1.0, 179.0) / 2)))
    hmax = [int(math.ceil(cell.parameters[j] / dmin)) + 1 for j in range(3)]
    for h in range(-hmax[0], hmax[0] + 1):
        for k in range(-hmax[1], hmax[1] + 1):
            for l in range(-hmax[2], hmax[2] + 1):
                hkl = [h, k, l]
                if hkl == [0, 0, 0] or ops.is_systematically_absent(hkl):
                    continue
                tt = two_theta(cell.calculate_d(hkl))
                key = max(orbit(hkl))
                if zone(tt) == "in" and key not in listed:
                    failures.append(f"FAIL {list(key)} at 2T {tt:.4f} is missing")
                    listed[key] = hkl
    for line in failures:
        print(line)
    print(f"checked {len(rows)}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
