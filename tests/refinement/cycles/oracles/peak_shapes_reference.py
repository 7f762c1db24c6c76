"""Reference peak shapes built from their definitions and normalised with
scipy.integrate.quad, compared with sampled values.

stdin: one case per line, "code fwhm shape d1 v1 d2 v2 ...", where shape is
the mixing eta (code 5) or the exponent m (code 6), d the distance from the
peak and v the value under test. Prints per case "code maxrel area", the
largest relative difference and the area of the reference shape.
A line "pearson m norm dlnc" asks for B(m) = Gamma(m)/Gamma(m - 1/2) and
A(m) = dB/dm: prints "pearson m relB relA" from the constants under test
(norm = 2 B w / sqrt(pi), dlnc = A/B - ln2 v/(2 w^2)/m^2, v = 2^(1/m)).
"""
import math
import sys

from scipy import integrate, special, stats


def power_shape(fwhm, p):
    c = 4.0 * (2.0 ** (1.0 / p) - 1.0)
    raw = lambda d: (1.0 + c * (d / fwhm) ** 2) ** (-p)
    area, _ = integrate.quad(raw, -math.inf, math.inf, epsabs=0, epsrel=1e-12, limit=400)
    return lambda d: raw(d) / area


def reference(code, fwhm, shape):
    gauss = stats.norm(scale=fwhm / (2.0 * math.sqrt(2.0 * math.log(2.0)))).pdf
    lorentz = stats.cauchy(scale=fwhm / 2.0).pdf
    if code == 0:
        return gauss
    if code == 1:
        return lorentz
    if code == 2:
        return power_shape(fwhm, 2.0)
    if code == 3:
        return power_shape(fwhm, 1.5)
    if code == 5:
        return lambda d: shape * lorentz(d) + (1.0 - shape) * gauss(d)
    if code == 6:
        return power_shape(fwhm, shape)
    raise ValueError(code)


for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    if f[0] == "pearson":
        m, norm, dlnc = (float(x) for x in f[1:4])
        v = 2.0 ** (1.0 / m)
        w = math.sqrt(v - 1.0)
        b_test = norm * math.sqrt(math.pi) / (2.0 * w)
        a_test = b_test * (dlnc + math.log(2.0) * v / (2.0 * w * w) / (m * m))
        b = special.gamma(m) / special.gamma(m - 0.5)
        a = b * (special.digamma(m) - special.digamma(m - 0.5))
        print("pearson", m, abs(b_test - b) / b, abs(a_test - a) / abs(a))
        continue
    code, fwhm, shape = int(f[0]), float(f[1]), float(f[2])
    ref = reference(code, fwhm, shape)
    area, _ = integrate.quad(ref, -math.inf, math.inf, epsabs=0, epsrel=1e-10, limit=400)
    worst = 0.0
    for d, v in zip(f[3::2], f[4::2]):
        r = ref(float(d))
        worst = max(worst, abs(float(v) - r) / r)
    print(code, worst, area)
