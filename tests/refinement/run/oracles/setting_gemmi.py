#!/usr/bin/python3
"""Checks the intensities of a neutron calculation's reflection file (layout
Hkl = 5) against gemmi, summed by d-spacing, so that any description of the
structure has the same sums.

    setting_gemmi.py MODEL.pcr FILE.hkl GROUP

GROUP is gemmi's name of the control file's group (F d -3 m:2 for the
program's F d -3 m, whose origin is at the centre).

The model: one phase, its space-group symbol, cell, scale and atoms (label,
type, x y z, Biso, Occ, N_t; N_t 2 with the line of betas b11 b22 b33 b12
b13 b23, the Debye-Waller factor exp(-(b11 h^2 + ... + 2 b12 h k + ...))).

Expected: for every d of the file (reflections within 4e-6 of d one d),
the scale times the sum of Mult F^2 over its reflections equals the scale
times the sum of |F(h)|^2 over every h of that d not systematically absent
(both signs, every equivalent). F(h) is summed here from the physics: every
image R x + t of every atom under gemmi's operations of GROUP (coinciding
images included, which is what Occ = site multiplicity / general
multiplicity counts), gemmi's scattering lengths (fm, 10 fm = 1e-12 cm)
times Occ, and exp(-B s^2) or exp(-(R^T h) . beta (R^T h)); gemmi gives
the operations, d and the lengths. Tolerance: 1e-5 of the strongest d
plus 1e-5 relative. The first and the last d of the file are left out (the
limits of the range may cut a d between them).
Prints "FAIL ..." per difference and "checked N" (the d-spacings); exit 1
on a failure.
"""
import math
import sys

import gemmi


def numbers_after(lines, marker):
    for i, line in enumerate(lines):
        if line.startswith(marker):
            return [float(t) for t in lines[i + 1].split("!")[0].split()]
    sys.exit(f"no line starting with {marker!r}")


def element_of(typ):
    letters = "".join(c for c in typ if c.isalpha())
    two = gemmi.Element(letters[:2])
    return two if two.atomic_number > 0 else gemmi.Element(letters[:1])


def read_model(path, symbol):
    """The cell, the group, the scale and the atoms (element, xyz, B, Occ,
    betas or None) of the control file."""
    lines = open(path).read().splitlines()
    cell = gemmi.UnitCell(*numbers_after(lines, "!     a")[:6])
    scale = numbers_after(lines, "!  Scale")[0]
    group = gemmi.find_spacegroup_by_name(symbol)
    if group is None:
        sys.exit(f"gemmi has no group {symbol!r}")
    i = next(k for k, l in enumerate(lines) if l.startswith("!Atom")) + 1
    while lines[i].startswith("!"):
        i += 1
    atoms = []
    while not lines[i].startswith("!"):
        t = lines[i].split()
        betas = None
        i += 2
        if int(t[9]) == 2:
            betas = [float(v) for v in lines[i].split()]
            i += 2
        atoms.append((element_of(t[1]), [float(v) for v in t[2:5]], float(t[5]), float(t[6]), betas))
    return cell, group, scale, atoms


def structure_factor(cell, ops, atoms, hkl):
    """F(h) in 1e-12 cm: every image R x + t of every atom (coinciding ones
    included) with its occupancy, the betas of the image R beta R^T."""
    stol2 = 0.25 / cell.calculate_d(hkl) ** 2
    total = 0j
    for el, x, biso, occ, betas in atoms:
        b = el.neutron92.calculate_sf(0.0) * 0.1 * occ
        if betas is not None:
            m = [[betas[0], betas[3], betas[4]], [betas[3], betas[1], betas[5]], [betas[4], betas[5], betas[2]]]
        for op in ops:
            rot = [[v / gemmi.Op.DEN for v in row] for row in op.rot]
            tra = [v / gemmi.Op.DEN for v in op.tran]
            y = [sum(rot[r][c] * x[c] for c in range(3)) + tra[r] for r in range(3)]
            phase = 2 * math.pi * sum(hkl[r] * y[r] for r in range(3))
            if betas is None:
                dw = math.exp(-biso * stol2)
            else:
                g = [sum(hkl[r] * rot[r][c] for r in range(3)) for c in range(3)]  # h R
                dw = math.exp(-sum(g[r] * m[r][c] * g[c] for r in range(3) for c in range(3)))
            total += b * dw * complex(math.cos(phase), math.sin(phase))
    return total


def shells(pairs):
    """(d, value) pairs summed by d (within 2e-6), by d downwards."""
    out = []
    for d, v in sorted(pairs, key=lambda p: -p[0]):
        if not out or out[-1][0] - d > 4e-6 * d + 1e-6:
            out.append([d, 0.0])
        out[-1][1] += v
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cell, group, scale, atoms = read_model(sys.argv[1], sys.argv[3])
    ops = list(group.operations())
    rows = []
    for line in open(sys.argv[2]).read().splitlines()[3:]:
        t = line.split()
        if len(t) == 9:
            rows.append((float(t[6]), scale * int(t[3]) * float(t[8])))
    listed = shells(rows)
    if len(listed) < 3:
        print(f"FAIL only {len(listed)} d-spacings listed")
        sys.exit(1)
    dmax, dmin = listed[0][0], listed[-1][0]
    rec = cell.reciprocal()
    hmax = [int(math.ceil(1.0 / (dmin * r))) + 1 for r in (rec.a, rec.b, rec.c)]
    hmax = [max(h, int(math.ceil(p / dmin)) + 1) for h, p in zip(hmax, cell.parameters[:3])]
    wanted = []
    for h in range(-hmax[0], hmax[0] + 1):
        for k in range(-hmax[1], hmax[1] + 1):
            for l in range(-hmax[2], hmax[2] + 1):
                if (h, k, l) == (0, 0, 0):
                    continue
                d = cell.calculate_d([h, k, l])
                if dmin * (1 - 1e-5) <= d <= dmax * (1 + 1e-5) and not group.operations().is_systematically_absent([h, k, l]):
                    wanted.append((d, scale * abs(structure_factor(cell, ops, atoms, [h, k, l])) ** 2))
    wanted = shells(wanted)
    most = max(v for _, v in listed)
    failures = []
    j = 0
    for d, v in listed[1:-1]:
        while j < len(wanted) and wanted[j][0] > d + 4e-6 * d + 1e-6:
            j += 1
        want = wanted[j][1] if j < len(wanted) and abs(wanted[j][0] - d) <= 4e-6 * d + 1e-6 else 0.0
        if abs(v - want) > 1e-5 * most + 1e-5 * want:
            failures.append(f"FAIL d {d}: {v} expected {want:.8g}")
    for line in failures:
        print(line)
    print(f"checked {len(listed) - 2}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
