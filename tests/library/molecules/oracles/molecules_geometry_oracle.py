"""Reference rotations and geometry for the molecule tests.

Usage: molecules_geometry_oracle.py zyz|geometry, values on standard input.
  zyz       lines "phi theta chi" (degrees): the nine elements of
            Rz(phi) Ry(theta) Rz(chi), row by row, from scipy.
  geometry  lines of twelve numbers, points a b c d: distance a-b, angle
            a-b-c and dihedral a-b-c-d (degrees), from gemmi.
  fractionalize  first line the six cell parameters, then Cartesian
            points (a along x, b in the xy plane): their fractional
            coordinates from gemmi.UnitCell.
"""
import sys

import gemmi
import numpy as np
from scipy.spatial.transform import Rotation


def main():
    mode = sys.argv[1]
    out = []
    cell = None
    for line in sys.stdin:
        v = [float(x) for x in line.split()]
        if not v:
            continue
        if mode == "zyz":
            m = Rotation.from_euler("ZYZ", v, degrees=True).as_matrix()
            out.append(" ".join("%.9f" % x for x in np.asarray(m).reshape(9)))
        elif mode == "fractionalize":
            if cell is None:
                cell = gemmi.UnitCell(*v)
                continue
            f = cell.fractionalize(gemmi.Position(*v))
            out.append("%.9f %.9f %.9f" % (f.x, f.y, f.z))
        elif mode == "geometry":
            a, b, c, d = (gemmi.Position(*v[k:k + 3]) for k in (0, 3, 6, 9))
            out.append("%.7f %.7f %.7f" % (
                a.dist(b),
                np.degrees(gemmi.calculate_angle(a, b, c)),
                np.degrees(gemmi.calculate_dihedral(a, b, c, d)),
            ))
        else:
            raise SystemExit("unknown mode " + mode)
    print("\n".join(out))


if __name__ == "__main__":
    main()
