#!/usr/bin/python3
"""Molecules for Corpex and the check of its rigid-body blocks.

  rigid_blocks.py make benzene|twisted   the qzf input on standard output: a
      cell (gemmi), one MOLE block in fractional coordinates made from a
      Cartesian model turned and shifted into the cell, and its XYZ_FRAME
      (P1 = atom 4, P2 = atom 2, P3 = atom 1);
  rigid_blocks.py check input.qzf output.rbdx   compares the blocks with
      numpy and gemmi: the frame built from P1, P2, P3 (z along P1 - P3, x in
      the plane of P2, y = z x x), the Cartesian block as the frame's
      components of the atoms about P3, the spherical block as r, theta,
      phi of those, the Z-matrix block as gemmi's distance, angle and
      (negated) dihedral over its connectivity, and the x, y, z columns as
      the input's fractional coordinates. Prints each difference found and
      exits 1 when there is any.
"""
import math
import sys

import gemmi
import numpy as np

CELL = (7.1, 8.3, 9.2, 90.0, 104.0, 90.0)


def model(name):
    if name == "benzene":
        atoms = []
        for i in range(6):
            a = math.radians(60 * i)
            atoms.append(("C%d" % (i + 1), "C", 1.39 * math.cos(a), 1.39 * math.sin(a), 0.0))
        for i in range(6):
            a = math.radians(60 * i)
            atoms.append(("H%d" % (i + 1), "H", 2.47 * math.cos(a), 2.47 * math.sin(a), 0.0))
        return atoms
    # A small non-planar chain.
    return [("C1", "C", 0.0, 0.0, 0.0), ("C2", "C", 1.52, 0.0, 0.0), ("O3", "O", 2.05, 1.33, 0.0),
            ("N4", "N", -0.55, -0.75, 1.18), ("C5", "C", 2.6, 1.9, 1.2), ("H6", "H", -0.4, 0.9, -0.6)]


def make(name):
    cell = gemmi.UnitCell(*CELL)
    rot = np.array(gemmi.Mat33([[0.36, 0.48, -0.8], [-0.8, 0.6, 0.0], [0.48, 0.64, 0.6]]).tolist())
    shift = np.array([2.1, 3.3, 4.0])
    lines = ["TITLE corpex oracle " + name, "CELL " + " ".join("%g" % x for x in CELL), "SPACEG P 1"]
    atoms = model(name)
    lines.append("MOLE %d %s F" % (len(atoms), name))
    frac = []
    for label, sym, x, y, z in atoms:
        p = rot @ np.array([x, y, z]) + shift
        f = cell.fractionalize(gemmi.Position(*p))
        frac.append((f.x, f.y, f.z))
        lines.append("%s %s %.6f %.6f %.6f 0 0 0 1.5 1.0" % (label, sym, f.x, f.y, f.z))
    p1, p2, p3 = frac[3], frac[1], frac[0]
    lines.append("XYZ_FRAME " + " ".join("%.6f" % v for v in p1 + p2 + p3))
    print("\n".join(lines))


def read_input(path):
    cell, atoms, frame = None, [], None
    for line in open(path):
        w = line.split()
        if not w:
            continue
        if w[0] == "CELL":
            cell = gemmi.UnitCell(*map(float, w[1:7]))
        elif w[0] == "XYZ_FRAME":
            v = list(map(float, w[1:10]))
            frame = (np.array(v[0:3]), np.array(v[3:6]), np.array(v[6:9]))
        elif len(w) == 10 and w[0] != "MOLE":
            atoms.append(np.array(list(map(float, w[2:5]))))
    return cell, atoms, frame


def blocks(path, n):
    lines = open(path).read().split("\n")
    titles = {" => Spherical internal coordinates r,the,phi": "sph", " => Cartesian internal coordinates xc,yc,zc": "cart",
              " => Z-matrix type: distance - bond angle - torsion angle": "zmat"}
    out = {}
    for i, l in enumerate(lines):
        if l in titles:
            rows = []
            for j in range(n):
                first, third = lines[i + 4 + 4 * j], lines[i + 6 + 4 * j]
                xyz = [float(first[11 + 9 * c:20 + 9 * c]) for c in range(3)]
                internal = [float(third[2:11]), float(third[11:20]), float(third[20:29])]
                conn = [int(first[64 + 4 * c:68 + 4 * c]) for c in range(3)] if titles[l] == "zmat" and j > 0 else None
                rows.append((xyz, internal, conn))
            out[titles[l]] = rows
    return out


def check(qzf, rbdx):
    cell, atoms, (p1, p2, p3) = read_input(qzf)
    m = np.array(cell.orth.mat.tolist())
    z = m @ (p1 - p3)
    z /= np.linalg.norm(z)
    w = m @ (p2 - p3)
    w /= np.linalg.norm(w)
    y = np.cross(z, w)
    y /= np.linalg.norm(y)
    x = np.cross(y, z)
    e = np.column_stack([x, y, z])
    cart = [e.T @ (m @ (a - p3)) for a in atoms]
    b = blocks(rbdx, len(atoms))
    bad = []
    if set(b) != {"sph", "cart", "zmat"}:
        bad.append("blocks found: %s" % sorted(b))
    for kind, rows in b.items():
        for j, (xyz, internal, conn) in enumerate(rows):
            if np.max(np.abs(np.array(xyz) - atoms[j])) > 2e-5:
                bad.append("%s atom %d x,y,z %s against %s" % (kind, j + 1, xyz, atoms[j]))
            c = cart[j]
            if kind == "cart":
                want = c
            elif kind == "sph":
                r = np.linalg.norm(c)
                want = [r, math.degrees(math.acos(c[2] / r)) if r > 0 else 0.0,
                        math.degrees(math.atan2(c[1], c[0])) if r > 0 else 0.0]
            else:
                pos = [gemmi.Position(*v) for v in cart]
                if j == 0:
                    want = [0.0, 0.0, 0.0]
                else:
                    n1, n2, n3 = conn
                    d = pos[j].dist(pos[n1 - 1])
                    ang = math.degrees(gemmi.calculate_angle(pos[j], pos[n1 - 1], pos[n2 - 1])) if n2 > 0 else 0.0
                    tor = -math.degrees(gemmi.calculate_dihedral(pos[j], pos[n1 - 1], pos[n2 - 1], pos[n3 - 1])) \
                        if n3 > 0 else 0.0
                    want = [d, ang, tor]
            diff = np.abs(np.array(internal) - np.array(want))
            if kind == "sph":
                # The angles of a point at the origin, and phi on the z axis,
                # are undefined.
                if want[0] < 1e-4:
                    diff[1:] = 0.0
                elif min(want[1], 180.0 - want[1]) < 0.01:
                    diff[2] = 0.0
                elif diff[2] > 180:
                    diff[2] = abs(diff[2] - 360)
            if kind == "zmat" and diff[2] > 180:
                diff[2] = abs(diff[2] - 360)
            if diff[0] > 1e-3 or np.max(diff[1:]) > 1e-2:
                bad.append("%s atom %d internal %s against %s" % (kind, j + 1, internal, list(np.round(want, 5))))
    for line in bad:
        print(line)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        check(sys.argv[2], sys.argv[3])
