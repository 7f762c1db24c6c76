# Fit cases for the Marquardt fits, with scipy's fits of the same data.
#
# Cases: a Gaussian peak on a linear background with Poisson noise (400
# points, weights 1/y), a pseudo-Voigt doublet on a flat background with
# Gaussian noise of variance y, and problems of the NIST StRD nonlinear
# regression collection of each difficulty level, their y computed from the
# certified model functions and values over each problem's x range, once
# without noise (weights 1) and once with 1 % noise (a deviation of 0.01 y + 0.001 max y, weighted by
# its inverse square).
# The NIST values below are transcribed from the certified-values pages of
# the collection (Statistical Reference Datasets, Nonlinear Regression,
# National Institute of Standards and Technology): model, certified
# parameters, the two start points, the number of observations and the x
# range of each problem.
#
# Output, one block per case:
#   case <name> <npar> <n>
#   cert <values>            (the certified values; "cert" alone when none)
#   <x> <y> <w>              (n lines, float32 values)
#   start <values>           (one per start point, each followed by)
#   scipy <values>           curve_fit(method='lm', absolute_sigma=True),
#                            no values when it finds no minimum
#   sigma <values>
#   end
import sys

import numpy as np
from scipy.optimize import curve_fit


def gauss_bg(x, b0, b1, h, x0, s):
    return b0 + b1 * (x - 40.0) + h * np.exp(-0.5 * ((x - x0) / s) ** 2)


def pv(x, x0, fw, eta):
    u = ((x - x0) / fw) ** 2
    return eta / (1.0 + 4.0 * u) + (1.0 - eta) * np.exp(-4.0 * np.log(2.0) * u)


def pv_doublet(x, bg, a1, x1, a2, x2, fw, eta):
    return bg + a1 * pv(x, x1, fw, eta) + a2 * pv(x, x2, fw, eta)


def misra1a(x, b1, b2):
    return b1 * (1.0 - np.exp(-b2 * x))


def misra1c(x, b1, b2):
    return b1 * (1.0 - (1.0 + 2.0 * b2 * x) ** -0.5)


def mgh09(x, b1, b2, b3, b4):
    return b1 * (x * x + x * b2) / (x * x + x * b3 + b4)


def eckerle4(x, b1, b2, b3):
    return (b1 / b2) * np.exp(-0.5 * ((x - b3) / b2) ** 2)


def rat43(x, b1, b2, b3, b4):
    return b1 / (1.0 + np.exp(b2 - b3 * x)) ** (1.0 / b4)


# name: model, certified values, start 1, start 2, n, x range.
NIST = {
    # Lower difficulty: exponential saturation.
    "misra1a": (misra1a, [2.3894212918e02, 5.5015643181e-04], [500.0, 1.0e-4], [250.0, 5.0e-4], 14, (77.6, 790.32)),
    # Average difficulty: the same data, an inverse square-root saturation.
    "misra1c": (misra1c, [6.3642725809e02, 2.0813627256e-04], [500.0, 1.0e-4], [600.0, 2.0e-4], 14, (77.6, 790.32)),
    # Higher difficulty: the four-parameter rational function.
    "mgh09": (mgh09, [1.9280693458e-01, 1.9128232873e-01, 1.2305650693e-01, 1.3606233068e-01],
              [25.0, 39.0, 41.5, 39.0], [0.25, 0.39, 0.415, 0.39], 11, (0.0625, 4.0)),
    # Higher difficulty: the Gaussian peak.
    "eckerle4": (eckerle4, [1.5543827178e00, 4.0888321754e00, 4.5154121844e02], [1.0, 10.0, 500.0],
                 [1.5, 5.0, 450.0], 35, (400.0, 500.0)),
    # Higher difficulty: the sigmoid.
    "rat43": (rat43, [6.9964151270e02, 5.2771253025e00, 7.5962938329e-01, 1.2792483859e00],
              [100.0, 10.0, 1.0, 1.0], [700.0, 5.0, 0.75, 1.3], 15, (1.0, 15.0)),
}


def emit(name, f, cert, starts, x, y, w):
    x = np.asarray(x, dtype=np.float32)
    y = np.asarray(y, dtype=np.float32)
    w = np.asarray(w, dtype=np.float32)
    print(f"case {name} {len(starts[0])} {len(x)}")
    print("cert" + "".join(f" {v!r}" for v in (cert or [])))
    for xi, yi, wi in zip(x, y, w):
        print(f"{float(xi)!r} {float(yi)!r} {float(wi)!r}")
    xd, yd, sd = x.astype(float), y.astype(float), 1.0 / np.sqrt(w.astype(float))
    for p0 in starts:
        print("start" + "".join(f" {v!r}" for v in p0))
        try:
            p, cov = curve_fit(f, xd, yd, p0=p0, sigma=sd, absolute_sigma=True, method="lm", maxfev=20000,
                               xtol=1e-12, ftol=1e-12)
        except RuntimeError:  # no minimum from this start: "scipy" and "sigma" alone
            print("scipy\nsigma")
            continue
        print("scipy" + "".join(f" {v!r}" for v in p))
        print("sigma" + "".join(f" {v!r}" for v in np.sqrt(np.diag(cov))))
    print("end")


def main():
    rng = np.random.default_rng(20261228)
    which = sys.argv[1] if len(sys.argv) > 1 else "all"
    if which in ("all", "peaks"):
        x = 20.0 + 0.1 * np.arange(400)
        yt = gauss_bg(x, 50.0, 0.5, 2000.0, 40.3, 0.8)
        y = rng.poisson(yt).astype(float)
        emit("gauss_bg", gauss_bg, None, [[45.0, 0.0, 1500.0, 40.0, 1.0]], x, y, 1.0 / np.maximum(y, 1.0))
        x = 10.0 + 0.05 * np.arange(400)
        yt = pv_doublet(x, 20.0, 800.0, 19.5, 400.0, 20.4, 0.6, 0.4)
        y = yt + rng.normal(0.0, 1.0, x.size) * np.sqrt(yt)
        emit("pv_doublet", pv_doublet, None, [[15.0, 700.0, 19.4, 300.0, 20.5, 0.5, 0.5]], x, y, 1.0 / yt)
    if which in ("all", "nist"):
        for name, (f, cert, s1, s2, n, (lo, hi)) in NIST.items():
            x = np.linspace(lo, hi, n)
            yt = f(x, *cert)
            emit(name + "_exact", f, cert, [s1, s2], x, yt, np.ones(n))
            sd = 0.01 * yt + 0.001 * np.max(yt)
            y = yt + sd * rng.normal(0.0, 1.0, n)
            emit(name + "_noisy", f, None, [s1, s2], x, y, 1.0 / sd**2)


if __name__ == "__main__":
    main()
