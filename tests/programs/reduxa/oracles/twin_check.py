"""Domain indices of twin laws and bisecting four-circle angles, from numpy.

Prints the cases on standard output, one per line:
  LAW type n wavelength ub(9)        the law that the following lines use
  MAT m(9)                           an input matrix by rows, n of them
  CASE h(3) angles(4) c(n) dh(3n)    expected contributions and domain indices
  BIS wavelength setting ub(9) h(3) 2theta theta chi phi
Angles of the bisecting geometry are found by rotating the scattering
vector z = UB h with the phi and chi circles into the diffraction position
on the x axis of the omega frame, checked with the rotation matrices.
"""
import math

import numpy as np

rng = np.random.default_rng(4711)


def rot_z(a):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])


def rot_y(a):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def bisecting(ub, h, wl, setting):
    z = ub @ np.asarray(h, float)
    d = np.linalg.norm(z)
    if d < 1e-5 or wl * d / 2 > 1:
        return (0.0, 0.0, 0.0, 0.0)
    theta = math.degrees(math.asin(wl * d / 2))
    phi = math.degrees(math.atan2(z[1], z[0]))
    chi = math.degrees(math.atan2(z[2], math.hypot(z[0], z[1])))
    # phi about z brings z into the xz plane, chi about y onto x.
    v = rot_y(chi) @ rot_z(phi) @ z
    assert abs(v[0] - d) < 1e-9 * max(d, 1) and abs(v[1]) < 1e-9 and abs(v[2]) < 1e-9
    if setting == 2:
        chi, phi = 180 - chi, phi + 180
    phi = phi - 360 if phi > 180 else (phi + 360 if phi < -180 else phi)
    chi = chi - 360 if chi > 180 else (chi + 360 if chi < -180 else chi)
    if -180 <= chi < -160:
        chi += 360
    return (2 * theta, theta, chi, phi)


def nint(x):
    return np.sign(x) * np.floor(np.abs(x) + 0.5)


def integral(v, eps=0.01):
    return bool(np.all(np.abs(v - np.round(v)) <= eps))


def fmt(xs):
    return " ".join("%.9g" % x for x in xs)


def emit_law(typ, mats, ub, wl, hs, angles_of):
    n = len(mats)
    print("LAW %d %d %.9g %s" % (typ, n, wl, fmt(ub.ravel())))
    for m in mats:
        print("MAT " + fmt(m.ravel()))
    if typ == 2:
        m1i = np.linalg.inv(mats[0])
        p = [m @ m1i for m in mats]
    else:
        p = list(mats)
    q = [np.linalg.inv(x) for x in p]
    for h in hs:
        h = np.asarray(h, float)
        ang = angles_of(h)
        c = [0] * n
        dh = [p[i] @ h for i in range(n)]
        if typ == 1:
            c = [1 if integral(x) else 0 for x in dh]
        else:
            c[0] = 1
            dh[0] = h
            for i in range(1, n):
                if integral(dh[i]):
                    c[i] = 1
                    continue
                hp = q[i] @ nint(dh[i])
                calc = bisecting(ub, hp, wl, 1)
                if all(abs(a - b) < 0.5 for a, b in zip(ang, calc)):
                    c[i] = 1
        print("CASE %s %s %s %s" % (fmt(h), fmt(ang), " ".join(str(x) for x in c), fmt(np.ravel(dh))))


ub = np.array([[0.11, 0.02, -0.01], [-0.015, 0.12, 0.03], [0.02, -0.01, 0.095]])
wl = 1.2
# Type 1: a pseudo-merohedral law of a cell rotated by 45 degrees about c.
law1 = [np.eye(3), np.array([[0.5, 0.5, 0], [-0.5, 0.5, 0], [0, 0, 1]])]
hs1 = [tuple(int(x) for x in rng.integers(-6, 7, 3)) for _ in range(40)]
emit_law(1, law1, ub, wl, hs1, lambda h: (0.0, 0.0, 0.0, 0.0))
# Type 2: three orientations of a superlattice; the observed angles are those
# of h' = Q r of the second domain, shifted by up to 0.8 degree.
law2 = [np.array([[2, 0, 0], [0, 1, 0], [0, 0, 1]], float), np.array([[0, 2, 0], [1, 0, 0], [0, 0, 1]], float),
        np.array([[1, 1, 0], [-1, 1, 0], [0, 0, 1]], float)]
m1i = np.linalg.inv(law2[0])
p2, q2 = law2[1] @ m1i, np.linalg.inv(law2[1] @ m1i)
hs2 = [tuple(int(x) for x in rng.integers(-5, 6, 3)) for _ in range(40)]


def observed(h):
    base = bisecting(ub, q2 @ nint(p2 @ h), wl, 1)
    return tuple(a + float(rng.uniform(-0.8, 0.8)) for a in base)


emit_law(2, law2, ub, wl, hs2, observed)
for _ in range(60):
    h = rng.uniform(-8, 8, 3)
    setting = int(rng.integers(1, 3))
    print("BIS %.9g %d %s %s %s" % (wl, setting, fmt(ub.ravel()), fmt(h), fmt(bisecting(ub, h, wl, setting))))
