"""Reflections of random structures and their absences, from gemmi.

make <dir> [powder]: for every space group 3..230 in its standard setting
(gemmi's first setting of the number), three random carbon sites in a cell of
the group's system, the X-ray structure factors of the reflections
0<=h<=5, -5<=k,l<=5 (gemmi's absent ones with zero intensity), written as a
SHELX file g<n>.hkl with sigma = 1 % of I + 1; the manifest on stdout: the
number, the system letter and the file. With "powder": 30 groups, each a
powder integrated-intensity file g<n>.pow (unique reflections by 2 theta
with lambda 1.5406, overlaps included), the cell on the manifest line.

check: reads from stdin, per group, the line "group <n> <file> <T> <nsigma>"
then lines "hall <Hall symbol>" of the accepted groups; for each group says
on stdout "bad ..." when an accepted group forbids a good reflection above
T, or when neither the true number nor a group with the true group's
absences (on the file's reflections) was accepted.
"""
import math
import random
import sys

import gemmi

LAMBDA = 1.5406
MAX_ANGLE = 60.0
DFWH = 1.5


def system_letter(n):
    return "M" if n <= 15 else "O" if n <= 74 else "T" if n <= 142 else "R" if n <= 167 else \
        "H" if n <= 194 else "C"


def cell_of(n):
    letter = system_letter(n)
    return {"M": (5.1, 6.3, 7.4, 90, 101.0, 90), "O": (5.1, 6.3, 7.4, 90, 90, 90),
            "T": (5.1, 5.1, 7.4, 90, 90, 90), "R": (5.1, 5.1, 7.4, 90, 90, 120),
            "H": (5.1, 5.1, 7.4, 90, 90, 120), "C": (6.3, 6.3, 6.3, 90, 90, 90)}[letter]


def structure(n, rng):
    sg = gemmi.find_spacegroup_by_number(n)
    st = gemmi.SmallStructure()
    st.spacegroup_hm = sg.xhm()
    st.cell = gemmi.UnitCell(*cell_of(n))
    for i in range(3):
        site = gemmi.SmallStructure.Site()
        site.label = "C%d" % (i + 1)
        site.type_symbol = "C"
        site.element = gemmi.Element("C")
        site.fract = gemmi.Fractional(rng.random(), rng.random(), rng.random())
        site.occ = 1.0
        site.u_iso = 0.01
        st.add_site(site)
    st.setup_cell_images()
    return sg, st


def intensities(sg, st, hkls):
    calc = gemmi.StructureFactorCalculatorX(st.cell)
    ops = sg.operations()
    out = []
    for h in hkls:
        if ops.is_systematically_absent(h):
            out.append(0.0)
        else:
            out.append(abs(calc.calculate_sf_from_small_structure(st, h)) ** 2)
    top = max(out)
    return [90000.0 * i / top for i in out]


def make(folder, powder):
    rng = random.Random(146)
    numbers = list(range(3, 231))
    if powder:
        numbers = sorted(rng.sample(numbers, 30))
    for n in numbers:
        sg, st = structure(n, rng)
        if not powder:
            hkls = [[h, k, l] for h in range(0, 6) for k in range(-5, 6) for l in range(-5, 6)
                    if (h, k, l) != (0, 0, 0)]
            name = "g%d.hkl" % n
            with open(folder + "/" + name, "w") as f:
                for h, i in zip(hkls, intensities(sg, st, hkls)):
                    f.write("%4d%4d%4d%8.2f%8.2f\n" % (h[0], h[1], h[2], i, 0.01 * i + 1.0))
            print(n, system_letter(n), name)
            continue
        # Every reflection of the primitive lattice up to the angle, one of
        # each class of equivalents of the Laue class, by 2 theta.
        asu = gemmi.ReciprocalAsu(sg)
        ops = sg.operations()
        smax = math.sin(math.radians(MAX_ANGLE / 2)) / LAMBDA
        hkls = []
        for h in range(-12, 13):
            for k in range(-12, 13):
                for l in range(-12, 13):
                    if (h, k, l) == (0, 0, 0) or not asu.is_in([h, k, l]):
                        continue
                    s = 0.5 * math.sqrt(st.cell.calculate_1_d2([h, k, l]))
                    if s <= smax:
                        hkls.append(([h, k, l], s))
        hkls.sort(key=lambda x: x[1])
        vals = intensities(sg, st, [h for h, _ in hkls])
        name = "g%d.pow" % n
        with open(folder + "/" + name, "w") as f:
            f.write("Random structure in group %d\n%d\n" % (n, len(hkls)))
            for (h, s), i in zip(hkls, vals):
                tt = 2 * math.degrees(math.asin(s * LAMBDA))
                f.write("%4d%4d%4d%4d %12.3f %10.3f %10.4f %8.4f\n" %
                        (h[0], h[1], h[2], 0, i, 0.01 * i + 1.0, tt, 0.05 + 0.002 * tt))
        print(n, system_letter(n), name, " ".join("%g" % c for c in cell_of(n)))


def read_reflections(name):
    refl = []
    with open(name) as f:
        lines = f.read().splitlines()
    if name.endswith(".hkl"):
        for line in lines:
            refl.append(([int(line[0:4]), int(line[4:8]), int(line[8:12])], float(line[12:20]),
                         float(line[20:28]), None, None))
    else:
        for line in lines[2:]:
            w = line.split()
            refl.append(([int(w[0]), int(w[1]), int(w[2])], float(w[4]), float(w[5]), float(w[6]),
                         float(w[7])))
    return refl


def good_flags(refl, nsigma):
    if refl[0][3] is None:
        return [r[1] > nsigma * r[2] for r in refl]
    # Powder: a reflection is used when clear of both neighbours by its
    # mean width times DFWH; the first counts, the last is never used.
    keep = [r for r in refl if r[3] <= DFWH * r[4] + MAX_ANGLE]
    flags = [True] + [False] * (len(keep) - 1)
    for i in range(1, len(keep) - 1):
        w = (keep[i - 1][4] + keep[i][4] + keep[i + 1][4]) * DFWH / 3
        flags[i] = keep[i][3] - w > keep[i - 1][3] and keep[i + 1][3] - w > keep[i][3]
    return flags + [False] * (len(refl) - len(keep))


def largest_intensity(refl):
    """The largest intensity read: every reflection of a single-crystal
    file; of a powder file, those up to and with the first beyond the
    angle limit (where reading stops)."""
    if refl[0][3] is None:
        return max(r[1] for r in refl)
    top = 0.0
    for r in refl:
        top = max(top, r[1])
        if r[3] > DFWH * r[4] + MAX_ANGLE:
            break
    return top


def check():
    blocks = []
    for line in sys.stdin.read().splitlines():
        w = line.split(None, 1)
        if w[0] == "group":
            n, name, t, nsigma = w[1].split()
            blocks.append((int(n), name, float(t), float(nsigma), []))
        else:
            blocks[-1][4].append(w[1].strip())
    for n, name, percent, nsigma, halls in blocks:
        refl = read_reflections(name)
        good = good_flags(refl, nsigma)
        t = percent * 0.01 * largest_intensity(refl)
        true_ops = gemmi.find_spacegroup_by_number(n).operations()
        true_absent = [true_ops.is_systematically_absent(r[0]) for r in refl]
        found = False
        for hall in halls:
            ops = gemmi.symops_from_hall(hall)
            absent = [ops.is_systematically_absent(r[0]) for r in refl]
            for r, a, g in zip(refl, absent, good):
                if a and g and r[1] > t:
                    print("bad %d: %s forbids %s of intensity %g" % (n, hall, r[0], r[1]))
                    break
            number = gemmi.find_spacegroup_by_ops(ops)
            if (number is not None and number.number == n) or absent == true_absent:
                found = True
        if not found:
            print("bad %d: the group is not among %s" % (n, halls))
    print("checked", len(blocks))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], len(sys.argv) > 3)
    else:
        check()
