#!/usr/bin/python3
"""Reference values of the time-of-flight shapes in 60-digit arithmetic:
each exponential decay exp(-x t) (t >= 0) convoluted in closed form with a
Gaussian, x/2 exp(u) erfc(y), and with a Lorentzian, -(1/pi) x Im(exp(p) E1(p)).

stdin, one case a line:
  jorgensen  lor deriv dt alpha beta sigma2
  jvd        lor deriv dt alpha beta H eta
  ikeda      lor deriv dt d alpha beta H eta kappa s
prints the value, then with deriv 1 the derivatives with respect to every
parameter after deriv in the order of the line (central differences of
relative step 1e-15).

The Ikeda-Carpenter pulse: (1 - R) times the second difference in the rate
of exp(-x t) at alpha with step 0.05 alpha, plus R times the same difference
of the fast decay convoluted with the slow one, beta (exp(-beta t) -
exp(-x t))/(x - beta); normalised to unit area. Where beta meets one of the
fast rates the convolution has a removable pole: beta is moved off it by
1e-20 of itself, far below the printed digits (and leaving 40 digits to the
differences of the derivatives). The derivatives of the Ikeda-Carpenter
shape with respect to d and s, which no caller refines, are printed as 0.
"""
import sys

import mpmath as mp

mp.mp.dps = 60
LN2 = mp.log(2)


def gauss_term(x, dt, s2):
    # (x/2) exp(u) erfc(y), normalised decay x exp(-x t) convoluted with the
    # unit Gaussian of variance s2
    u = x / 2 * (x * s2 - 2 * dt)
    y = (x * s2 - dt) / mp.sqrt(2 * s2)
    return x / 2 * mp.exp(u) * mp.erfc(y)


def lorentz_term(x, dt, h):
    # x exp(-x t) convoluted with the unit Lorentzian of full width h
    p = x * mp.mpc(-dt, h / 2)
    return -x / mp.pi * mp.im(mp.exp(p) * mp.e1(p))


def decay(x, dt, s2, h, eta, lor):
    # the normalised decay of rate x under the pseudo-Voigt (or Gaussian)
    g = gauss_term(x, dt, s2)
    if not lor:
        return g
    return (1 - eta) * g + eta * lorentz_term(x, dt, h)


def jorgensen(lor, dt, a, b, s2):
    # back-to-back exponentials: rising edge of rate a, decay of rate b
    n = a * b / (a + b)
    return n * (gauss_term(a, -dt, s2) / a + gauss_term(b, dt, s2) / b)


def jvd(lor, dt, a, b, h, eta):
    s2 = h * h / (8 * LN2)
    n = a * b / (a + b)
    rise = decay(a, -dt, s2, h, eta, lor) / a
    fall = decay(b, dt, s2, h, eta, lor) / b
    return n * (rise + fall)


def ikeda(lor, dt, d, a, b, h, eta, kappa, s):
    lam = d * s
    r = mp.exp(-mp.mpf("81.799") / (kappa * lam * lam))
    s2 = h * h / (8 * LN2)
    step = a / 20
    rates = [a - step, a, a + step]
    weights = [1, -2, 1]
    for x in rates:
        if abs(b - x) < mp.mpf("1e-40") * x:
            b = b * (1 + mp.mpf("1e-20"))
    # the terms as areas: exp(-x t) has area 1/x
    e = {x: decay(x, dt, s2, h, eta, lor) / x for x in rates + [b]}
    fast = sum(w * e[x] for w, x in zip(weights, rates))
    slow = sum(w * b * (e[b] - e[x]) / (x - b) for w, x in zip(weights, rates))
    area = sum(w / x for w, x in zip(weights, rates))  # of the fast part
    # the slow part has the same area as the fast one (convolution with a
    # unit-area decay)
    return ((1 - r) * fast + r * slow) / area


SHAPES = {"jorgensen": jorgensen, "jvd": jvd, "ikeda": ikeda}

for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    shape = SHAPES[f[0]]
    lor = f[1] == "1"
    deriv = f[2] == "1"
    p = [mp.mpf(v) for v in f[3:]]
    out = [shape(lor, *p)]
    if deriv:
        for i in range(len(p)):
            if f[0] == "ikeda" and i in (1, 7):
                out.append(mp.mpf(0))
                continue
            hstep = mp.mpf("1e-15") * max(abs(p[i]), 1)
            up = list(p)
            dn = list(p)
            up[i] += hstep
            dn[i] -= hstep
            out.append((shape(lor, *up) - shape(lor, *dn)) / (2 * hstep))
    print(" ".join(mp.nstr(v, 17, min_fixed=1, max_fixed=0) for v in out))
