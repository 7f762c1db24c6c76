#!/usr/bin/python3
"""Reference of the axial-divergence profile, from the model's equations
(J. Appl. Cryst. 27 (1994) 892):

    h(2phi)   = sqrt(cos^2 2phi / cos^2 2theta0 - 1)
    W(h)      = max(0, min(2S, 2H, S + H - h))
    P(2theta) = int W / (h |cos 2phi|) pV(2theta - 2phi) d2phi
                / int W / (h |cos 2phi|) d2phi

over 2phi from 2theta0 to 2phi_min = acos(cos 2theta0 sqrt(1 + (S + H)^2))
(to 0 or 180 degrees where that argument leaves [-1, 1]); pV is the
normalised pseudo-Voigt function of FWHM gamma (Gaussian cut off at 6 gamma).

The integral is taken over h instead of 2phi: with
cos 2phi = cos 2theta0 sqrt(1 + h^2) the weight becomes
W(h) / ((1 + h^2) |sin 2phi|) dh, smooth up to h = 0, and it is summed by
composite Gauss-Legendre rules in double precision, with a panel edge at the
kink h = |H - S| and panels short against gamma on the 2phi scale. The S
and H derivatives are central differences of that integral.

Reads lines from standard input:  mode eta gamma S H twoth0 twoth...
(mode P: prints the profile at each twoth on one line; mode D: prints, for
each twoth, P dP/dS dP/dH, all on one line).
"""
import math
import sys

import numpy as np

DEG = math.pi / 180.0
NODES, WEIGHTS = np.polynomial.legendre.leggauss(10)


def pseudo_voigt(x, eta, gamma):
    ln2 = math.log(2.0)
    gau = np.where(np.abs(x) <= 6.0 * gamma,
                   2.0 * math.sqrt(ln2 / math.pi) / gamma * np.exp(-4.0 * ln2 * (x / gamma) ** 2), 0.0)
    lor = (2.0 / math.pi) * gamma / (4.0 * x * x + gamma * gamma)
    return (1.0 - eta) * gau + eta * lor


def angle_of_height(h, c0):
    """2phi (degrees) of height h; nan where the geometry has no angle."""
    arg = c0 * np.sqrt(1.0 + h * h)
    return np.arccos(arg) / DEG


def pieces(s, hd, c0):
    """Heights bounding the two pieces of the tail: 0, the kink, the top."""
    top = h_top(s, hd, c0)
    return [0.0, min(abs(hd - s), top), top]


def panel_counts(eta, gamma, s, hd, twoth0):
    c0 = math.cos(twoth0 * DEG)
    edges = pieces(s, hd, c0)
    counts = []
    for a, b in zip(edges[:-1], edges[1:]):
        extent = abs(angle_of_height(np.array(b), c0) - angle_of_height(np.array(a), c0))
        counts.append(int(math.ceil(8.0 * extent / gamma)) + 40)
    return counts


def h_top(s, hd, c0):
    """Largest height of the tail: S + H, or where 2phi reaches 0 or 180."""
    if c0 == 0.0:
        return 0.0
    limit = math.sqrt(1.0 - c0 * c0) / abs(c0)
    return min(s + hd, limit)


def nodes(s, hd, twoth0, counts):
    """Sampling angles (degrees) and weights of the normalised weight function."""
    c0 = math.cos(twoth0 * DEG)
    edges = pieces(s, hd, c0)
    hs, ws = [], []
    for (a, b), n in zip(zip(edges[:-1], edges[1:]), counts):
        cuts = np.linspace(a, b, n + 1)
        mid = 0.5 * (cuts[1:] + cuts[:-1])[:, None]
        half = 0.5 * (cuts[1:] - cuts[:-1])[:, None]
        hs.append((mid + half * NODES[None, :]).ravel())
        ws.append((half * WEIGHTS[None, :]).ravel())
    h = np.concatenate(hs)
    wq = np.concatenate(ws)
    two_phi = angle_of_height(h, c0)
    weight = np.maximum(0.0, np.minimum(np.minimum(2.0 * s, 2.0 * hd), s + hd - h))
    density = weight / ((1.0 + h * h) * np.abs(np.sin(two_phi * DEG)))
    w = wq * density
    return two_phi, w / w.sum()


def profile(eta, gamma, s, hd, twoth0, thetas, counts):
    two_phi, w = nodes(s, hd, twoth0, counts)
    x = np.asarray(thetas)[:, None] - two_phi[None, :]
    return (pseudo_voigt(x, eta, gamma) * w[None, :]).sum(axis=1)


def main():
    out = []
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        mode = f[0]
        eta, gamma, s, hd, twoth0 = (float(v) for v in f[1:6])
        thetas = [float(v) for v in f[6:]]
        counts = panel_counts(eta, gamma, s, hd, twoth0)
        p = profile(eta, gamma, s, hd, twoth0, thetas, counts)
        if mode == "P":
            out.append(" ".join("%.12e" % v for v in p))
            continue
        step = 1e-4 * (s + hd)
        ps = (profile(eta, gamma, s + step, hd, twoth0, thetas, counts) -
              profile(eta, gamma, s - step, hd, twoth0, thetas, counts)) / (2.0 * step)
        ph = (profile(eta, gamma, s, hd + step, twoth0, thetas, counts) -
              profile(eta, gamma, s, hd - step, twoth0, thetas, counts)) / (2.0 * step)
        out.append(" ".join("%.12e %.12e %.12e" % t for t in zip(p, ps, ph)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
