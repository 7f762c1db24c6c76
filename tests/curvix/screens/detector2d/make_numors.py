#!/usr/bin/python3
"""Writes the numor fixtures of the frame viewer's tests into data/ with the
block writer of tests/library/raw_data/data/make_numors.py, and the expected
sums (numpy, the reference) as .npy beside them:

  spots/001001 .. 001003  J2, 32 x 32, omega scans of 3 frames with known
                          spots; 001002 has its largest count twice (frames
                          2 and 3) and twice within frame 2.
  spots/001004            J2, 32 x 32, q-scan of 2 frames.
  big/000777              J2 format, 128 x 128, a phi scan of 1 frame.
  grid/002001             J2, 32 x 32, an omega scan of 11 frames through
                          the reflection (1 2 3) of a monoclinic cell whose
                          UB comes from gemmi's UnitCell (U turning B h onto
                          the centre pixel of the middle frame), counts a
                          Gaussian in reciprocal space (pixels from 0 as the
                          detector geometry counts them).
  compressed/001005.Z     a numor under a compressed name.
  wide1/003001,           a detector of 32 x 16 pixels, 2.5 x 1.5625 at
  wide3/003003            760, curved about a horizontal axis (type 1) and
                          about the vertical one (type 3), with their
                          instrument files wide1.instr and wide3.instr: an
                          omega scan of 9 frames whose UB turns (2 1 3) of
                          an orthorhombic cell onto image pixel (8, 5) of
                          frame 5, counts a Gaussian in reciprocal space.

Run it from anywhere; it rewrites the files it owns."""
import importlib.util
import math
import pathlib

import gemmi
import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE / "data"
SRC = HERE.parents[2] / "library" / "raw_data" / "data" / "make_numors.py"
spec = importlib.util.spec_from_file_location("raw_numors", SRC)
raw = importlib.util.module_from_spec(spec)
spec.loader.exec_module(raw)


def numor_file(number, title, scan, counts, frame_reals, reals=None):
    """counts: (frames, pixels) integers, pixel p = (j - 1) * npx + i from 1;
    frame_reals: per frame [time ms, monitor, total, angles in mdeg ...]."""
    frames, pixels = counts.shape
    n_angles = len(frame_reals[0]) - 3
    w = raw.Numor()
    w.r(number)
    w.a(raw.first_a("J2"))
    w.a(title.ljust(72) + scan.ljust(8))
    w.i(raw.header_ints(True, n_angles, frames, pixels))
    w.f(reals if reals is not None else raw.header_reals())
    for f in range(frames):
        w.s()
        w.f(list(frame_reals[f]))
        w.i([int(v) for v in counts[f]])
    return w


def omega_reals(frames, counts, omega0=0.0, step=0.2):
    return [[1000.0, 100.0, float(counts[f].sum()), 40000.0, 1000.0 * (omega0 + step * f)] for f in range(frames)]


def spots():
    out = DATA / "spots"
    out.mkdir(parents=True, exist_ok=True)
    npx = npy = 32
    expected = {}
    for number, seed in ((1001, 1), (1002, 2), (1003, 3)):
        rng = np.random.default_rng(seed)
        c = rng.integers(0, 20, size=(3, npx * npy))
        # A spot of known place per frame: pixel (i, j) = (5 + 7f, 9 + 3f).
        for f in range(3):
            i, j = 5 + 7 * f, 9 + 3 * f
            c[f, (j - 1) * npx + (i - 1)] = 500 + 100 * f
        if number == 1002:
            c[:, :] = np.minimum(c, 50)
            c[1, 40] = c[1, 7] = c[2, 3] = 900   # ties: frame 2, pixel 8 wins
            c[0, 0] = 0
        numor_file(number, "spots %d" % number, "omega", c, omega_reals(3, c)).save("spots/%06d" % number)
        expected[number] = c
    # A q-scan: rows 4 .. 8 hold an angle, gamma, omega, chi, phi.
    rng = np.random.default_rng(4)
    c = rng.integers(0, 30, size=(2, npx * npy))
    qr = [[1000.0, 100.0, float(c[f].sum()), 0.0, 40000.0 + 100 * f, 20000.0, 5000.0, 3000.0] for f in range(2)]
    numor_file(1004, "q scan", "q-scan", c, qr).save("spots/%06d" % 1004)
    expected[1004] = c
    for number, c in expected.items():
        frames = c.reshape(c.shape[0], npy, npx)  # [f, j - 1, i - 1]
        np.save(out.parent / ("expected_%06d_frames.npy" % number), c.sum(axis=1).astype(np.float64))
        np.save(out.parent / ("expected_%06d_projection.npy" % number),
                np.ascontiguousarray(frames.sum(axis=0).T.astype(np.float64)))  # [i - 1, j - 1]
        flat = c.reshape(-1)
        k = int(np.argmax(flat))  # the first maximum: earlier frame, lower pixel
        np.save(out.parent / ("expected_%06d_strongest.npy" % number),
                np.array([k // c.shape[1] + 1, k % c.shape[1] + 1], dtype=np.int64))


def big():
    (DATA / "big").mkdir(parents=True, exist_ok=True)
    n = 128
    i = np.arange(1, n + 1)
    # counts(i, j) = i + 2 j, pixel p = (j - 1) n + i.
    img = (i[:, None] + 2 * i[None, :])
    c = img.T.reshape(1, -1)
    reals = [[1000.0, 100.0, float(c.sum()), 1000.0, 7000.0]]
    numor_file(777, "big phi", "phi", c, reals).save("big/%06d" % 777)


def rot_x(a):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def to_phi_frame(q, omega, chi, phi):
    """The laboratory vector q carried into the phi frame: Phi^T X^T Omega^T q."""
    co, so = math.cos(math.radians(omega)), math.sin(math.radians(omega))
    q = np.array([co * q[0] - so * q[1], so * q[0] + co * q[1], q[2]])
    cc, sc = math.cos(math.radians(chi)), math.sin(math.radians(chi))
    q = np.array([cc * q[0] - sc * q[2], q[1], sc * q[0] + cc * q[2]])
    cp, sp = math.cos(math.radians(phi)), math.sin(math.radians(phi))
    return np.array([cp * q[0] - sp * q[1], sp * q[0] + cp * q[1], q[2]])


def pixel_z(lam, row, col, gamma0, omega, chi, phi, n1=32, n2=32, dist=488.0, p1=2.0, p2=2.0):
    """Scattering vector in the phi frame of a flat detector pixel (row along
    the detector's second axis, col along its first, both from 0)."""
    c1, c2 = (n1 - 1) / 2.0, (n2 - 1) / 2.0
    h = (c1 - col) * p1
    v = (row - c2) * p2
    gam = gamma0 + math.degrees(math.atan2(h, dist))
    nu = math.degrees(math.atan2(v, math.hypot(h, dist)))
    g, n = math.radians(gam), math.radians(nu)
    q = np.array([math.sin(g) * math.cos(n), math.cos(g) * math.cos(n) - 1.0, math.sin(n)]) / lam
    return to_phi_frame(q, omega, chi, phi)


def turning(a, b):
    """The rotation that turns direction a onto direction b (Rodrigues)."""
    a, b = a / np.linalg.norm(a), b / np.linalg.norm(b)
    v, c = np.cross(a, b), float(np.dot(a, b))
    k = np.array([[0, -v[2], v[1]], [v[2], 0, -v[0]], [-v[1], v[0], 0]])
    return np.eye(3) + k + k @ k / (1.0 + c)


def grid():
    (DATA / "grid").mkdir(parents=True, exist_ok=True)
    lam, frames = 1.2, 11
    cell = gemmi.UnitCell(5.0, 6.0, 7.0, 90.0, 100.0, 90.0)
    orth = np.array(cell.orth.mat.tolist())
    b = np.linalg.inv(orth).T  # columns a*, b*, c* (Busing-Levy B up to a rotation)
    hkl = np.array([1.0, 2.0, 3.0])
    d = 1.0 / np.linalg.norm(b @ hkl)
    two_theta = 2.0 * math.degrees(math.asin(lam / (2.0 * d)))
    chi, phi = 0.0, 0.0
    omegas = [-1.0 + 0.2 * f for f in range(frames)]
    z_centre = pixel_z(lam, 15.5, 15.5, two_theta, omegas[5], chi, phi)
    ub = turning(b @ hkl, z_centre) @ b
    ub_inv = np.linalg.inv(ub)
    sigma = 0.008  # 1/angstrom
    c = np.zeros((frames, 32 * 32), dtype=np.int64)
    for f in range(frames):
        for row in range(32):        # along the detector's second (vertical) axis
            for col in range(32):    # along its first (horizontal) axis, fastest in the file
                z = pixel_z(lam, row, col, two_theta, omegas[f], chi, phi)
                dz = z - ub @ hkl
                c[f, row * 32 + col] = 1 + int(round(5000.0 * math.exp(-dz @ dz / (2 * sigma * sigma))))
    reals = raw.header_reals()
    reals[0:3] = [1.0, 2.0, 3.0]
    reals[21:24] = [1.0, 2.0, 3.0]
    reals[3:8] = [phi, chi, omegas[5], two_theta, 0.0]
    reals[8:17] = [float(x) for x in ub.reshape(-1)]  # row by row
    reals[17] = lam
    fr = [[1000.0, 100.0, float(c[f].sum()), 1000.0 * two_theta, 1000.0 * omegas[f]] for f in range(frames)]
    numor_file(2001, "grid spot (1 2 3)", "omega", c, fr, reals).save("grid/%06d" % 2001)
    np.save(DATA / "expected_002001_ub_inverse.npy", ub_inv)


def wide_pixel_z(lam, x, y, dtype, gamma0, omega, chi=0.0, phi=0.0, nh=32, nv=16, dist=760.0, cx=2.5, cz=1.5625):
    """Scattering vector in the phi frame of image pixel (x, y), both from 1:
    x along the detector's horizontal axis (column x - 1 from 0), y along
    its vertical one (row y - 1); the pixel (y - 1) nh + x of a frame."""
    px, pz = x - 1, y - 1
    xc, zc = (nh - 1) / 2.0, (nv - 1) / 2.0
    h = (xc - px) * cx
    v = (zc - pz) * cz
    if dtype == 1:   # an arc of radius dist in the vertical
        X, Y, Z = h, dist * math.cos(v / dist), dist * math.sin(v / dist)
        gam = gamma0 + math.degrees(math.atan2(X, Y))
        nu = math.degrees(math.atan2(Z, math.hypot(X, Y)))
    else:            # an arc of radius dist in the horizontal
        gam = gamma0 + math.degrees(h / dist)
        nu = math.degrees(math.atan2(v, dist))
    g, n = math.radians(gam), math.radians(nu)
    q = np.array([math.sin(g) * math.cos(n), math.cos(g) * math.cos(n) - 1.0, math.sin(n)]) / lam
    return to_phi_frame(q, omega, chi, phi)


def wide():
    lam, frames, nh, nv = 1.3, 9, 32, 16
    cell = gemmi.UnitCell(6.0, 7.0, 8.0, 90.0, 90.0, 90.0)
    b = np.linalg.inv(np.array(cell.orth.mat.tolist())).T
    hkl = np.array([2.0, 1.0, 3.0])
    omegas = [10.0 + 0.25 * (f - 4) for f in range(frames)]
    for dtype, number in ((1, 3001), (3, 3003)):
        (DATA / ("wide%d" % dtype)).mkdir(parents=True, exist_ok=True)
        # The arm angle that brings the scattering angle of (2 1 3) onto
        # pixel (8, 5): its 2theta from the pixel's gamma and nu.
        cos2t = 1.0 - (lam * np.linalg.norm(b @ hkl)) ** 2 / 2.0
        z0 = wide_pixel_z(lam, 8, 5, dtype, 0.0, 0.0)
        q0 = z0 * lam
        nu = math.degrees(math.asin(q0[2]))
        off = math.degrees(math.atan2(q0[0], q0[1] + 1.0))  # the pixel's gamma at arm angle 0
        gamma0 = math.degrees(math.acos(cos2t / math.cos(math.radians(nu)))) - off
        z_spot = wide_pixel_z(lam, 8, 5, dtype, gamma0, omegas[4])
        assert abs(np.linalg.norm(z_spot) - np.linalg.norm(b @ hkl)) < 1e-9
        ub = turning(b @ hkl, z_spot) @ b
        sigma = 0.004
        c = np.zeros((frames, nh * nv), dtype=np.int64)
        for f in range(frames):
            for y in range(1, nv + 1):
                for x in range(1, nh + 1):
                    dz = wide_pixel_z(lam, x, y, dtype, gamma0, omegas[f]) - ub @ hkl
                    c[f, (y - 1) * nh + (x - 1)] = 1 + int(round(5000.0 * math.exp(-dz @ dz / (2 * sigma * sigma))))
        reals = raw.header_reals()
        reals[0:3] = list(hkl)
        reals[21:24] = list(hkl)
        reals[3:8] = [0.0, 0.0, omegas[4], gamma0, 0.0]
        reals[8:17] = [float(x) for x in ub.reshape(-1)]  # row by row
        reals[17] = lam
        fr = [[1000.0, 100.0, float(c[f].sum()), 1000.0 * gamma0, 1000.0 * omegas[f]] for f in range(frames)]
        numor_file(number, "wide (2 1 3) type %d" % dtype, "omega", c, fr, reals).save(
            "wide%d/%06d" % (dtype, number))
        (DATA / ("wide%d.instr" % dtype)).write_text(
            "INFO   A detector of 32 x 16 pixels, curved (type %d)\n" % dtype +
            "NAME   J2\nGEOM   2 Eulerian 4C\nBLFR   z-up\nDIST_UNITS mm\nANGL_UNITS deg\n" +
            "DET_TYPE Curved ipsd %d\nDIST_DET 760.0\nWAVE 1.3\nDIM_XY 80.0 25.0 32 16\n" % dtype +
            "GAPS_DET 1.5625 2.5\n")


def compressed():
    (DATA / "compressed").mkdir(parents=True, exist_ok=True)
    c = np.ones((1, 32 * 32), dtype=np.int64)
    numor_file(1005, "packed", "omega", c, omega_reals(1, c)).save("compressed/001005.Z")


if __name__ == "__main__":
    raw.HERE = DATA
    spots()
    big()
    grid()
    wide()
    compressed()
