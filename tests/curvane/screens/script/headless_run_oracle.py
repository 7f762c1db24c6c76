"""The independent side of the headless command-file test.

make DIR   writes its inputs: two start-step-end patterns of one peak
           (peak.dat, shifted.dat) and a GSAS file of constant bins with
           ESD pairs (noisy.gsa), a pseudo-Voigt on a sloping background
           with Poisson noise of a fixed seed.
check DIR  reads what Curvane wrote there and prints one line per value,
           "name curvane oracle tolerance":
           - d of every point of noisy_gsa.XY against lambda / (2 sin theta)
             of the angles of the GSAS bank (the largest difference);
           - every point of peak-shifted.xy against the difference of the
             two files' counts (the largest difference);
           - the single-peak fit of noisy.gsa (noisy_PF.new) against
             scipy's curve_fit with the file's sigmas as absolute weights:
             position, intensity (area), FWHM and eta, each to 15 % of its
             esd (the fit runs in single precision and stops on a change of
             chi-square below 1e-6 of it), and the reduced chi-square to 2 %.
"""
import math
import pathlib
import sys

import numpy as np
from scipy.optimize import curve_fit

FIRST, STEP, N = 29.0, 0.01, 201  # the GSAS bank, degrees
TRUE = dict(x0=30.003, area=250.0, fwhm=0.14, eta=0.4, b1=60.0, b2=40.0)


def counts_file(title, first, step, last, centre, height, background):
    n = round((last - first) / step) + 1
    x = first + step * np.arange(n)
    y = np.rint(background + height * np.exp(-0.5 * ((x - centre) / 0.05) ** 2)).astype(int)
    rows = ["".join("%8d" % v for v in y[k:k + 10]) for k in range(0, n, 10)]
    return "%s\n%10.4f %8.4f %10.4f\n%s\n" % (title, first, step, last, "\n".join(rows))


def pseudo_voigt(x, x0, area, fwhm, eta):
    t = (x - x0) / fwhm
    lorentz = 2.0 / (math.pi * fwhm) / (1.0 + 4.0 * t * t)
    gauss = 2.0 * math.sqrt(math.log(2.0) / math.pi) / fwhm * np.exp(-4.0 * math.log(2.0) * t * t)
    return area * (eta * lorentz + (1.0 - eta) * gauss)


def bank_x():
    return FIRST + STEP * np.arange(N)


def make(folder):
    folder.joinpath("peak.dat").write_text(counts_file("One peak", 28.0, 0.02, 30.0, 29.0, 900.0, 30.0))
    folder.joinpath("shifted.dat").write_text(counts_file("Shifted", 28.0, 0.02, 30.0, 29.1, 700.0, 20.0))
    x = bank_x()
    t = TRUE
    model = t["b1"] + (t["b2"] - t["b1"]) * (x - x[0]) / (x[-1] - x[0]) + pseudo_voigt(
        x, t["x0"], t["area"], t["fwhm"], t["eta"])
    y = np.random.default_rng(155).poisson(model).astype(float)
    s = np.sqrt(np.maximum(y, 1.0))
    pairs = ["%8.0f%8.2f" % (a, b) for a, b in zip(y, s)]
    records = ["".join(pairs[k:k + 5]).ljust(80) for k in range(0, N, 5)]
    head = ["Noisy peak for the headless run".ljust(80),
            ("BANK 1 %d %d CONST %.2f %.2f 0 0 ESD" % (N, len(records), FIRST * 100, STEP * 100)).ljust(80)]
    folder.joinpath("noisy.gsa").write_text("\n".join(head + records) + "\n")


def data_rows(path):
    rows = []
    for line in path.read_text(encoding="latin-1").split("\n"):
        if line.startswith("!") or not line.strip():
            continue
        rows.append([float(v) for v in line.split()])
    return np.array(rows)


def counts_of(path):
    lines = path.read_text().splitlines()
    first, step, last = map(float, lines[1].split()[:3])
    y = np.array([float(v) for line in lines[2:] for v in line.split()])
    return first + step * np.arange(len(y)), y


def gsas_of(path):
    y, s = [], []
    for line in path.read_text().splitlines()[2:]:
        for k in range(0, 80, 16):
            field = line[k:k + 16]
            if field.strip():
                y.append(float(field[:8]))
                s.append(float(field[8:]))
    return np.array(y), np.array(s)


def fit_values(path):
    """Position, intensity, FWHM of the reflection line, eta (Eta0), the
    two background values and chi2 of Curvane's fit-input file."""
    lines = path.read_text(encoding="latin-1").splitlines()
    eta = next(float(l.split()[0]) for l in lines if "Eta0" in l)
    at = next(i for i, l in enumerate(lines) if "2Theta     Intensity" in l)
    pos, area, fwhm = (float(v) for v in lines[at + 1].split()[:3])
    chi2 = next(float(l.split("=")[1]) for l in lines if "Chi2 =" in l)
    return dict(x0=pos, area=area, fwhm=fwhm, eta=eta, chi2=chi2)


def check(folder):
    out = []
    # Points in d.
    xy = data_rows(folder / "noisy_gsa.XY")
    wave = next(float(l.split(":")[1]) for l in (folder / "noisy_gsa.XY").read_text(encoding="latin-1").split("\n")
                if l.startswith("! WAVE"))
    d = wave / (2.0 * np.sin(np.radians(bank_x() / 2.0)))
    out.append(("points", len(xy), N, 0))
    if len(xy) == N:
        out.append(("d_largest_difference", float(np.max(np.abs(xy[:, 0] - d))), 0.0, 6e-5))
    # The difference of the two files, point by point.
    diff = data_rows(folder / "peak-shifted.xy")
    xa, ya = counts_of(folder / "peak.dat")
    xb, yb = counts_of(folder / "shifted.dat")
    out.append(("difference_points", len(diff), len(xa), 0))
    if len(diff) == len(xa):
        out.append(("difference_x", float(np.max(np.abs(diff[:, 0] - xa))), 0.0, 6e-5))
        out.append(("difference_y", float(np.max(np.abs(diff[:, 1] - (ya - yb)))), 0.0, 0.5))
    # The fit of the whole GSAS pattern, weighted by its own sigmas.
    y, s = gsas_of(folder / "noisy.gsa")
    x = bank_x()

    def model(x, x0, area, fwhm, eta, b1, b2):
        return b1 + (b2 - b1) * (x - x[0]) / (x[-1] - x[0]) + pseudo_voigt(x, x0, area, fwhm, eta)

    p0 = [30.0, 200.0, 0.12, 0.5, 50.0, 50.0]
    p, cov = curve_fit(model, x, y, p0=p0, sigma=s, absolute_sigma=True, maxfev=20000)
    esd = np.sqrt(np.diag(cov))
    chi2 = float(np.sum(((y - model(x, *p)) / s) ** 2) / (N - len(p)))
    got = fit_values(folder / "noisy_PF.new")
    for k, name in enumerate(["x0", "area", "fwhm", "eta"]):
        out.append(("fit_" + name, got[name], float(p[k]), 0.15 * float(esd[k]) + (0.005 if name == "area" else 0.0)))
    out.append(("fit_chi2", got["chi2"], chi2, 0.02 * chi2))
    for name, a, b, tol in out:
        print("%s %.9g %.9g %.9g" % (name, a, b, tol))


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](pathlib.Path(sys.argv[2]))
