#!/usr/bin/python3
"""The listings Corpex writes for molecules without a reference frame.

  frameless_listing.py check input.qzf output.rbdx

For every molecule of the input (MOLE blocks in Cartesian, spherical or
Z-matrix coordinates) the output must hold three listings of it, each with
the molecule's name and all its atoms: the input as read, its Cartesian form
and its Z-matrix form. They are checked with numpy:

- the Cartesian form: the input's positions (kind C), r, theta, phi turned
  into x, y, z (kind S), or, for a Z-matrix input, positions whose
  distances, bond angles and torsions over the input's connectivity are the
  input's;
- the Z-matrix form: over the connectivity it lists, the distance, the bond
  angle and the torsion (the negative of the IUPAC dihedral) of the
  Cartesian positions above.

Prints each difference found and exits 1 when there is any.
"""
import math
import sys

import numpy as np

KINDS = {"C": "CARTESIAN COORDINATES", "S": "SPHERICAL COORDINATES", "Z": "Z-MATRIX"}
TOL_D, TOL_A = 2e-4, 2e-2


def read_input(path):
    molecules, lines = [], open(path).read().splitlines()
    i = 0
    while i < len(lines):
        items = lines[i].split()
        if items and items[0].upper() == "MOLE":
            n, name, kind = int(items[1]), items[2], items[3].upper()
            atoms = []
            for line in lines[i + 1:i + 1 + n]:
                f = line.split()
                conn = [int(v) for v in f[5:8]] if len(f) >= 8 else [0, 0, 0]
                atoms.append((f[0], np.array([float(v) for v in f[2:5]]), conn))
            molecules.append((name, kind, atoms))
            i += n
        i += 1
    return molecules


def read_listings(path):
    """The molecule listings in file order: (name, kind text, [(label, xyz, conn)])."""
    out, lines = [], open(path).read().splitlines()
    for i, line in enumerate(lines):
        if not line.startswith(" =>  MOLECULE of name :"):
            continue
        name = line.split(":", 1)[1].strip()
        kind = lines[i + 1].split(":", 1)[1].strip()
        n = int(lines[i + 2].split(":", 1)[1])
        atoms = []
        for row in lines[i + 4:i + 4 + n]:
            f = row.split()
            atoms.append((f[0], np.array([float(v) for v in f[2:5]]), [int(v) for v in f[5:8]]))
        out.append((name, kind, atoms))
    return out


def angle(a, b, c):
    u, v = a - b, c - b
    return math.degrees(math.acos(max(-1.0, min(1.0, u @ v / (np.linalg.norm(u) * np.linalg.norm(v))))))


def dihedral(a, b, c, d):
    """IUPAC dihedral a-b-c-d in degrees."""
    b1, b2, b3 = b - a, c - b, d - c
    n1, n2 = np.cross(b1, b2), np.cross(b2, b3)
    return math.degrees(math.atan2(np.linalg.norm(b2) * (b1 @ n2), n1 @ n2))


def turn(a, b):
    """Difference of two angles in degrees, folded into [-180, 180)."""
    return (a - b + 180.0) % 360.0 - 180.0


def internal(pos, i, conn):
    """Distance, bond angle, library torsion of atom i (0-based) over conn (1-based)."""
    n1, n2, n3 = conn
    vals = [np.linalg.norm(pos[i] - pos[n1 - 1]) if n1 else None,
            angle(pos[i], pos[n1 - 1], pos[n2 - 1]) if n1 and n2 else None,
            -dihedral(pos[i], pos[n1 - 1], pos[n2 - 1], pos[n3 - 1]) if n1 and n2 and n3 else None]
    return vals


def compare(errors, head, other, values, others):
    """Distance, angle and torsion of values against others (None: not defined)."""
    for what, tol, val, want in zip(("distance", "angle", "torsion"), (TOL_D, TOL_A, TOL_A), values, others):
        if val is None or want is None:
            continue
        if abs(turn(val, want) if what == "torsion" else val - want) > tol:
            errors.append("%s %s %.5f, %s %.5f" % (head, what, val, other, want))


def check(qzf, rbdx):
    errors = []
    listings = read_listings(rbdx)
    molecules = read_input(qzf)
    if len(listings) != 3 * len(molecules):
        errors.append("%d listings for %d molecules" % (len(listings), len(molecules)))
        return errors
    for m, (name, kind, atoms) in enumerate(molecules):
        mine = listings[3 * m:3 * m + 3]
        labels = [a[0] for a in atoms]
        for lname, lkind, latoms in mine:
            if lname != name or [a[0] for a in latoms] != labels:
                errors.append("%s: listing %r (%s) with atoms %s" % (name, lname, lkind, [a[0] for a in latoms]))
        if errors:
            continue
        (_, k0, given), (_, k1, cart), (_, k2, zmat) = mine
        if (k0, k1, k2) != (KINDS[kind], KINDS["C"], KINDS["Z"]):
            errors.append("%s: kinds %s, %s, %s" % (name, k0, k1, k2))
        for a, b in zip(atoms, given):
            if np.abs(a[1] - b[1]).max() > 1e-5:
                errors.append("%s %s: listed as read %s, input %s" % (name, a[0], b[1], a[1]))
        cpos = [a[1] for a in cart]
        if kind == "C":
            expect = [a[1] for a in atoms]
        elif kind == "S":
            expect = []
            for _, (r, t, p), _ in atoms:
                t, p = math.radians(t), math.radians(p)
                expect.append(np.array([r * math.sin(t) * math.cos(p), r * math.sin(t) * math.sin(p), r * math.cos(t)]))
        else:
            expect = None
            for i, (label, listed, conn) in enumerate(atoms):
                compare(errors, "%s %s: Cartesian" % (name, label), "input", internal(cpos, i, conn), listed)
        if expect is not None:
            for (label, got, _), want in zip(cart, expect):
                if np.abs(got - want).max() > TOL_D:
                    errors.append("%s %s: Cartesian %s, expected %s" % (name, label, got, want))
            cpos = expect
        for i, (label, listed, conn) in enumerate(zmat):
            compare(errors, "%s %s: Z-matrix" % (name, label), "geometry", listed, internal(cpos, i, conn))
    return errors


def main():
    if len(sys.argv) != 4 or sys.argv[1] != "check":
        sys.exit(__doc__)
    errors = check(sys.argv[2], sys.argv[3])
    for e in errors:
        print(e)
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
