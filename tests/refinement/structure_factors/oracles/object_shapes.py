"""Form factors of uniform objects by numerical quadrature of their
Fourier transforms (scipy), for the object form-factor tests.

Each line of standard input is one case; each answer is "value <number>".
  sphere R Q type            normalised transform of a sphere of radius R,
                             density 1 (type 1) or (1 - r/R)^2 (type 2)
  shell R Q                  normalised transform of a thin shell
  spheroid a b c h k l phi theta R e D
                             transform of an ellipsoid of revolution with
                             equatorial radius R and polar radius e R whose
                             axis points along (phi, theta), density D,
                             orthorhombic cell a b c, reflection h k l
  cylinder a b c h k l phi theta R H D
                             half the transform of a cylinder of radius R
                             and half-height H along (phi, theta)
  box a b c h k l phi theta chi X Y Z D
                             transform of a box of half-edges X, Y, Z along
                             the axes of the frame turned by the Euler
                             angles (z, then y, then z again)
"""
import sys

import numpy as np
from scipy import integrate, special


def scattering_vector(a, b, c, h, k, l):
    return np.array([h / a, k / b, l / c]) * 2.0 * np.pi


def axis(phi, theta):
    return np.array([np.cos(phi) * np.sin(theta), np.sin(phi) * np.sin(theta), np.cos(theta)])


def split(q, n):
    qpar = float(np.dot(q, n))
    qperp = float(np.linalg.norm(q - qpar * n))
    return qpar, qperp


def sphere(R, Q, kind):
    rho = (lambda r: 1.0) if kind == 1 else (lambda r: (1.0 - r / R) ** 2)
    num = integrate.quad(lambda r: rho(r) * np.sinc(Q * r / np.pi) * r * r, 0.0, R, epsabs=1e-14, epsrel=1e-12)[0]
    den = integrate.quad(lambda r: rho(r) * r * r, 0.0, R)[0]
    return num / den


def body_of_revolution(qpar, qperp, zmax, radius_at):
    # integral over the body of cos(q . r) in cylindrical coordinates
    def inner(z):
        rmax = radius_at(z)
        return integrate.quad(lambda r: 2.0 * np.pi * r * special.j0(qperp * r), 0.0, rmax, epsabs=1e-13,
                              epsrel=1e-11)[0] * np.cos(qpar * z)
    return integrate.quad(inner, -zmax, zmax, epsabs=1e-12, epsrel=1e-10, limit=200)[0]


def passive(axis_index, t):
    c, s = np.cos(t), np.sin(t)
    if axis_index == 3:
        return np.array([[c, s, 0.0], [-s, c, 0.0], [0.0, 0.0, 1.0]])
    return np.array([[c, 0.0, -s], [0.0, 1.0, 0.0], [s, 0.0, c]])


def main():
    for line in sys.stdin:
        w = line.split()
        if not w:
            continue
        kind, x = w[0], [float(t) for t in w[1:]]
        if kind == "sphere":
            v = sphere(x[0], x[1], int(x[2]))
        elif kind == "shell":
            v = float(np.sinc(x[0] * x[1] / np.pi))
        elif kind == "spheroid":
            q = scattering_vector(*x[0:6])
            qpar, qperp = split(q, axis(x[6], x[7]))
            R, e, D = x[8], x[9], x[10]
            v = D * body_of_revolution(qpar, qperp, e * R, lambda z: R * np.sqrt(max(0.0, 1.0 - (z / (e * R)) ** 2)))
        elif kind == "cylinder":
            q = scattering_vector(*x[0:6])
            qpar, qperp = split(q, axis(x[6], x[7]))
            R, H, D = x[8], x[9], x[10]
            v = 0.5 * D * body_of_revolution(qpar, qperp, H, lambda z: R)
        elif kind == "box":
            q = scattering_vector(*x[0:6])
            m = passive(3, x[8]) @ passive(2, x[7]) @ passive(3, x[6])
            w_ = m @ q
            v = x[12]
            for j, L in enumerate(x[9:12]):
                v *= integrate.quad(lambda s: np.cos(w_[j] * s), -L, L, epsabs=1e-14)[0]
        else:
            raise SystemExit("unknown case " + kind)
        print("value %.15e" % v)


if __name__ == "__main__":
    main()
