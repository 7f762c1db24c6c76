"""Coordinate triplets and affine maps in exact fractions, shared by the
Wyckoff-position and setting-equivalence checks of this directory.

A triplet "x+1/2,-y,z" stands for the affine map (M, t): point = M.(x,y,z) + t,
with M a 3x3 list of Fractions and t a list of three Fractions.
"""
import re
from fractions import Fraction as F


def parse(text):
    """(M, t) of a triplet; ValueError when any part of it cannot be read."""
    comps = text.split(",")
    if len(comps) != 3:
        raise ValueError(text)
    M = [[F(0)] * 3 for _ in range(3)]
    t = [F(0)] * 3
    for i, c in enumerate(comps):
        pos = 0
        for m in re.finditer(r"([+-]?)(\d+(?:/\d+)?)?([xyz]?)", c):
            if not m.group(0):
                continue
            if m.start() != pos:
                raise ValueError(text)
            pos = m.end()
            sign = -1 if m.group(1) == "-" else 1
            if m.group(3):
                M[i]["xyz".index(m.group(3))] += sign * (F(m.group(2)) if m.group(2) else 1)
            elif m.group(2):
                t[i] += sign * F(m.group(2))
            else:
                raise ValueError(text)
        if pos != len(c):
            raise ValueError(text)
    return M, t


def det(M):
    return (M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1])
            - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0])
            + M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]))


def inverse(M):
    """The inverse of a 3x3 matrix of non-zero determinant, by cofactors."""
    d = det(M)
    cof = [[(M[(j + 1) % 3][(i + 1) % 3] * M[(j + 2) % 3][(i + 2) % 3]
             - M[(j + 1) % 3][(i + 2) % 3] * M[(j + 2) % 3][(i + 1) % 3]) for j in range(3)] for i in range(3)]
    return [[cof[i][j] / d for j in range(3)] for i in range(3)]


def fraction_op(o):
    """(R, t) in Fractions of a cctbx operator (sgtbx.rt_mx)."""
    rd, td = o.r().den(), o.t().den()
    return ([[F(o.r().num()[3 * i + j], rd) for j in range(3)] for i in range(3)],
            [F(o.t().num()[i], td) for i in range(3)])
