#!/usr/bin/python3
"""Writes one single-crystal numor whose only strong pixel is the
reflection (2 1 3), placed from the diffractometer's geometry alone.

Arguments: the folder, the numor number, the detector (sqc: the flat
32 x 32 detector, 2 mm pixels, 488 mm away; sqa: the 640 x 256 detector
curved about the vertical axis, 2.5 x 1.56 mm pixels, radius 760 mm).

An omega scan of 9 frames (omega = frame number in degrees), the
detector arm at gamma0 = 40 degrees, the beam along +y, gamma turning y
towards x about the vertical z. Pixel (column c, row r), both counted from
0, with (xc, zc) = ((nh - 1) / 2, (nv - 1) / 2):
- flat: the point (xc - c) * 2 mm across and (r - zc) * 2 mm up on the
  plane 488 mm from the sample, turned by gamma0;
- curved: the point at the arc angle gamma0 + (xc - c) * 2.5 / 760 radian
  and the height (zc - r) * 1.56 mm on the cylinder of radius 760 mm.
The scattered wave vector is the unit vector to that point over lambda,
Q = k_f - k_i; the crystal, turned by omega (the Busing-Levy matrix),
sees Omega^T Q. The UB matrix is built so that UB (2 1 3) is that vector
for the chosen off-diagonal pixel of frame 5: a cell's B matrix, scaled,
turned onto it.

The counts are written in the file's order, the horizontal pixel fastest
(p = r * nh + c + 1); every pixel counts 1, the spot 5000. Prints the
column and row of the spot."""
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import make_numors as mk  # noqa: E402

DETECTORS = {
    "sqc": dict(code="J2", nh=32, nv=32, spot=(5, 20)),
    "sqa": dict(code="YN2", nh=640, nv=256, spot=(400, 60)),
}


def pixel_point(kind, nh, nv, c, r, gamma0):
    g0 = np.radians(gamma0)
    xc, zc = (nh - 1) / 2.0, (nv - 1) / 2.0
    if kind == "sqc":
        x, z, d = (xc - c) * 2.0, (r - zc) * 2.0, 488.0
        return np.array([x * np.cos(g0) + d * np.sin(g0), -x * np.sin(g0) + d * np.cos(g0), z])
    a = g0 + (xc - c) * 2.5 / 760.0
    return np.array([760.0 * np.sin(a), 760.0 * np.cos(a), (zc - r) * 1.56])


def omega_matrix(w):
    w = np.radians(w)
    return np.array([[np.cos(w), np.sin(w), 0.0], [-np.sin(w), np.cos(w), 0.0], [0.0, 0.0, 1.0]])


def rotation_onto(u, v):
    """The rotation that turns the unit vector u onto the unit vector v."""
    axis = np.cross(u, v)
    s, c = np.linalg.norm(axis), np.dot(u, v)
    k = axis / s
    kx = np.array([[0, -k[2], k[1]], [k[2], 0, -k[0]], [-k[1], k[0], 0]])
    return np.eye(3) + s * kx + (1 - c) * kx @ kx


def main():
    folder, numor, kind = pathlib.Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    det = DETECTORS[kind]
    nh, nv = det["nh"], det["nv"]
    c0, r0 = det["spot"]
    frame = 5
    p = pixel_point(kind, nh, nv, c0, r0, mk.GAMMA)
    q_lab = (p / np.linalg.norm(p) - np.array([0.0, 1.0, 0.0])) / mk.WAVELENGTH
    q_phi = omega_matrix(float(frame)).T @ q_lab
    # A monoclinic cell's B (reciprocal axes as columns), scaled and turned.
    a, b, c, beta = 5.2, 7.1, 9.3, np.radians(104.0)
    direct = np.array([[a, 0, c * np.cos(beta)], [0, b, 0], [0, 0, c * np.sin(beta)]])
    bmat = np.linalg.inv(direct).T
    h = np.array([2.0, 1.0, 3.0])
    bh = bmat @ h
    scale = np.linalg.norm(q_phi) / np.linalg.norm(bh)
    ub = rotation_onto(bh / np.linalg.norm(bh), q_phi / np.linalg.norm(q_phi)) @ (scale * bmat)
    assert np.allclose(ub @ h, q_phi)

    spot = r0 * nh + c0 + 1

    def counts(pixel, fr):
        return 5000 if (fr == frame and pixel == spot) else 1

    w = mk.sxtal_numor(numor, numor, det["code"], nh * nv, 9, ub.ravel().tolist(), ((-10.0,) * 3, (10.0,) * 3),
                       counts)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("%06d" % numor)).write_text("".join(line + "\n" for line in w.lines))
    print(c0, r0)


if __name__ == "__main__":
    main()
