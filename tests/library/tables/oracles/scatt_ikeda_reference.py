#!/usr/bin/python3
"""Reference values of the Ikeda-Carpenter shape convoluted with a
pseudo-Voigt function: the four decays convoluted in closed form, with
exp(u)*erfc(y) taken as exp(-dt^2/(2 sigma^2))*erfcx(y) and exp(z)*E1(z) from scipy.

usage: scatt_ikeda_reference.py [-d] lorentz(0|1) d alpha beta H eta kappa s dt...
prints Omega per dt; with -d, the derivatives with respect to dt, alpha,
beta, H, eta and kappa by central differences (relative step 1e-6).
"""
import math
import sys

import numpy
from scipy import special


def omega(lor, d, a, b, h, eta, kappa, s, dt):
    lam = d * s
    s2 = h * h / (8.0 * math.log(2.0))
    l = math.sqrt(2.0 * s2)
    r = math.exp(-81.799 / (kappa * lam * lam))
    xs = [0.95 * a, 1.05 * a, a, b]
    cm = 1 - r * xs[0] / (xs[0] - b)
    cp = 1 - r * xs[1] / (xs[1] - b)
    ca = -2 * (1 - r * a / (a - b))
    cb = 2 * 0.0025 * r * a * a * b / ((xs[0] - b) * (a - b) * (xs[1] - b))
    cs = [cm, cp, ca, cb]
    g = 0.0
    lo = 0.0
    for x, c in zip(xs, cs):
        u = (x / 2) * (x * s2 - 2 * dt)
        y = (x * s2 - dt) / l
        if y > 0:
            # u - y^2 = -dt^2/(2 s2) exactly; written so it does not lose
            # digits to the cancellation of two large terms
            g += c * math.exp(-dt * dt / (2.0 * s2)) * special.erfcx(y)
        else:
            g += c * math.exp(u) * special.erfc(y)
        if lor:
            z = complex(-x * dt, x * h / 2)
            f = numpy.exp(z) * special.exp1(z)
            lo += c * (-2 / math.pi) * f.imag
    n = 0.249375 * a / 0.05 / 0.05
    return n * ((1 - eta) * g + eta * lo) if lor else n * g


def derivatives(lor, p, dt):
    # parameter order of omega: d alpha beta H eta kappa s, then dt
    full = p + [dt]
    out = []
    for i in (7, 1, 2, 3, 4, 5):
        h = 1e-6 * max(abs(full[i]), 1.0 if i in (4, 7) else 0.0)
        up = list(full)
        dn = list(full)
        up[i] += h
        dn[i] -= h
        out.append((omega(lor, *up) - omega(lor, *dn)) / (2 * h))
    return out


a = sys.argv[1:]
deriv = a[0] == "-d"
if deriv:
    a = a[1:]
lor = a[0] == "1"
p = [float(x) for x in a[1:8]]
for dt in a[8:]:
    if deriv:
        print(" ".join("%.17g" % v for v in derivatives(lor, p, float(dt))))
    else:
        print("%.17g" % omega(lor, *p, float(dt)))
