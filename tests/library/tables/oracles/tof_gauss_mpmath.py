#!/usr/bin/python3
"""The Gaussian part of the Jorgensen time-of-flight shape from its paper's
closed form, by mpmath at 40 digits: for each 'dt alpha beta sigma2' of the
arguments,
    Omega = N [exp(u) erfc(y) + exp(v) erfc(z)],
    N = alpha beta / (2 (alpha + beta)),
    u = alpha/2 (alpha sigma2 + 2 dt), v = beta/2 (beta sigma2 - 2 dt),
    y = (alpha sigma2 + dt)/sqrt(2 sigma2), z = (beta sigma2 - dt)/sqrt(2 sigma2),
and its partial derivatives by alpha, beta, dt and sigma2 (numerical,
mpmath). Prints 'value d_alpha d_beta d_dt d_sigma2' per line."""
import sys

import mpmath

mpmath.mp.dps = 40


def omega(dt, a, b, s2):
    n = a * b / (2 * (a + b))
    l = mpmath.sqrt(2 * s2)
    u = a / 2 * (a * s2 + 2 * dt)
    v = b / 2 * (b * s2 - 2 * dt)
    y = (a * s2 + dt) / l
    z = (b * s2 - dt) / l
    return n * (mpmath.exp(u) * mpmath.erfc(y) + mpmath.exp(v) * mpmath.erfc(z))


v = [mpmath.mpf(x) for x in sys.argv[1:]]
for dt, a, b, s2 in zip(v[0::4], v[1::4], v[2::4], v[3::4]):
    out = [omega(dt, a, b, s2)]
    out.append(mpmath.diff(lambda t: omega(dt, t, b, s2), a))
    out.append(mpmath.diff(lambda t: omega(dt, a, t, s2), b))
    out.append(mpmath.diff(lambda t: omega(t, a, b, s2), dt))
    out.append(mpmath.diff(lambda t: omega(dt, a, b, t), s2))
    print(" ".join(mpmath.nstr(x, 17) for x in out))
