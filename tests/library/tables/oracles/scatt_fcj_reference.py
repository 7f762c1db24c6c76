#!/usr/bin/python3
"""Reference values of the axial-divergence profile: the pseudo-Voigt
function convoluted with the axial-divergence weight function, integrated
in double precision by adaptive quadrature (scipy), and its derivatives
with respect to S and D by central differences of that integral.

usage: scatt_fcj_reference.py eta gamma S D twoth0 twoth...
prints one line per twoth: P dP/dS dP/dD
"""
import math
import sys

from scipy import integrate

R = math.pi / 180.0


def pv(x, eta, g):
    gau = 0.0
    if abs(x) / g <= 6.0:
        b = (2.0 * math.sqrt(math.log(2.0)) * x / g) ** 2
        gau = math.exp(-b) * 2.0 * math.sqrt(math.log(2.0) / math.pi) / g
    lor = (2.0 / math.pi) * g / (4.0 * x * x + g * g)
    return (1.0 - eta) * gau + eta * lor


def profile(eta, g, s, d, t0, thetas):
    c0 = math.cos(t0 * R)
    u = math.sqrt(1.0 + (s - d) ** 2) * c0
    infl = math.acos(u) / R if abs(u) <= 1.0 and abs(c0) < abs(u) else t0
    v = math.sqrt(1.0 + (s + d) ** 2) * c0
    if s == 0 or d == 0 or abs(s - d) < 1e-5:
        infl = t0
    tmin = math.acos(v) / R if abs(v) <= 1 else (0.0 if v > 1 else 180.0)
    sign = 1.0 if tmin < t0 else -1.0  # the tail lies below (1) or above (-1) t0
    span = abs(t0 - tmin)

    def weight(delta, e):
        # e = delta - t0, given exactly: c - c0 without cancellation
        c = math.cos(delta * R)
        diff = -2.0 * math.sin((2.0 * t0 + e) * R / 2.0) * math.sin(e * R / 2.0) * (c + c0)
        h = abs(c0) / math.sqrt(diff) if diff > 0 else 0.0
        if abs(delta - tmin) <= abs(infl - tmin):
            return ((s + d) * h - 1.0) / abs(c)
        return 2.0 * min(s, d) * h / abs(c)

    # delta = t0 - sign*t^2 takes the square-root singularity at t0 away.
    def integral(fn):
        tmax = math.sqrt(span)
        brk = [math.sqrt(abs(t0 - infl))] if 0 < abs(t0 - infl) < span else []
        val, _ = integrate.quad(lambda t: fn(t0 - sign * t * t, -sign * t * t) * 2.0 * t, 0.0, tmax,
                                points=brk or None, limit=400, epsabs=1e-12, epsrel=1e-10)
        return val

    norm = integral(weight)
    out = []
    for th in thetas:
        def f(delta, e):
            return weight(delta, e) * pv(th - delta, eta, g)
        # split at the peak of the pseudo-Voigt for accuracy
        tmax = math.sqrt(span)
        pts = set()
        if 0 < abs(t0 - infl) < span:
            pts.add(math.sqrt(abs(t0 - infl)))
        dpk = sign * (t0 - th)
        if 0 < dpk < span:
            pts.add(math.sqrt(dpk))
        for off in (-6 * g, 6 * g):
            dd = sign * (t0 - th - off)
            if 0 < dd < span:
                pts.add(math.sqrt(dd))
        val, _ = integrate.quad(lambda t: f(t0 - sign * t * t, -sign * t * t) * 2.0 * t, 0.0, tmax,
                                points=sorted(pts) or None, limit=800, epsabs=1e-11, epsrel=1e-10)
        out.append(val / norm)
    return out


def main():
    a = [float(x) for x in sys.argv[1:]]
    eta, g, s, d, t0 = a[:5]
    th = a[5:]
    p = profile(eta, g, s, d, t0, th)
    h = 1e-6
    ps = [(x - y) / (2 * h) for x, y in zip(profile(eta, g, s + h, d, t0, th), profile(eta, g, s - h, d, t0, th))]
    pd = [(x - y) / (2 * h) for x, y in zip(profile(eta, g, s, d + h, t0, th), profile(eta, g, s, d - h, t0, th))]
    for x, y, z in zip(p, ps, pd):
        print("%.12g %.12g %.12g" % (x, y, z))


if __name__ == "__main__":
    main()
