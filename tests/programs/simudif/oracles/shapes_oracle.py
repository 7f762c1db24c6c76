#!/usr/bin/python3
"""Reference peak shapes from scipy and numpy, for the peak-shape module.

Prints lines
  g H x value        scipy.stats.norm.pdf, sigma = H / (2 sqrt(2 ln 2))
  l H x value        scipy.stats.cauchy.pdf, half width H / 2
  tch HG HL H eta    the Thompson-Cox-Hastings width and mixing, from the
                     polynomials of the paper (J. Appl. Cryst. 20 (1987) 79)
  v HG HL x value    scipy.special.voigt_profile of the Gaussian and
                     Lorentzian of those widths
  i name value       the integral over x of a shape written from its
                     formula, by scipy.integrate.quad (shapes of the
                     module that scipy does not have)
"""
import math

import numpy as np
from scipy import integrate, special, stats

S = 2.0 * math.sqrt(2.0 * math.log(2.0))
xs = [-3.0, -1.1, -0.4, -0.05, 0.0, 0.03, 0.2, 0.75, 2.5]
for h in (0.1, 0.37, 1.9):
    for x in xs:
        x = x * h
        print("g %.9g %.9g %.12g" % (h, x, stats.norm.pdf(x, scale=h / S)))
        print("l %.9g %.9g %.12g" % (h, x, stats.cauchy.pdf(x, scale=h / 2)))


def tch(hg, hl):
    c = np.array([1.0, 2.69269, 2.42843, 4.47163, 0.07842, 1.0])
    k = np.arange(6)
    h = np.sum(c * hg ** (5 - k) * hl ** k) ** 0.2
    q = hl / h
    eta = np.polyval([0.11116, -0.47719, 1.36603, 0.0], q)
    return h, max(eta, 1e-6)


for hg, hl in ((0.3, 0.0), (0.3, 0.05), (0.2, 0.2), (0.05, 0.4), (1.0, 0.3)):
    h, eta = tch(hg, hl)
    print("tch %.9g %.9g %.12g %.12g" % (hg, hl, h, eta))
    if hl > 0:
        for x in xs:
            x = x * h
            print("v %.9g %.9g %.9g %.12g" % (hg, hl, x, special.voigt_profile(x, hg / S, hl / 2)))


def ikeda(x, a, b, r):
    d = a - b
    return 0.5 * a ** 3 * ((1 - r) * x * x * math.exp(-a * x)
                           + 2 * r * b / d ** 3 * (math.exp(-b * x) - math.exp(-a * x) * (1 + d * x + d * d * x * x / 2)))


def split_pv(x, h1, h2, e1, e2):
    n = 0.25 * (h1 * (1.0126586 * e1 + 2.128934) + h2 * (1.0126586 * e2 + 2.128934))
    h, e = (h1, e1) if x < 0 else (h2, e2)
    return ((1 - e) * math.exp(-4 * math.log(2) * x * x / h / h) + e / (1 + 4 * x * x / h / h)) / n


inf = np.inf
print("i ikeda %.12g" % integrate.quad(ikeda, 0, inf, args=(2.0, 0.5, 0.3), limit=200)[0])
print("i split %.12g" % (integrate.quad(split_pv, -inf, 0, args=(0.3, 0.5, 0.2, 0.6), limit=200)[0]
                         + integrate.quad(split_pv, 0, inf, args=(0.3, 0.5, 0.2, 0.6), limit=200)[0]))
