"""Values of a density grid by numpy and gemmi, for the map tests.

Usage: grid_oracle.py GRID N1 N2 N3 [POINTS]

GRID holds N1*N2*N3 little-endian float32 values, first index fastest.
Prints "stats <max> <min> <mean> <std>" (numpy, in double) and, with POINTS
(lines "x y z" of fractional coordinates), one line "value <v>" per point:
gemmi's periodic trilinear interpolation of the grid at that point.
"""
import sys

import gemmi
import numpy as np


def main():
    path, n1, n2, n3 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    rho = np.fromfile(path, dtype="<f4")
    if rho.size != n1 * n2 * n3:
        sys.exit("grid_oracle.py: %s holds %d values, not %d" % (path, rho.size, n1 * n2 * n3))
    arr = rho.reshape((n1, n2, n3), order="F")
    a = arr.astype(np.float64)
    print("stats %.9g %.9g %.9g %.9g" % (a.max(), a.min(), a.mean(), a.std()))
    if len(sys.argv) > 5:
        grid = gemmi.FloatGrid(np.ascontiguousarray(arr))
        grid.set_unit_cell(gemmi.UnitCell(10, 11, 12, 90, 90, 90))
        with open(sys.argv[5]) as f:
            for line in f:
                if line.strip():
                    x, y, z = (float(v) for v in line.split())
                    print("value %.9g" % grid.interpolate_value(gemmi.Fractional(x, y, z)))


main()
