"""Reads a size or strain diagram map with numpy and checks it against a
sphere.

Usage: diagram_reader.py FILE RADIUS
Prints the title, the version tag, the grid of the header, the distinct map
values and the number of points whose value disagrees with a solid sphere
of RADIUS about the centre of the grid (points within 1e-4 of the surface
are not counted).
"""
import sys

import numpy as np

data = open(sys.argv[1], "rb").read()
radius = float(sys.argv[2])
n_map = 61 * 61 * 61 * 4
grid_at = len(data) - n_map - 8 - 56
grid = np.frombuffer(data[grid_at:grid_at + 12], dtype="<i4")
values = np.frombuffer(data[len(data) - n_map:], dtype="<f4").reshape(tuple(grid))
print("title", repr(data[:80].decode().rstrip()))
print("version", data[80:85].decode())
print("grid", " ".join(str(v) for v in grid))
print("values", " ".join("%.1f" % v for v in np.unique(values)))
c = -1.0 + np.arange(61) * 2.0 / 60.0
x, y, z = np.meshgrid(c, c, c, indexing="ij")
r = np.sqrt(x * x + y * y + z * z)
expected = np.where(r <= radius, 5.0, 0.0)
counted = np.abs(r - radius) > 1e-4
print("mismatches", int(np.count_nonzero((values != expected) & counted)))
