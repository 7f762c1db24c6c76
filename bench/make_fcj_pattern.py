#!/usr/bin/python3
"""Computes the constant-wavelength powder pattern of a control file whose
phase has the Thompson-Cox-Hastings pseudo-Voigt with the axial-divergence
asymmetry (Npr 7), independently of the refinement program, and writes it as
a free-format data file (title, "Thmin Step Thmax", counts).

    make_fcj_pattern.py MODEL.pcr OUT.dat [--seed N]

The reflections (positions with the zero shift, multiplicities, |F|^2,
Lorentz and polarisation factors), the background and the model reader are
those of the recovery generator tests/refinement/recovery/make_pattern.py,
used as it is; this script adds the peak shape of Npr 7 and reads, besides,
X and Y (after U V W), S_L and D_L (after Asy1 .. Asy4) and AsyLim.

Peak shape, from the papers:
 - Thompson, Cox and Hastings (1987): H_G^2 = U tan^2 T + V tan T + W,
   H_L = X tan T + Y / cos T; H^5 = H_G^5 + 2.69269 H_G^4 H_L
   + 2.42843 H_G^3 H_L^2 + 4.47163 H_G^2 H_L^3 + 0.07842 H_G H_L^4 + H_L^5;
   eta = 1.36603 q - 0.47719 q^2 + 0.11116 q^3, q = H_L / H;
   pV = eta L(x) + (1 - eta) G(x), both of area one and FWHM H;
 - Finger, Cox and Jephcoat (1994), for a peak at 2T0 <= AsyLim, with
   S = S_L and D = D_L (sample and detector half-heights over the
   diffractometer radius): the observed profile is the pseudo-Voigt
   averaged over the cone angles d between 2T0 and 2P_min with the weight
   W(d) = (S + D - h) / (h |cos d|) from 2P_min to 2P_infl and
   2 min(S, D) / (h |cos d|) from 2P_infl to 2T0, where
   h(d) = sqrt(cos^2 d / cos^2 2T0 - 1), cos 2P_min = cos 2T0 sqrt(1 + (S + D)^2)
   and cos 2P_infl = cos 2T0 sqrt(1 + (S - D)^2); divided by the integral of
   W.  Above 90 degrees the cone angles lie above 2T0.  The integrals are
   taken with d = 2T0 - (2T0 - 2P_min) t^2 (which removes the 1/h
   singularity at 2T0) by Gauss-Legendre rules of 400 points on each of the
   two pieces of t;
 - the profile is cut off beyond Wdt * H from the peak.
With --seed the counts get Poisson noise from that seed; without it the
exact values are written with six decimals.
"""
import argparse
import math
import pathlib
import sys

import numpy as np

sys.dont_write_bytecode = True  # the recovery generator's folder stays as it is
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "refinement" / "recovery"))
import make_pattern  # noqa: E402

RULE = np.polynomial.legendre.leggauss(400)


def read_shape(path, m):
    lines = open(path).read().splitlines()
    if m["npr"] != 7:
        sys.exit(f"profile function Npr {m['npr']}: only Npr 7 is supported")
    m["xy"] = make_pattern.next_numbers(lines, "!       U", 5)[3:5]
    m["asym"] = make_pattern.next_numbers(lines, "!  Pref1", 8)
    if any(abs(a) > 0 for a in m["asym"][2:6]):
        sys.exit("Asy1 .. Asy4 must be 0")
    m["sd"] = m["asym"][6:8]
    m["asylim"] = make_pattern.next_numbers(lines, "! Lambda1", 8)[7]


def tch(tn, m):
    u, v, w = m["uvw"]
    x, y = m["xy"]
    hg = math.sqrt(u * tn * tn + v * tn + w)
    hl = x * tn + y * math.sqrt(1 + tn * tn)
    h = (hg ** 5 + 2.69269 * hg ** 4 * hl + 2.42843 * hg ** 3 * hl ** 2 + 4.47163 * hg ** 2 * hl ** 3
         + 0.07842 * hg * hl ** 4 + hl ** 5) ** 0.2
    q = hl / h
    return h, 1.36603 * q - 0.47719 * q * q + 0.11116 * q ** 3


def pseudo_voigt(x, h, eta):
    z2 = (x / h) ** 2
    return ((1 - eta) * 0.93943727 * np.exp(-2.7725887 * z2) + eta * 0.63661975 / (1 + 4 * z2)) / h


def cone_samples(pos, s, d):
    """Cone angles (degrees) and their normalised weights for a peak at pos."""
    c0 = math.cos(math.radians(pos))
    lowest = math.degrees(math.acos(max(-1.0, min(1.0, c0 * math.sqrt(1 + (s + d) ** 2)))))
    span = pos - lowest
    if abs(span) < 1e-9:
        return np.array([pos]), np.array([1.0])
    # S = D: no inner piece (acos of cos 2T0 would leave a rounding residue
    # whose piece of t carries the 1/h weight at the very edge).
    if abs(s - d) <= 1e-12 * (s + d):
        t_infl = 0.0
    else:
        infl = math.degrees(math.acos(max(-1.0, min(1.0, c0 * math.sqrt(1 + (s - d) ** 2)))))
        t_infl = math.sqrt(max(0.0, (pos - infl) / span))
    nodes, weights = [], []
    for a, b in ((0.0, t_infl), (t_infl, 1.0)):
        if b - a <= 0:
            continue
        t = 0.5 * (b - a) * RULE[0] + 0.5 * (a + b)
        dt = 0.5 * (b - a) * RULE[1]
        ang = pos - span * t * t
        c = np.cos(np.radians(ang))
        # h^2 = (c - c0)(c + c0) / c0^2, with c - c0 formed without cancellation.
        c_minus_c0 = -2.0 * np.sin(np.radians(ang + pos) / 2) * np.sin(np.radians(ang - pos) / 2)
        h = np.sqrt(np.maximum(c_minus_c0 * (c + c0) / (c0 * c0), 1e-300))
        wt = np.where(t >= t_infl, s + d - h, 2 * min(s, d)) / (h * np.abs(c))
        nodes.append(ang)
        weights.append(np.maximum(wt, 0.0) * 2 * abs(span) * t * dt)
    nodes, weights = np.concatenate(nodes), np.concatenate(weights)
    return nodes, weights / weights.sum()


def pattern(m):
    t0, step, t1 = m["range"]
    x = t0 + step * np.arange(int(round((t1 - t0) / step)) + 1)
    t = x / m["bkpos"] - 1
    y = sum(b * t ** j for j, b in enumerate(m["bg"]))
    s, d = m["sd"]
    bragg = np.zeros_like(x)
    for pos, tn, inten in make_pattern.reflections(m):
        h, eta = tch(tn, m)
        near = np.abs(x - pos) <= m["wdt"] * h
        if not near.any():
            continue
        xs = x[near]
        if pos <= m["asylim"] and s > 0 and d > 0:
            nodes, weights = cone_samples(pos, s, d)
            shape = pseudo_voigt(xs[:, None] - nodes[None, :], h, eta) @ weights
        else:
            shape = pseudo_voigt(xs - pos, h, eta)
        bragg[near] += m["scale"] * inten * shape
    return x, y + bragg


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("model")
    ap.add_argument("out")
    ap.add_argument("--seed", type=int)
    a = ap.parse_args()
    m = make_pattern.read_model(a.model)
    read_shape(a.model, m)
    x, y = pattern(m)
    if a.seed is None:
        rows = [" ".join(f"{v:.6f}" for v in y[i:i + 5]) for i in range(0, len(y), 5)]
    else:
        counts = np.random.default_rng(a.seed).poisson(y)
        rows = ["".join(f"{c:9d}" for c in counts[i:i + 10]) for i in range(0, len(counts), 10)]
    with open(a.out, "w") as f:
        f.write("Pattern computed by make_fcj_pattern.py\n")
        f.write(f"  {m['range'][0]:.4f}  {m['range'][1]:.4f}  {m['range'][2]:.4f}\n")
        f.write("\n".join(rows) + "\n")
    print(f"points {len(x)} max {y.max():.6g}")


if __name__ == "__main__":
    main()
