"""Oracle of the time-of-flight peak fit: a generated pattern of three peaks
at different d (TOF = dtt1 d) with shared rise and decay exponents, a
Gaussian variance Sig-2 d^4 + Sig-1 d^2 + Sig-0, a shared Lorentzian
fraction and a straight background, seeded Poisson noise, and its
least-squares fit by scipy from a given start. The peak shape is Curvix's
oracle of the back-to-back exponentials convoluted with a pseudo-Voigt
(tests/curvix/screens/peak_fit/oracles/peak_models.py: erfc terms, complex
exp1), checked there against a numerical convolution.

Usage: tof_fit_oracle.py fit     the pattern and the fit
       tof_fit_oracle.py model   stdin "alpha beta sig2 sig1 sig0 eta dtt1
                                 b1 b2 x1 x2" then peak lines "pos int ss sa
                                 sb se", then "x" lines: the model there.
Output of "fit": "n" then n lines "x y sigma"; lines "truth", "start", "fit",
"esd" with the free values in the fit's order (alpha, beta, Sig-1, eta, the
two background values, then position and intensity of each peak); esd is
sqrt(diag((J^T W J)^-1)), not scaled by chi2.
"""
import os
import sys

import numpy as np
from scipy.optimize import least_squares

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "curvix", "screens", "peak_fit", "oracles"))
import peak_models as pm  # noqa: E402

DTT1 = 7476.91
SIG2, SIG0 = 0.0, 0.0


def tof_model(x, g, peaks, bx, by, dtt1):
    """The background plus each peak, the peak evaluated within 15 (ln 4 /
    rate + H) of its position (where its tails are below 1e-9 of its top;
    the closed forms overflow far beyond)."""
    y = pm.background(x, bx, by)
    for pos, inten, ss, sa, sb, se in peaks:
        dd = pos / dtt1
        s2 = g["sig2"] * dd ** 4 + g["sig1"] * dd ** 2 + g["sig0"] + ss
        h = np.sqrt(8.0 * pm.LN2 * abs(s2))
        a, b = g["alpha"] + sa, g["beta"] + sb
        d = x - pos
        near = np.abs(d) <= 15.0 * (np.log(4.0) / np.where(d > 0, b, a) + h)
        y[near] += inten * pm.tof_peak(d[near], a, b, h, g["eta"] + se)
    return y


def model(x, v, bx):
    alpha, beta, sig1, eta, b1, b2 = v[:6]
    g = dict(alpha=alpha, beta=beta, sig2=SIG2, sig1=sig1, sig0=SIG0, eta=eta)
    peaks = [(v[6 + 2 * m], v[7 + 2 * m], 0.0, 0.0, 0.0, 0.0) for m in range((len(v) - 6) // 2)]
    return tof_model(x, g, peaks, bx, [b1, b2], DTT1)


def fit_case():
    x = np.arange(6800.0, 17400.0 + 1e-9, 4.0).astype(np.float32).astype(np.float64)
    bx = [x[0], x[-1]]
    truth = [0.30, 0.035, 78.5, 0.25, 220.0, 150.0,
             DTT1 * 1.05, 2.0e5, DTT1 * 1.62, 3.0e5, DTT1 * 2.21, 1.6e5]
    start = [0.27, 0.031, 70.0, 0.18, 210.0, 160.0,
             DTT1 * 1.05 + 3.0, 1.8e5, DTT1 * 1.62 - 4.0, 3.2e5, DTT1 * 2.21 + 5.0, 1.5e5]
    # The standard deviations of the counts are those of the generating
    # model (as a data file with its own sigma column gives them): sqrt of
    # the observed counts would pull the background down by about a count.
    mean = model(x, truth, bx)
    y = np.random.RandomState(134).poisson(mean).astype(np.float32).astype(np.float64)
    sig = np.sqrt(mean).astype(np.float32).astype(np.float64)
    res = least_squares(lambda v: (model(x, v, bx) - y) / sig, np.array(start), method="lm", x_scale="jac",
                        xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=20000)
    esd = np.sqrt(np.diag(np.linalg.inv(res.jac.T @ res.jac)))
    print(len(x))
    for a, b, c in zip(x, y, sig):
        print(repr(float(a)), repr(float(b)), repr(float(c)))
    for name, v in (("truth", truth), ("start", start), ("fit", res.x), ("esd", esd)):
        print(name, " ".join(repr(float(t)) for t in v))


def model_case():
    lines = [l.split() for l in sys.stdin if l.strip()]
    alpha, beta, sig2, sig1, sig0, eta, dtt1, b1, b2, x1, x2 = map(float, lines[0])
    peaks = [tuple(map(float, l)) for l in lines[1:] if len(l) == 6]
    x = np.array([float(l[0]) for l in lines[1:] if len(l) == 1])
    g = dict(alpha=alpha, beta=beta, sig2=sig2, sig1=sig1, sig0=sig0, eta=eta)
    for v in tof_model(x, g, peaks, [x1, x2], [b1, b2], dtt1):
        print(repr(float(v)))


if __name__ == "__main__":
    pm.check_closed_forms()
    fit_case() if sys.argv[1] == "fit" else model_case()
