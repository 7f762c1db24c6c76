"""Oracle of the constant-wavelength peak fit: simulated patterns with seeded
Poisson noise and their least-squares fit by scipy, from the textbook
pseudo-Voigt (area-normalised: eta L + (1 - eta) G), Caglioti widths
H = sqrt(U tan^2 + V tan + W) at each peak's Bragg angle, a K-alpha2 line at
2 asin((l2 / l1) sin theta) carrying R / (1 + R) of the intensity, and a
straight background between the two ends. As in the fit, a peak reaches
40 widths on each side of its position (|2 (x - position) / H| < 80).

Case "c" adds the asymmetry of axial divergence (Finger, Cox and Jephcoat,
J. Appl. Cryst. 27 (1994) 892): the symmetric profile averaged over the
cone angles 2phi from 2phi_min to the peak's 2theta with the weight
W(2phi) = L / (2 H S h cos 2phi) times H + S - h below the inflection
2phi_infl, 2 min(H, S) above it, h = L sqrt(cos^2 2phi / cos^2 2theta - 1),
cos 2phi_min = cos 2theta sqrt(((H + S) / L)^2 + 1), cos 2phi_infl = cos
2theta sqrt(((H - S) / L)^2 + 1), S_L = S / L and D_L = H / L; the integral
taken on 2phi = 2theta - (2theta - 2phi_min) t^2, which removes the
weight's 1 / sqrt singularity at 2theta. It is only simulated (the fit's
own deviations judge the recovery).

Usage: cwl_fit_oracle.py CASE   (CASE "a": three peaks, one wavelength;
"b": a Cu K-alpha doublet of two overlapping peaks, ratio refined; "c": one
peak with S_L and D_L, output "n", the points, "truth" and "start" of
W, Eta0, S_L, D_L, the two background values, position and intensity).
Output: "n" then n lines "x y"; "truth" and the free values in the fit's
order (ratio when free, W, Eta0, the two background values, then position
and intensity of each peak); "start" the same; "fit" the fitted values;
"esd" their standard deviations, sqrt(diag((J^T W J)^-1)).
"""
import sys

import numpy as np
from scipy.optimize import least_squares

case = sys.argv[1]
LN2 = np.log(2.0)


def pv(x, pos, h, eta):
    d = x - pos
    g = (2.0 / h) * np.sqrt(LN2 / np.pi) * np.exp(-4.0 * LN2 * d * d / (h * h))
    lor = (2.0 / (np.pi * h)) / (1.0 + 4.0 * d * d / (h * h))
    return np.where(np.abs(2.0 * d / h) < 80.0, eta * lor + (1.0 - eta) * g, 0.0)


def width(t2, u, v, w):
    t = np.tan(np.radians(t2) / 2.0)
    return np.sqrt((u * t + v) * t + w)


def axial(x, pos, h, eta, s_l, d_l, nodes=4000):
    """The symmetric profile at pos averaged over the cone angles."""
    t2 = np.radians(pos)
    c2 = np.cos(t2)
    phi_min = np.arccos(min(1.0, c2 * np.sqrt((s_l + d_l) ** 2 + 1.0)))
    phi_infl = np.arccos(min(1.0, c2 * np.sqrt((s_l - d_l) ** 2 + 1.0)))
    t = (np.arange(nodes) + 0.5) / nodes
    phi = t2 - (t2 - phi_min) * t * t
    dphi = 2.0 * (t2 - phi_min) * t / nodes
    hh = np.sqrt(np.maximum(np.cos(phi) ** 2 / c2 ** 2 - 1.0, 0.0))  # h / L
    wgt = np.where(phi < phi_infl, s_l + d_l - hh, 2.0 * min(s_l, d_l)) / (2.0 * s_l * d_l * hh * np.cos(phi))
    wgt = wgt * dphi
    prof = pv(x[:, None], np.degrees(phi)[None, :], h, eta)
    return (prof * wgt[None, :]).sum(axis=1) / wgt.sum()


if case == "c":
    x = np.arange(13.5, 16.0 + 1e-9, 0.005).astype(np.float32).astype(np.float64)
    u, v = 0.005, -0.003
    truth = [0.004, 0.4, 0.02, 0.01, 200.0, 220.0, 15.0, 2000.0]
    start = [0.0045, 0.3, 0.015, 0.008, 190.0, 230.0, 14.99, 1800.0]
    w, eta0, s_l, d_l, b1, b2, pos, inten = truth
    y0 = b1 + (b2 - b1) * (x - x[0]) / (x[-1] - x[0]) + inten * axial(x, pos, width(pos, u, v, w), eta0, s_l, d_l)
    y = np.random.default_rng(2026).poisson(y0).astype(np.float64)
    print(len(x))
    for a, b in zip(x, y):
        print(f"{a:.6f} {b:.1f}")
    for name, vals in (("truth", truth), ("start", start)):
        print(name, " ".join(f"{q:.9g}" for q in vals))
    sys.exit(0)

if case == "a":
    x = np.arange(20.0, 50.0 + 1e-9, 0.01)
    u, v, lam_ratio, doublet = 0.005, -0.003, 1.0, False
    truth = dict(ratio=0.0, w=0.004, eta0=0.5, b1=1000.0, b2=800.0, peaks=[(25.0, 800.0), (33.0, 1200.0), (42.0, 500.0)])
    start = dict(ratio=0.0, w=0.0055, eta0=0.3, b1=950.0, b2=850.0, peaks=[(25.01, 720.0), (32.99, 1100.0), (42.01, 540.0)])
else:
    x = np.arange(39.0, 41.5 + 1e-9, 0.005)
    u, v, lam_ratio, doublet = 0.005, -0.003, 1.54439 / 1.54060, True
    truth = dict(ratio=0.5, w=0.004, eta0=0.4, b1=500.0, b2=600.0, peaks=[(40.0, 600.0), (40.15, 400.0)])
    start = dict(ratio=0.4, w=0.005, eta0=0.3, b1=480.0, b2=580.0, peaks=[(40.005, 540.0), (40.145, 440.0)])
x = x.astype(np.float32).astype(np.float64)
npk = len(truth["peaks"])


def pack(d):
    p = ([d["ratio"]] if doublet else []) + [d["w"], d["eta0"], d["b1"], d["b2"]]
    for pos, inten in d["peaks"]:
        p += [pos, inten]
    return np.array(p)


def model(p):
    k = 0
    ratio = 0.0
    if doublet:
        ratio = p[0]
        k = 1
    w, eta0, b1, b2 = p[k:k + 4]
    y = b1 + (b2 - b1) * (x - x[0]) / (x[-1] - x[0])
    for j in range(npk):
        pos, inten = p[k + 4 + 2 * j], p[k + 5 + 2 * j]
        h1 = width(pos, u, v, w)
        y = y + inten / (1.0 + ratio) * pv(x, pos, h1, eta0)
        if doublet:
            pos2 = 2.0 * np.degrees(np.arcsin(lam_ratio * np.sin(np.radians(pos) / 2.0)))
            y = y + inten * ratio / (1.0 + ratio) * pv(x, pos2, width(pos2, u, v, w), eta0)
    return y


rng = np.random.default_rng(20261229 if case == "a" else 135)
y = rng.poisson(model(pack(truth))).astype(np.float64)
sig = np.sqrt(y)
sig[sig <= 0.0] = 1.0
res = least_squares(lambda p: (y - model(p)) / sig, pack(start), method="lm", xtol=1e-12, ftol=1e-12, gtol=1e-12)
jac = res.jac
esd = np.sqrt(np.diag(np.linalg.inv(jac.T @ jac)))
print(len(x))
for a, b in zip(x, y):
    print(f"{a:.6f} {b:.1f}")
for name, vals in (("truth", pack(truth)), ("start", pack(start)), ("fit", res.x), ("esd", esd)):
    print(name, " ".join(f"{q:.9g}" for q in vals))
