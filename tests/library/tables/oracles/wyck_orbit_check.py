#!/usr/bin/python3
"""Check of the Wyckoff-position table through the space-group operators of
a second library (gemmi), sharing nothing with the table's generator.

Usage: wyck_orbit_check.py DUMP

DUMP holds one line per entry of the table: the symbol, "|", the Hall symbol
of the setting, "|", the count, "|" and the representatives separated by
";". The operators of the setting are gemmi's for the Hall symbol, with the
centring translations; the triplets are read by gemmi (a coefficient before
a coordinate is written with "*" for it). For the generic point p of every
representative (the coordinates x, y, z given fixed values of no special
kind) the script checks that

 - the orbit of p (images modulo lattice translations) is smaller than the
   general position and its size divides the order of the group;
 - every operator that fixes p fixes each point of the representative (the
   representative is a set of points of one site symmetry);
 - the points fixed by all those operators form a space of the
   representative's dimension (it is the whole position, not a part of a
   larger one of the same site symmetry);
 - orbit sizes do not decrease along the entry, and no two fixed points of
   the entry lie in one orbit;
 - the count is the number of representatives.

Exits non-zero and lists the failures when a check fails.
"""
import re
import sys
from fractions import Fraction as F

import gemmi

GENERIC = (F(13, 101), F(29, 103), F(47, 107))


def affine(text):
    """(M, t) of a triplet, M rows of Fractions, by gemmi's reader."""
    op = gemmi.Op(re.sub(r"(\d)([xyz])", r"\1*\2", text))
    d = gemmi.Op.DEN
    return [[F(v, d) for v in row] for row in op.rot], [F(v, d) for v in op.tran]


def apply(M, t, v):
    return tuple(sum(M[i][k] * v[k] for k in range(3)) + t[i] for i in range(3))


def mod1(v):
    return tuple(x % 1 for x in v)


def rank(rows):
    m = [list(r) for r in rows]
    r = 0
    for c in range(len(m[0]) if m else 0):
        piv = next((i for i in range(r, len(m)) if m[i][c] != 0), None)
        if piv is None:
            continue
        m[r], m[piv] = m[piv], m[r]
        for i in range(len(m)):
            if i != r and m[i][c] != 0:
                f = m[i][c] / m[r][c]
                m[i] = [a - f * b for a, b in zip(m[i], m[r])]
        r += 1
    return r


def group_ops(hall):
    ops = []
    d = gemmi.Op.DEN
    for op in gemmi.symops_from_hall(hall):
        ops.append(([[F(v, d) for v in row] for row in op.rot], [F(v, d) for v in op.tran]))
    return ops


def check_entry(symbol, hall, count, reps, fails):
    ops = group_ops(hall)
    order = len(ops)
    if count != len(reps):
        fails.append("%s: count %d, %d representatives" % (symbol, count, len(reps)))
    sizes = []
    point_orbits = []
    for k, rep in enumerate(reps, 1):
        try:
            M, t = affine(rep)
        except Exception as e:  # noqa: BLE001
            fails.append("%s: representative %d '%s' unreadable: %s" % (symbol, k, rep, e))
            continue
        p = apply(M, t, GENERIC)
        orbit = {mod1(apply(R, s, p)) for R, s in ops}
        m = len(orbit)
        sizes.append(m)
        where = "%s: representative %d '%s'" % (symbol, k, rep)
        if m >= order or order % m:
            fails.append("%s: orbit of %d points in a group of order %d" % (where, m, order))
        stab = [(R, s) for R, s in ops if mod1(apply(R, s, p)) == mod1(p)]
        for R, s in stab:
            RM = [[sum(R[i][j] * M[j][c] for j in range(3)) for c in range(3)] for i in range(3)]
            shift = [x - y for x, y in zip(apply(R, s, t), t)]
            if RM != M or any(x.denominator != 1 for x in shift):
                fails.append("%s: an operator fixing the generic point moves the position" % where)
                break
        rows = []
        for R, _ in stab:
            rows += [[R[i][j] - (1 if i == j else 0) for j in range(3)] for i in range(3)]
        fixed_dim = 3 - rank(rows) if rows else 3
        if fixed_dim != rank(M):
            fails.append("%s: the fixed points of its site symmetry form a space of dimension %d, not %d"
                         % (where, fixed_dim, rank(M)))
        if rank(M) == 0:
            for j, other in point_orbits:
                if mod1(p) in other:
                    fails.append("%s: in the orbit of representative %d" % (where, j))
            point_orbits.append((k, orbit))
    if any(a > b for a, b in zip(sizes, sizes[1:])):
        fails.append("%s: orbit sizes decrease along the entry: %s" % (symbol, sizes))


def main():
    fails = []
    entries = 0
    for line in open(sys.argv[1]):
        line = line.rstrip("\n")
        if not line:
            continue
        symbol, hall, count, reps = line.split("|")
        check_entry(symbol, hall, int(count), [r for r in reps.split(";") if r], fails)
        entries += 1
    for f in fails:
        print(f)
    print("%d entries, %d failures" % (entries, len(fails)))
    return 1 if fails or entries == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
