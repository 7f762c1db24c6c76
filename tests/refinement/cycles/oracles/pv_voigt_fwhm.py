"""Voigt profiles from scipy: for each stdin line "HG HL" (Gaussian and
Lorentzian FWHM) print the FWHM and the peak value of their convolution."""
import math
import sys

from scipy.optimize import brentq
from scipy.special import voigt_profile


def main():
    for line in sys.stdin:
        parts = line.split()
        if len(parts) != 2:
            continue
        hg, hl = float(parts[0]), float(parts[1])
        sigma = hg / (2.0 * math.sqrt(2.0 * math.log(2.0)))
        gamma = hl / 2.0
        peak = float(voigt_profile(0.0, sigma, gamma))
        half = 0.5 * peak
        upper = 2.0 * (hg + hl) + 1.0
        x = brentq(lambda t: voigt_profile(t, sigma, gamma) - half, 0.0, upper, xtol=1e-13, rtol=1e-13)
        print("%.12e %.12e" % (2.0 * x, peak))


if __name__ == "__main__":
    main()
