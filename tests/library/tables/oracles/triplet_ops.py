"""Coordinate triplets and affine maps in exact fractions, shared by the
Wyckoff-position and setting-equivalence checks of this directory.

A triplet "x+1/2,-y,z" stands for the affine map (M, t): point = M.(x,y,z) + t,
with M a 3x3 list of Fractions and t a list of three Fractions.
"""
import re
from fractions import Fraction as F

import gemmi


def parse(text):
    """(M, t) of a triplet; ValueError when any part of it cannot be read.

    The triplet is read by gemmi, not by a reader of our own, so that these
    checks share no parsing code with the generators of the tables they
    check. gemmi wants "*" between a coefficient and its coordinate ("2*x"),
    and holds constants in 24ths: other denominators are refused."""
    if not re.fullmatch(r"[-+0-9/xyz]+,[-+0-9/xyz]+,[-+0-9/xyz]+", text):
        raise ValueError(text)
    try:
        op = gemmi.Op(re.sub(r"(\d)([xyz])", r"\1*\2", text))
    except RuntimeError:
        raise ValueError(text) from None
    d = gemmi.Op.DEN
    return [[F(v, d) for v in row] for row in op.rot], [F(v, d) for v in op.tran]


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
