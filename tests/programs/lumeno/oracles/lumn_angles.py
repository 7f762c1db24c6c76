"""Diffractometer angles of reflections of a cubic crystal (U the identity)
for lumeno's five geometries, worked out from first principles.

Laboratory frame: the beam along +y, z vertical; a right-handed turn by t
about z is Rz(t), about y Ry(t), about x Rx(t). The crystal's orientation
is Rz(omega) Ry(chi) Rz(phi); a detector arm at 2theta (or gamma) about z,
lifted by nu out of the horizontal plane, looks along Rz(gamma) Rx(nu) y;
a flat detector at distance D stands square to its arm, a spot at (x, z) on
it in the direction (x, D, z) of the arm's frame.

Usage: lumn_angles.py GEOMETRY A LAMBDA DISTANCE h,k,l ...
Prints per reflection the numbers of the angles file in the order the
geometry's lines give them.
"""
import sys

import numpy as np
from scipy.optimize import least_squares


def rz(t):
    c, s = np.cos(np.radians(t)), np.sin(np.radians(t))
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1.0]])


def ry(t):
    c, s = np.cos(np.radians(t)), np.sin(np.radians(t))
    return np.array([[c, 0, s], [0, 1.0, 0], [-s, 0, c]])


def rx(t):
    c, s = np.cos(np.radians(t)), np.sin(np.radians(t))
    return np.array([[1.0, 0, 0], [0, c, -s], [0, s, c]])


def fold(t):
    """The angle t in (-180, 180]."""
    return 180.0 - (180.0 - t) % 360.0


K0 = np.array([0.0, 1.0, 0.0])


def euler_for(g, w, omega=None):
    """omega, chi, phi that carry g onto w (omega held when given)."""
    def residual(p):
        om = omega if omega is not None else p[2]
        return rz(om) @ ry(p[0]) @ rz(p[1]) @ g - w
    start = [10.0, 10.0] + ([] if omega is not None else [20.0])
    best = None
    for c0 in (-60.0, 10.0, 70.0):
        for f0 in (-120.0, 0.0, 120.0):
            start[0], start[1] = c0, f0
            r = least_squares(residual, start, xtol=1e-15, ftol=1e-15, gtol=1e-15)
            if best is None or r.cost < best.cost:
                best = r
    assert np.linalg.norm(residual(best.x)) < 1e-10, (g, w)
    p = [fold(t) for t in best.x]
    return (omega if omega is not None else p[2]), p[0], p[1]


def angles(geometry, g, lam, dist):
    s = np.linalg.norm(g)
    theta = np.degrees(np.arcsin(lam * s / 2))
    if geometry in (0, 1):
        # The detector in the horizontal plane at 2theta.
        tt = 2 * theta
        v = rz(tt) @ K0
        w = (v - K0) / lam
        if geometry == 0:
            om, chi, phi = euler_for(g, w, omega=theta)
            return [om, chi, phi]
        om, chi, phi = euler_for(g, w, omega=theta + 6.0)
        return [tt, om, chi, phi]
    if geometry == 2:
        # A spot 2 degrees above the plane on a detector whose arm stands
        # 3 degrees short of it.
        eps = 2.0
        tt = np.degrees(np.arccos(np.cos(np.radians(2 * theta)) / np.cos(np.radians(eps))))
        v = np.array([-np.sin(np.radians(tt)) * np.cos(np.radians(eps)),
                      np.cos(np.radians(tt)) * np.cos(np.radians(eps)), np.sin(np.radians(eps))])
        w = (v - K0) / lam
        om, chi, phi = euler_for(g, w, omega=None)
        arm = tt - 3.0
        u0 = rz(-arm) @ v
        return [arm, om, chi, phi, dist * u0[0] / u0[1], dist * u0[2] / u0[1]]
    # Normal beam: the crystal turns about z only, so the vertical component
    # of the scattering vector is g's own; the diffracted beam k0 + lam q
    # has length 1.
    qz = g[2]
    qy = -lam * s * s / 2
    qx = -np.sqrt(g[0] ** 2 + g[1] ** 2 - qy ** 2)
    om = fold(np.degrees(np.arctan2(qy, qx) - np.arctan2(g[1], g[0])))
    q = np.array([qx, qy, qz])
    assert np.linalg.norm(rz(om) @ g - q) < 1e-12
    v = K0 + lam * q
    assert abs(np.linalg.norm(v) - 1) < 1e-12
    nu = np.degrees(np.arcsin(v[2]))
    gamma = np.degrees(np.arctan2(-v[0], v[1]))
    if geometry == 3:
        return [gamma, nu, om]
    # The arm 3 degrees short in gamma and 2 degrees low in nu.
    arm_g, arm_n = gamma - 3.0, nu - 2.0
    u0 = rx(-arm_n) @ rz(-arm_g) @ v
    return [arm_g, arm_n, om, dist * u0[0] / u0[1], dist * u0[2] / u0[1]]


def main():
    geometry, a, lam, dist = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
    for hkl in sys.argv[5:]:
        h = np.array([float(t) for t in hkl.split(",")])
        print(" ".join(f"{x:.6f}" for x in angles(geometry, h / a, lam, dist)))


if __name__ == "__main__":
    main()
