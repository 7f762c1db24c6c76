"""Angles, torsions and Euler matrices from independent libraries.

Each input line (stdin) is one request; each output line the answer:
  "angle x1 y1 z1 x2 y2 z2 x3 y3 z3"  -> gemmi.calculate_angle in degrees
  "torsion <four points>"             -> gemmi.calculate_dihedral in degrees
  "euler phi theta chi"               -> the 9 elements, row by row, of scipy's
                                         Rotation.from_euler('ZYZ', degrees)
"""
import math
import sys

import gemmi
from scipy.spatial.transform import Rotation


def points(values):
    return [gemmi.Position(*values[i:i + 3]) for i in range(0, len(values), 3)]


for line in sys.stdin.read().splitlines():
    w = line.split()
    if not w:
        continue
    v = [float(x) for x in w[1:]]
    if w[0] == "angle":
        print("%.9f" % math.degrees(gemmi.calculate_angle(*points(v))))
    elif w[0] == "torsion":
        print("%.9f" % math.degrees(gemmi.calculate_dihedral(*points(v))))
    elif w[0] == "euler":
        m = Rotation.from_euler("ZYZ", v, degrees=True).as_matrix()
        print(" ".join("%.9f" % x for x in m.reshape(-1)))
    else:
        raise SystemExit("unknown request " + w[0])
