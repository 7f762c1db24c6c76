"""Positions of the atoms of rigid-body groups, built with numpy from the
group description: orientation Rz(phi) Ry(theta) Rz(chi), internal
coordinates by KIND (0 spherical, 1 Cartesian, 2 cylindrical), satellites
on a reference atom (angles of the reference group, or the axis from the
second reference atom to the first), Z-matrix chains placed atom by atom
(NeRF). The cell matrix is cctbx's orthogonalization matrix (x along a).

Input on stdin: "cell a b c alpha beta gamma", then one line per atom
"atom <label> <kind> <slot 1> .. <slot 16>" (angles in radians).
Output: "pos <n> x y z" (fractional) and "cart <n> cx cy cz" (Cartesian,
from the group origin; for a satellite from its reference atom)."""
import re
import sys

import numpy as np
from cctbx import uctbx


def rz(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


def ry(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def internal(kind, t):
    if kind == 1:
        return np.array(t)
    if kind == 2:
        rho, phi, z = t
        return np.array([rho * np.cos(phi), rho * np.sin(phi), z])
    r, th, ph = t
    return r * np.array([np.sin(th) * np.cos(ph), np.sin(th) * np.sin(ph), np.cos(th)])


def nerf(d, theta, tau, a, b, c):
    """Atom at distance d from a, angle theta (a as vertex, with b), torsion
    tau with b and c (degrees), in the frame e1 = b - a, e3 along
    (b - a) x (c - b)."""
    e1 = (b - a) / np.linalg.norm(b - a)
    n = np.cross(b - a, c - b)
    e3 = n / np.linalg.norm(n)
    e2 = np.cross(e3, e1)
    th, t = np.radians(theta), np.radians(tau)
    return a + d * (np.cos(th) * e1 + np.sin(th) * np.cos(t) * e2 + np.sin(th) * np.sin(t) * e3)


def main():
    atoms = []
    orth = None
    for line in sys.stdin:
        w = line.split()
        if not w:
            continue
        if w[0] == "cell":
            uc = uctbx.unit_cell([float(v) for v in w[1:7]])
            orth = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
        elif w[0] == "atom":
            atoms.append((w[1], int(w[2]), [float(v) for v in w[3:19]]))
    frac_of = np.linalg.inv(orth)
    pos = {}
    groups = []  # (first atom index, theta, phi)
    g = None
    for n, (label, kind, s) in enumerate(atoms, start=1):
        m = re.match(r"([^0-9]*)([0-9]*)", label)
        number = int(m.group(2)) if m.group(2) else 0
        if number == 0:
            pos[n] = np.array(s[0:3])
            continue
        if number == 1:
            option = int(round(s[5]))
            dec = abs(int(round(100 * (s[5] - option))))
            ao = abs(option) if option != 0 else 1
            g = {"first": n, "option": ao, "chi": s[14], "theta": s[6], "phi": s[7], "origin": np.array(s[11:14])}
            if ao == 2:
                ref1 = int(round(s[15]))
                ref2 = abs(int(round(100 * (s[15] - ref1))))
                g["origin"] = pos[ref1]
                if ref2 == 0:
                    ref = groups[dec - 1]
                    g["theta"], g["phi"] = ref["theta"], ref["phi"]
                else:
                    d = orth @ (pos[ref1] - pos[ref2])
                    g["theta"] = np.arccos(d[2] / np.linalg.norm(d))
                    g["phi"] = np.arctan2(d[1], d[0])
            if ao == 4:
                g["chain"] = []
            groups.append(g)
        mat = rz(g["phi"]) @ ry(g["theta"]) @ rz(g["chi"])
        if g["option"] == 3:
            cart = orth @ (np.array(s[0:3]) - g["origin"])
        elif g["option"] == 4:
            ch = g["chain"]
            k = len(ch) + 1
            if k == 1:
                c = np.zeros(3)
            elif k == 2:
                c = np.array([s[8], 0, 0])
            elif k == 3:
                d, th = s[8], s[9]
                if int(round(s[5])) == 1:
                    c = np.array([d * np.cos(th), d * np.sin(th), 0])
                else:
                    c = np.array([ch[1][0] + d * np.cos(np.pi - th), d * np.sin(np.pi - th), 0])
            else:
                n1, n2, n3 = (int(round(v)) for v in s[5:8])
                c = nerf(s[8], np.degrees(s[9]), np.degrees(s[10]), ch[n1 - 1], ch[n2 - 1], ch[n3 - 1])
            ch.append(c)
            cart = mat @ c
        else:
            cart = mat @ internal(kind, s[8:11])
        pos[n] = g["origin"] + frac_of @ cart
        print("pos", n, *[f"{v:.9f}" for v in pos[n]])
        print("cart", n, *[f"{v:.9f}" for v in cart])


main()
