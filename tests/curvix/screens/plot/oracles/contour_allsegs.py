"""Oracle of contour lines: matplotlib's contour of a grid at given levels.

Reads on standard input a line "nx ny nlev", the levels, the nx abscissae,
the ny ordinates and the grid z(ix, iy) with ix running fastest (values
separated by blanks or newlines). Writes one line "k x y" per vertex of the
polylines of level k (from 1) in matplotlib's allsegs.
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

vals = sys.stdin.read().split()
nx, ny, nlev = int(vals[0]), int(vals[1]), int(vals[2])
pos = 3
levels = np.array([float(v) for v in vals[pos:pos + nlev]])
pos += nlev
x = np.array([float(v) for v in vals[pos:pos + nx]])
pos += nx
y = np.array([float(v) for v in vals[pos:pos + ny]])
pos += ny
z = np.array([float(v) for v in vals[pos:pos + nx * ny]]).reshape(ny, nx)
cs = plt.contour(x, y, z, levels=levels)
for k, segs in enumerate(cs.allsegs, start=1):
    for seg in segs:
        for px, py in seg:
            print(k, repr(float(px)), repr(float(py)))
