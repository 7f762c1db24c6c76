#!/usr/bin/python3
"""Independent check of the setting-equivalence table against cctbx.

Usage: wyck_equiv_check.py DUMP

DUMP holds the 230 rows of the table, one per line, 91 characters each
(row n on line n). For every row and each of the settings "ML", "KO", "BC",
"ZA" the transformation (P, p) is read from its field and every operator
(R, t) of the space group in its standard setting (cctbx's reference
setting: unique axis b, origin choice 2, hexagonal axes) is conjugated,
(P, p).(R, t).(P, p)^-1. The script checks that

 - the conjugated rotation matrices are integer;
 - constants are multiples of 1/24 between -15/8 and 3/4;
 - the determinant of P is the one the table's design gives (BC: 2 for A, C,
   I lattices, 4 for F, 3 for R; ML: 1; KO and ZA: 1, but 3 for the
   rhombohedral groups and -1 for KO of Nos. 26, 30, 62, 63, 64);
 - BC takes every centring translation to an integer vector;
 - where the transformed cell is a cell of the group's lattice (every new
   basis vector a lattice vector), the conjugated operators, taken modulo
   the new cell, form a space group of the same type (cctbx's type number);
 - ML, KO, ZA (and BC for primitive groups) put the unique axis of the
   monoclinic groups along c, and ML takes the rhombohedral groups to the
   reverse setting.

Exits non-zero and lists the failures when a check fails.
"""
import os
import sys
from fractions import Fraction as F

from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from triplet_ops import det, fraction_op, inverse, parse  # noqa: E402

FIELDS = {"ML": (7, 23), "KO": (24, 41), "BC": (42, 73), "ZA": (74, 91)}
RHOMBOHEDRAL = {146, 148, 155, 160, 161, 166, 167}
KO_SWAP = {26, 30, 62, 63, 64}


def mul(A, B):
    return [[sum(A[i][k] * B[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(A, v):
    return [sum(A[i][k] * v[k] for k in range(3)) for i in range(3)]


def op_text(R, t):
    out = []
    for i in range(3):
        s = ""
        for j, letter in enumerate("xyz"):
            c = int(R[i][j])
            if c == 0:
                continue
            term = letter if c == 1 else "-" + letter if c == -1 else f"{c}*{letter}"
            s += ("+" if s and c > 0 else "") + term
        k = t[i] % 1
        if k:
            s += ("+" if s else "") + f"{k.numerator}/{k.denominator}"
        out.append(s or "0")
    return ",".join(out)


def ops_of(n):
    g = sgtbx.space_group_info(n).group()
    return g, [fraction_op(o) for o in g.all_ops()]


def main():
    rows = [l.rstrip("\n") for l in open(sys.argv[1], encoding="utf-8")]
    fails = []
    if len(rows) != 230:
        fails.append(f"{len(rows)} rows")
    checked_groups = 0
    for n, row in enumerate(rows, 1):
        if len(row) != 91:
            fails.append(f"No. {n}: length {len(row)}")
            continue
        g, ops = ops_of(n)
        lattice = g.conventional_centring_type_symbol()
        ltr = [[F(x.num()[i], x.den()) for i in range(3)] for x in g.ltr()]
        for code, (a, b) in FIELDS.items():
            text = row[a - 1:b].strip()
            try:
                P, p = parse(text)
            except ValueError:
                fails.append(f"No. {n} {code}: cannot read {text!r}")
                continue
            for c in p:
                if (c * 24).denominator != 1 or not F(-15, 8) <= c <= F(3, 4):
                    fails.append(f"No. {n} {code}: constant {c}")
            d = det(P)
            if code == "BC":
                want = {"P": 1, "A": 2, "B": 2, "C": 2, "I": 2, "F": 4, "R": 3}[lattice]
            elif code == "ML":
                want = 1
            else:
                want = 3 if n in RHOMBOHEDRAL else -1 if code == "KO" and n in KO_SWAP else 1
            if d != want:
                fails.append(f"No. {n} {code}: determinant {d}, expected {want}")
            if d == 0:
                continue
            Pi = inverse(P)
            pi = [-x for x in apply(Pi, p)]
            new_ops = []
            for R, t in ops:
                R2 = mul(mul(P, R), Pi)
                t2 = [x + y for x, y in zip(apply(P, [a_ + b_ for a_, b_ in zip(apply(R, pi), t)]), p)]
                if any(x.denominator != 1 for row_ in R2 for x in row_):
                    fails.append(f"No. {n} {code}: fractional rotation")
                    break
                new_ops.append((R2, t2))
            else:
                if code == "BC":
                    for v in ltr:
                        w = apply(P, v)
                        if any(x.denominator != 1 for x in w):
                            fails.append(f"No. {n} BC: centring {v} not integer")
                # New basis vectors as vectors of the old cell: columns of P^-1.
                basis_in_lattice = all(
                    any(all(((Pi[i][j] - v[i]) % 1) == 0 for i in range(3)) for v in ltr) for j in range(3))
                if basis_in_lattice:
                    try:
                        h = sgtbx.space_group("P 1", t_den=24)
                        for R2, t2 in new_ops:
                            h.expand_smx(sgtbx.rt_mx(op_text(R2, t2), r_den=1, t_den=24))
                        got = sgtbx.space_group_info(group=h).type().number()
                    except RuntimeError as e:
                        got = f"error {e}"
                    checked_groups += 1
                    if got != n:
                        fails.append(f"No. {n} {code}: conjugated operators give group {got}")
                    if 3 <= n <= 15 and (code != "BC" or lattice == "P"):
                        # The twofold axis (or mirror normal) along c.
                        axes = {tuple(int(R2[i][i]) for i in range(3)) for R2, _ in new_ops
                                if all(R2[i][j] == 0 for i in range(3) for j in range(3) if i != j)}
                        if not ({(-1, -1, 1), (1, 1, -1)} & axes):
                            fails.append(f"No. {n} {code}: unique axis not along c")
                    if code == "ML" and n in RHOMBOHEDRAL:
                        reverse = {(F(1, 3), F(2, 3), F(1, 3)), (F(2, 3), F(1, 3), F(2, 3))}
                        cent = {tuple(x % 1 for x in t2) for R2, t2 in new_ops
                                if R2 == [[1, 0, 0], [0, 1, 0], [0, 0, 1]] and any(x % 1 for x in t2)}
                        if cent != reverse:
                            fails.append(f"No. {n} ML: centring {sorted(cent)} is not the reverse setting")
    for f in fails:
        print(f)
    print(f"{len(rows)} rows, {checked_groups} transformed groups identified, {len(fails)} failures")
    sys.exit(1 if fails else 0)


if __name__ == "__main__":
    main()
