"""Checks the group of a propagation vector and its star against gemmi.

Reads from standard input one line per case:

    K <id> <kx> <ky> <kz> <order of G_k> <arms> <Hall symbol>

gemmi builds the group from the Hall symbol. The group of k is counted
among the distinct rotations R of the point group (inversion images
included, centring translations not): those for which k R - k is a vector
H of the reciprocal lattice, that is integral with H . c integral for every
centring translation c. The star has |P| / |G_k| arms. Writes one line
"MISMATCH <id>: ..." per disagreement, then "CHECKED <count>".
"""

import sys
from fractions import Fraction

import gemmi

def as_fraction(text):
    # k is given in decimal; the components used are simple fractions.
    return Fraction(text).limit_denominator(48)


def lattice_vector(d, centrings):
    if any(x.denominator != 1 for x in d):
        return False
    for c in centrings:
        s = sum(h * Fraction(t, gemmi.Op.DEN) for h, t in zip(d, c))
        if s.denominator != 1:
            return False
    return True


def main():
    checked = 0
    for line in sys.stdin:
        parts = line.split(None, 7)
        if len(parts) < 8 or parts[0] != "K":
            continue
        ident = parts[1]
        k = [as_fraction(x) for x in parts[2:5]]
        n_gk, n_arms = int(parts[5]), int(parts[6])
        ops = gemmi.symops_from_hall(parts[7].strip())
        rotations = {tuple(tuple(v // gemmi.Op.DEN for v in row) for row in op.rot) for op in ops.sym_ops}
        centrings = [tuple(c) for c in ops.cen_ops]
        order = 0
        for r in rotations:
            kr = [sum(k[i] * r[i][j] for i in range(3)) for j in range(3)]
            if lattice_vector([a - b for a, b in zip(kr, k)], centrings):
                order += 1
        arms = len(rotations) // order
        if (order, arms) != (n_gk, n_arms):
            print("MISMATCH %s: found |G_k| %d with %d arms, expected %d with %d (|P| = %d)"
                  % (ident, n_gk, n_arms, order, arms, len(rotations)))
        checked += 1
    print("CHECKED %d" % checked)


if __name__ == "__main__":
    main()
