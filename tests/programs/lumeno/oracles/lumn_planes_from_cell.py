#!/usr/bin/python3
"""Electron-diffraction planes files from known cells, and their Niggli
cells, for the cell search of lumeno.

  planes a b c alpha beta gamma noise r1 r2 r3 g1 g2 g3 [g1 g2 g3 ...]
      A tilt series about the reciprocal row r: for every g a plane with
      u1 = r and u2 = g (both reciprocal lattice vectors), its moduli, the
      angle between them and the reference angle, the angle of the plane
      about r from the first plane, as the planes are laid into space
      (u1 along x, turned about x). noise > 0 adds up to that fraction to
      the two lengths (one error for the common row) and up to 0.5 degrees to the angle between them, the
      quantities measured on a pattern (fixed seed); the reference angles
      stay exact.
  niggli a b c alpha beta gamma [centring]
      The Niggli cell of spglib of the primitive lattice of the cell with
      that centring (P, A, B, C, I, F; P when absent): a b c alpha beta
      gamma.
"""
import sys

import numpy as np
import spglib


def direct(cell):
    a, b, c, al, be, ga = cell
    al, be, ga = np.radians([al, be, ga])
    v = np.array([[a, 0, 0], [b * np.cos(ga), b * np.sin(ga), 0], [0, 0, 0]])
    cx = c * np.cos(be)
    cy = c * (np.cos(al) - np.cos(be) * np.cos(ga)) / np.sin(ga)
    v[2] = [cx, cy, np.sqrt(c * c - cx * cx - cy * cy)]
    return v  # rows a, b, c


def planes(args):
    cell, noise = args[:6], args[6]
    vec = [int(x) for x in args[7:]]
    rec = np.linalg.inv(direct(cell)).T  # rows a*, b*, c*
    r = np.array(vec[:3]) @ rec
    rng = np.random.default_rng(7)
    ex = r / np.linalg.norm(r)
    first = None
    # The common row is one row: its length carries one error for all planes.
    lr = np.linalg.norm(r) * (1 + noise * rng.uniform(-1, 1)) if noise > 0 else np.linalg.norm(r)
    print("reciprocal_bases")
    for k in range(3, len(vec), 3):
        g = np.array(vec[k:k + 3]) @ rec
        perp = g - (g @ ex) * ex
        if first is None:
            first = perp / np.linalg.norm(perp)
            second = np.cross(ex, first)
        ref = np.degrees(np.arctan2(perp @ second, perp @ first))
        ang = np.degrees(np.arccos(np.clip(r @ g / np.linalg.norm(r) / np.linalg.norm(g), -1, 1)))
        lg = np.linalg.norm(g)
        if noise > 0:
            lg *= 1 + noise * rng.uniform(-1, 1)
            ang += 0.5 * rng.uniform(-1, 1)
        print("%.6f %.6f %.4f %.4f P ! zone %d" % (lr, lg, ang, ref, k // 3))
    print("end_reciprocal_bases")


PRIMITIVE = {
    "P": np.eye(3),
    "A": np.array([[1, 0, 0], [0, 0.5, 0.5], [0, -0.5, 0.5]]),
    "B": np.array([[0.5, 0, 0.5], [0, 1, 0], [-0.5, 0, 0.5]]),
    "C": np.array([[0.5, 0.5, 0], [-0.5, 0.5, 0], [0, 0, 1]]),
    "I": np.array([[-0.5, 0.5, 0.5], [0.5, -0.5, 0.5], [0.5, 0.5, -0.5]]),
    "F": np.array([[0, 0.5, 0.5], [0.5, 0, 0.5], [0.5, 0.5, 0]]),
}


def niggli(args):
    letter = sys.argv[8] if len(sys.argv) > 8 else "P"
    lat = spglib.niggli_reduce(PRIMITIVE[letter] @ direct(args[:6]))
    lengths = np.linalg.norm(lat, axis=1)
    def angle(i, j):
        return np.degrees(np.arccos(lat[i] @ lat[j] / lengths[i] / lengths[j]))
    print(" ".join("%.6f" % x for x in list(lengths) + [angle(1, 2), angle(0, 2), angle(0, 1)]))


{"planes": planes, "niggli": niggli}[sys.argv[1]]([float(x) for x in sys.argv[2:8 if sys.argv[1] == "niggli" else None]])
