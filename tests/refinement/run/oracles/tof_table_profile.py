#!/usr/bin/python3
"""Checks the calculated time-of-flight pattern of a one-phase cubic F
lattice (profile 9) against the profile evaluated here from its papers, at
the instrumental values of a resolution table interpolated in d.

    tof_table_profile.py FILE.prf PARAMETERS.json

PARAMETERS: a (the cubic cell), zero, dtt1, dtt2, the phase's sig2 sig1
sig0 z1 gam2 gam1 gam0 alpha0 alpha1 beta0 beta1, and table, the rows
[d, sigma^2, gamma, alpha, beta, shift] in increasing d.

For every reflection of the F lattice (h k l all even or all odd), with
f(d) the table's column interpolated linearly between its rows (the first
or last row's value outside them):
 - position  T = zero + dtt1 d + dtt2 d^2 + shift(d);
 - Gaussian variance  s2 = sig0 + sig1 d^2 + (sig2 + z1) d^4 + sigma^2(d);
 - Lorentzian FWHM    g = gam0 + gam1 d + gam2 d^2 + gamma(d);
 - rise  a = alpha0 + alpha1 / d + alpha(d), decay  b = beta0 + beta1 / d^4 + beta(d).
The shape is the pair of back-to-back exponentials convoluted with a
pseudo-Voigt (R. B. Von Dreele, J. D. Jorgensen and C. G. Windsor, J. Appl.
Cryst. 15 (1982) 581; the pseudo-Voigt's common FWHM H and its Lorentzian
fraction from the Gaussian FWHM sqrt(8 ln 2 s2) and g by P. Thompson, D. E.
Cox and J. B. Hastings, J. Appl. Cryst. 20 (1987) 79, the Gaussian part
taken with the variance H^2 / (8 ln 2)):
  Omega = (1 - eta) N [exp(u) erfc(y) + exp(v) erfc(z)]
          - eta (2 N / pi) Im[exp(p) E1(p) + exp(q) E1(q)],
  N = a b / (2 (a + b)), u = a (a s + 2 D) / 2, v = b (b s - 2 D) / 2,
  y = (a s + D) / sqrt(2 s), z = (b s - D) / sqrt(2 s),
  p = a D + i a H / 2, q = -b D + i b H / 2,  D = t - T,  s = H^2 / (8 ln 2).

The intensities are not checked: each reflection's area (reflections of one
d together) is fitted by linear least squares to Ycal - Backg of the file.
Prints "max_residual <r>", the largest |Ycal - Backg - model| over the
largest Ycal - Backg, and "reflections <n>".
"""
import json
import sys

import numpy as np
from scipy import special

prf, parameters = sys.argv[1], json.load(open(sys.argv[2]))

lines = open(prf).read().split("\n")
head = next(i for i, l in enumerate(lines) if l.startswith(" T.O.F."))
points = []
for line in lines[head + 1:]:
    f = line.split("\t")
    if len(f) < 5 or not f[1].strip():
        break
    points.append((float(f[0]), float(f[2]), float(f[4])))
t, ycal, backg = np.array(points).T
net = ycal - backg

table = np.array(parameters["table"], dtype=float)


def column(k, d):
    return np.interp(d, table[:, 0], table[:, k])


def exp_e1(z):
    """exp(z) E1(z) for complex z: the function itself near the origin, its
    asymptotic series far from it (where exp(z) alone would overflow)."""
    z = np.asarray(z, dtype=complex)
    out = np.empty_like(z)
    near = np.abs(z) < 40.0
    out[near] = np.exp(z[near]) * special.exp1(z[near])
    zf = z[~near]
    term = np.ones_like(zf)
    total = np.ones_like(zf)
    for n in range(1, 25):
        term = -term * n / zf
        total += term
    out[~near] = total / zf
    return out


def omega(delta, a, b, s2g, g):
    hg = np.sqrt(8.0 * np.log(2.0) * s2g)
    hl = g
    h = (hg**5 + 2.69269 * hg**4 * hl + 2.42843 * hg**3 * hl**2 + 4.47163 * hg**2 * hl**3 + 0.07842 * hg * hl**4
         + hl**5) ** 0.2
    r = hl / h
    eta = 1.36603 * r - 0.47719 * r**2 + 0.11116 * r**3
    s = h * h / (8.0 * np.log(2.0))
    n = a * b / (2.0 * (a + b))
    root = np.sqrt(2.0 * s)
    y = (a * s + delta) / root
    z = (b * s - delta) / root

    def scaled(expo, arg):
        # exp(expo) erfc(arg), with expo - arg^2 = -delta^2 / (2 s)
        return np.where(arg >= 0.0, np.exp(-delta * delta / (2.0 * s)) * special.erfcx(np.maximum(arg, 0.0)),
                        np.exp(np.minimum(expo, 700.0)) * special.erfc(arg))

    gauss = n * (scaled(0.5 * a * (a * s + 2.0 * delta), y) + scaled(0.5 * b * (b * s - 2.0 * delta), z))
    p = a * delta + 1j * a * h / 2.0
    q = -b * delta + 1j * b * h / 2.0
    lorentz = -(2.0 * n / np.pi) * np.imag(exp_e1(p) + exp_e1(q))
    return (1.0 - eta) * gauss + eta * lorentz


P = parameters
a = P["a"]
ds = set()
for h in range(0, 40):
    for k in range(0, h + 1):
        for l in range(0, k + 1):
            if h == 0:
                continue
            if len({h % 2, k % 2, l % 2}) != 1:
                continue
            ds.add(round(a / np.sqrt(h * h + k * k + l * l), 9))
columns = []
for d in sorted(ds):
    pos = P["zero"] + P["dtt1"] * d + P["dtt2"] * d * d + column(5, d)
    if pos < t[0] - 2000.0 or pos > t[-1] + 2000.0:
        continue
    s2g = P["sig0"] + P["sig1"] * d**2 + (P["sig2"] + P["z1"]) * d**4 + column(1, d)
    g = P["gam0"] + P["gam1"] * d + P["gam2"] * d * d + column(2, d)
    al = P["alpha0"] + P["alpha1"] / d + column(3, d)
    be = P["beta0"] + P["beta1"] / d**4 + column(4, d)
    columns.append(omega(t - pos, al, be, s2g, g))
m = np.array(columns).T
areas, *_ = np.linalg.lstsq(m, net, rcond=None)
residual = net - m @ areas
print("max_residual %.3e" % (np.abs(residual).max() / net.max()))
print("reflections %d" % len(columns))
