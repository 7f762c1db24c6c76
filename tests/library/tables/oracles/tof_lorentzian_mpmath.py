#!/usr/bin/python3
"""The Lorentzian part of the Jorgensen-Von Dreele time-of-flight shape from
its paper's closed form, by mpmath at 30 digits: for each 'dt alpha beta h'
of the arguments,
    Omega_L = -(2/pi) N Im[exp(p) E1(p) + exp(q) E1(q)],
    N = alpha beta / (2 (alpha + beta)), p = alpha (dt + i h/2),
    q = beta (-dt + i h/2),
and its partial derivatives by alpha, beta, dt and h (numerical, mpmath).
Prints 'value d_alpha d_beta d_dt d_h' per line."""
import sys

import mpmath

mpmath.mp.dps = 30


def omega(dt, a, b, h):
    n = a * b / (2 * (a + b))
    p = mpmath.mpc(a * dt, a * h / 2)
    q = mpmath.mpc(-b * dt, b * h / 2)
    f = mpmath.exp(p) * mpmath.e1(p) + mpmath.exp(q) * mpmath.e1(q)
    return -2 / mpmath.pi * n * f.imag


v = [mpmath.mpf(x) for x in sys.argv[1:]]
for dt, a, b, h in zip(v[0::4], v[1::4], v[2::4], v[3::4]):
    out = [omega(dt, a, b, h)]
    out.append(mpmath.diff(lambda t: omega(dt, t, b, h), a))
    out.append(mpmath.diff(lambda t: omega(dt, a, t, h), b))
    out.append(mpmath.diff(lambda t: omega(t, a, b, h), dt))
    out.append(mpmath.diff(lambda t: omega(dt, a, b, t), h))
    print(" ".join(mpmath.nstr(x, 17) for x in out))
