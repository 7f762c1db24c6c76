"""Spherical and Cartesian coordinates for the molecule conversion tests.

Usage: molecules_conversions_oracle.py c2s|s2c, one point per line on
standard input.
  c2s  "x y z": r, theta (from +z) and phi (from +x towards +y), degrees.
  s2c  "r theta phi" (degrees): x, y, z.
"""
import sys

import numpy as np


def main():
    mode = sys.argv[1]
    pts = np.array([[float(x) for x in line.split()] for line in sys.stdin if line.split()], dtype=float)
    if mode == "c2s":
        r = np.linalg.norm(pts, axis=1)
        theta = np.degrees(np.arccos(np.clip(pts[:, 2] / np.where(r > 0, r, 1.0), -1.0, 1.0)))
        phi = np.degrees(np.arctan2(pts[:, 1], pts[:, 0]))
        res = np.column_stack([r, theta, phi])
    else:
        t, p = np.radians(pts[:, 1]), np.radians(pts[:, 2])
        res = np.column_stack([pts[:, 0] * np.sin(t) * np.cos(p), pts[:, 0] * np.sin(t) * np.sin(p),
                               pts[:, 0] * np.cos(t)])
    for row in res:
        print("%.9f %.9f %.9f" % tuple(row))


if __name__ == "__main__":
    main()
