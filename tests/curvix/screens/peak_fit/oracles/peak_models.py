"""Independent peak models for the single-peak fits, written from the
published forms (not from the program):

- cw: a linear background plus, per peak, a K-alpha1/K-alpha2 pair of
  area-normalised pseudo-Voigt functions eta*L + (1-eta)*G with a common
  FWHM H = sqrt(U tan^2 + V tan + W) + Z / cos + shift, eta = Eta0 + X 2T +
  shift; K-alpha2 at 2 asin(r sin T) with intensity ratio R.
- tof: a linear background plus back-to-back exponentials (rise alpha,
  decay beta, area 1) convoluted with a pseudo-Voigt of FWHM H: the
  Gaussian part in its erfc form, the Lorentzian part through exp(z) E1(z)
  of a complex argument (scipy.special.exp1). The closed forms are checked
  against a numerical convolution (scipy.integrate.quad) before use.
- fit: least-squares fits of the same models with scipy.optimize.least_squares.
- a "seed" draws Poisson counts around the model (numpy's RandomState).

Input: one JSON object on stdin; output: numbers on stdout.
"""
import json
import sys

import numpy as np
from scipy import integrate, optimize, special

LN2 = np.log(2.0)


def gauss(d, h):
    return 2.0 / h * np.sqrt(LN2 / np.pi) * np.exp(-4.0 * LN2 * d * d / (h * h))


def lorentz(d, h):
    return 2.0 / (np.pi * h) / (1.0 + 4.0 * d * d / (h * h))


def pv(d, h, eta):
    return eta * lorentz(d, h) + (1.0 - eta) * gauss(d, h)


def background(x, bx, by):
    return by[0] + (x - bx[0]) / (bx[1] - bx[0]) * (by[1] - by[0])


def cw_model(x, g, peaks, bx, by):
    """g: dict with r (wavelength ratio), R, U, V, W, Z, eta0, X; peaks:
    list of (position, intensity, shift_h, shift_eta)."""
    y = background(x, bx, by)
    for pos, inten, sh, se in peaks:
        comps = [(pos, inten / (1.0 + g["R"]))]
        t1 = np.radians(pos / 2.0)
        pos2 = 2.0 * np.degrees(np.arcsin(g["r"] * np.sin(t1)))
        comps.append((pos2, inten * g["R"] / (1.0 + g["R"])))
        for p, i in comps:
            th = np.radians(p / 2.0)
            t = np.tan(th)
            h = np.sqrt(g["U"] * t * t + g["V"] * t + g["W"]) + g["Z"] / np.cos(th) + sh
            eta = g["eta0"] + g["X"] * p + se
            y = y + i * pv(x - p, h, eta)
    return y


def b2b_normalisation(a, b):
    return a * b / (a + b)


def tof_gauss(d, a, b, s2):
    n = b2b_normalisation(a, b)
    s = np.sqrt(2.0 * s2)
    u = a / 2.0 * (a * s2 + 2.0 * d)
    v = b / 2.0 * (b * s2 - 2.0 * d)
    y = (a * s2 + d) / s
    z = (b * s2 - d) / s
    return n / 2.0 * (np.exp(u) * special.erfc(y) + np.exp(v) * special.erfc(z))


def tof_lorentz(d, a, b, h):
    """Back-to-back exponentials convoluted with a Lorentzian of FWHM h:
    with c = d + i h/2, (n/pi) (Im[e^{-b c} E1(-b c)] - Im[e^{a c} E1(a c)])."""
    n = b2b_normalisation(a, b)
    c = np.asarray(d, dtype=complex) + 0.5j * h
    zp = -b * c
    zm = a * c
    val = np.imag(np.exp(zp) * special.exp1(zp)) - np.imag(np.exp(zm) * special.exp1(zm))
    return n / np.pi * val


def tof_peak(d, a, b, h, eta):
    s2 = h * h / (8.0 * LN2)
    out = (1.0 - eta) * tof_gauss(d, a, b, s2)
    if eta != 0.0:
        out = out + eta * tof_lorentz(d, a, b, h)
    return out


def check_closed_forms():
    """The erfc and E1 forms against a numerical convolution."""
    a, b, h = 0.3, 0.05, 12.0
    s2 = h * h / (8.0 * LN2)

    def b2b(t):
        n = b2b_normalisation(a, b)
        return n * np.exp(a * t) if t < 0 else n * np.exp(-b * t)

    for d in (-40.0, -5.0, 0.0, 7.0, 60.0):
        for kind in ("g", "l"):
            if kind == "g":
                f = lambda t: b2b(t) * gauss(d - t, h)  # noqa: E731
                closed = tof_gauss(np.array([d]), a, b, s2)[0]
            else:
                f = lambda t: b2b(t) * lorentz(d - t, h)  # noqa: E731
                closed = tof_lorentz(np.array([d]), a, b, h)[0]
            num = integrate.quad(f, -np.inf, 0.0, limit=400)[0] + integrate.quad(f, 0.0, np.inf, limit=400)[0]
            if abs(num - closed) > 1e-7 * max(1.0, abs(num)) and abs(num - closed) > 1e-6 * abs(num):
                raise SystemExit("closed form %s at %g: %r vs %r" % (kind, d, closed, num))


def tof_model(x, g, peaks, bx, by, dtt1):
    """g: alpha, beta, sig2, sig1, sig0, eta; peaks: (position, intensity,
    shift_s2, shift_alpha, shift_beta, shift_eta)."""
    y = background(x, bx, by)
    for pos, inten, ss, sa, sb, se in peaks:
        dd = pos / dtt1
        s2 = g["sig2"] * dd ** 4 + g["sig1"] * dd ** 2 + g["sig0"] + ss
        h = np.sqrt(8.0 * LN2 * abs(s2))
        y = y + inten * tof_peak(x - pos, g["alpha"] + sa, g["beta"] + sb, h, g["eta"] + se)
    return y


def fit(job):
    """Fits the free parameters of job["model"] with least_squares (weights
    1/variance), from job["start"]; prints values, esd, reduced chi2."""
    x = np.array(job["x"])
    y = np.array(job["y"])
    sig = np.sqrt(np.array(job["variance"]))
    free = job["free"]  # names of free parameters
    state = dict(job["start"])

    def unpack(v):
        s = dict(state)
        for k, name in enumerate(free):
            s[name] = v[k]
        return s

    def model(s):
        if job["model"] == "cw":
            g = {k: s[k] for k in ("r", "R", "U", "V", "W", "Z", "eta0", "X")}
            peaks = [(s["pos%d" % m], s["int%d" % m], s["sh%d" % m], s["se%d" % m]) for m in range(job["npeaks"])]
            return cw_model(x, g, peaks, job["bx"], [s["b1"], s["b2"]])
        g = {k: s[k] for k in ("alpha", "beta", "sig2", "sig1", "sig0", "eta")}
        peaks = [(s["pos%d" % m], s["int%d" % m], s["ss%d" % m], s["sa%d" % m], s["sb%d" % m], s["se%d" % m])
                 for m in range(job["npeaks"])]
        return tof_model(x, g, peaks, job["bx"], [s["b1"], s["b2"]], job["dtt1"])

    v0 = np.array([state[n] for n in free])
    res = optimize.least_squares(lambda v: (model(unpack(v)) - y) / sig, v0, method="lm", x_scale="jac",
                                 xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=20000)
    dof = len(x) - len(free)
    chi2 = float(np.sum(res.fun ** 2) / dof)
    jac = res.jac
    cov = np.linalg.inv(jac.T @ jac) * chi2
    esd = np.sqrt(np.diag(cov))
    for n, v, e in zip(free, res.x, esd):
        print(n, repr(float(v)), repr(float(e)))
    print("chi2", repr(chi2))


def main():
    job = json.load(sys.stdin)
    if job["model"] == "check":
        check_closed_forms()
        print("ok")
        return
    if job.get("fit"):
        fit(job)
        return
    x = np.array(job["x"], dtype=float)
    if job["model"] == "cw":
        y = cw_model(x, job["g"], job["peaks"], job["bx"], job["by"])
    else:
        y = tof_model(x, job["g"], job["peaks"], job["bx"], job["by"], job["dtt1"])
    if "seed" in job:
        y = np.random.RandomState(job["seed"]).poisson(y).astype(float)
    print("\n".join(repr(float(v)) for v in y))


if __name__ == "__main__":
    main()
