"""Transmission of an absorbing cylinder for a beam scattered in the plane
normal to its axis, by scipy's adaptive quadrature over the cross-section.

Each line of standard input is "muR two_theta" (two_theta in degrees); each
answer is "transmission <value>": the mean over the disc of radius 1 of
exp(-muR (l_in + l_out)), l_in the path of the incident beam to the point
and l_out that of the scattered beam from it to the surface.
"""
import sys

import numpy as np
from scipy import integrate


def transmission(mu_r, two_theta):
    t = np.radians(two_theta)
    ox, oy = np.cos(t), np.sin(t)

    def integrand(phi, r):
        x, y = r * np.cos(phi), r * np.sin(phi)
        l_in = x + np.sqrt(max(0.0, 1.0 - y * y))  # the beam travels along +x
        b = x * ox + y * oy
        l_out = -b + np.sqrt(max(0.0, b * b + 1.0 - r * r))
        return r * np.exp(-mu_r * (l_in + l_out))

    v = integrate.dblquad(integrand, 0.0, 1.0, 0.0, 2.0 * np.pi, epsabs=1e-12, epsrel=1e-10)[0]
    return v / np.pi


for line in sys.stdin:
    w = line.split()
    if not w:
        continue
    print("transmission %.12e" % transmission(float(w[0]), float(w[1])))
