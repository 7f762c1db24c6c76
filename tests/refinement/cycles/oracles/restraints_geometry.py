"""Distances and angles of restrained atoms, by gemmi's UnitCell.

Reads from standard input: a b c alpha beta gamma, then the fractional
coordinates of atoms A, B and C (nine numbers). Prints, one per line:
  the distance from A to B + (1, 0, 0)
  the distance from A to the inversion image -B + (1/2, 1/2, 1/2)
  the angle A - B - (-C + (1/2, 1/2, 1/2)) at B, in degrees
"""
import math
import sys

import gemmi

v = [float(t) for t in sys.stdin.read().split()]
cell = gemmi.UnitCell(*v[:6])
a, b, c = v[6:9], v[9:12], v[12:15]


def pos(f):
    return cell.orthogonalize(gemmi.Fractional(*f))


b1 = [b[0] + 1.0, b[1], b[2]]
binv = [0.5 - b[0], 0.5 - b[1], 0.5 - b[2]]
cinv = [0.5 - c[0], 0.5 - c[1], 0.5 - c[2]]
print(repr(pos(a).dist(pos(b1))))
print(repr(pos(a).dist(pos(binv))))
print(repr(math.degrees(gemmi.calculate_angle(pos(a), pos(b), pos(cinv)))))
