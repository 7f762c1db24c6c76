"""Components along the unit vectors of the crystal axes of moments given
in the Cartesian frame of a cell whose third axis is z, whose second axis
lies in the yz plane and whose x axis completes a right-handed set.

The cell vectors come from gemmi's orthogonalisation (its own frame); the
moment's frame is rebuilt from them with numpy, and the moment is
expressed in fractional components through gemmi's fractionalisation.

stdin: first line a b c alpha beta gamma; then one moment a line, either
"sph m phi theta" (degrees, theta from z) or "cart x y z".
stdout: one line of three components per moment.
"""
import sys

import gemmi
import numpy as np


def main():
    lines = [l.split() for l in sys.stdin.read().splitlines() if l.strip()]
    cell = gemmi.UnitCell(*[float(v) for v in lines[0]])
    orth = np.array(cell.orth.mat.tolist())
    frac = np.array(cell.frac.mat.tolist())
    a, b, c = orth[:, 0], orth[:, 1], orth[:, 2]
    ez = c / np.linalg.norm(c)
    ey = b - np.dot(b, ez) * ez
    ey /= np.linalg.norm(ey)
    ex = np.cross(ey, ez)
    lengths = np.array([np.linalg.norm(a), np.linalg.norm(b), np.linalg.norm(c)])
    for words in lines[1:]:
        if words[0] == "sph":
            m, phi, theta = (float(v) for v in words[1:4])
            p, t = np.radians(phi), np.radians(theta)
            local = m * np.array([np.sin(t) * np.cos(p), np.sin(t) * np.sin(p), np.cos(t)])
        else:
            local = np.array([float(v) for v in words[1:4]])
        vector = local[0] * ex + local[1] * ey + local[2] * ez
        components = lengths * (frac @ vector)
        print(" ".join("%.7f" % v for v in components))


main()
