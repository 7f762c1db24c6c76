#!/usr/bin/python3
"""Goodness of fit of random samples with scipy.stats.

Usage: math3d_gof.py FILE...

Each FILE holds, on its first line, the test and the distribution:
    ks DIST PARAM...     Kolmogorov-Smirnov test against a continuous law
    chi2 DIST PARAM...   chi-square test against a discrete law (cells with
                         expected counts below 5 merged into the tails)
followed by one sample per line. Prints one p-value per file, in order.

DIST: norm LOC SCALE | uniform LOC SCALE | expon | weibull C | gamma A |
      chi2 DF | beta A B | t DF | cauchy | geninvgauss P B |
      vonmises KAPPA | binom N P | nbinom N P | poisson MU |
      discrete_uniform N  (values 0..N-1)
"""
import sys

import numpy as np
from scipy import stats


def continuous(name, par):
    if name == "norm":
        return stats.norm(loc=par[0], scale=par[1])
    if name == "uniform":
        return stats.uniform(loc=par[0], scale=par[1])
    if name == "expon":
        return stats.expon()
    if name == "weibull":
        return stats.weibull_min(c=par[0])
    if name == "gamma":
        return stats.gamma(a=par[0])
    if name == "chi2":
        return stats.chi2(df=par[0])
    if name == "beta":
        return stats.beta(par[0], par[1])
    if name == "t":
        return stats.t(df=par[0])
    if name == "cauchy":
        return stats.cauchy()
    if name == "geninvgauss":
        return stats.geninvgauss(par[0], par[1])
    if name == "vonmises":
        return stats.vonmises(kappa=par[0])
    raise SystemExit("unknown law " + name)


def pmf(name, par, k):
    if name == "binom":
        return stats.binom(int(par[0]), par[1]).pmf(k)
    if name == "nbinom":
        return stats.nbinom(par[0], par[1]).pmf(k)
    if name == "poisson":
        return stats.poisson(par[0]).pmf(k)
    if name == "discrete_uniform":
        n = int(par[0])
        return np.where((k >= 0) & (k < n), 1.0 / n, 0.0)
    raise SystemExit("unknown law " + name)


def chi2_p(name, par, x):
    x = x.astype(int)
    lo, hi = int(x.min()), int(x.max())
    # Extend the range so that the tails carry the remaining probability.
    ks = np.arange(min(lo, 0) - 0, hi + 200)
    p = pmf(name, par, ks)
    n = len(x)
    counts = np.array([np.count_nonzero(x == k) for k in ks], dtype=float)
    if np.any((p == 0) & (counts > 0)):
        return 0.0
    # Merge cells from both ends until every expected count is at least 5.
    exp = p * n
    cells_o, cells_e = [], []
    acc_o = acc_e = 0.0
    for o, e in zip(counts, exp):
        acc_o += o
        acc_e += e
        if acc_e >= 5.0:
            cells_o.append(acc_o)
            cells_e.append(acc_e)
            acc_o = acc_e = 0.0
    if cells_e:
        cells_o[-1] += acc_o
        cells_e[-1] += acc_e
    cells_e = np.array(cells_e)
    cells_o = np.array(cells_o)
    cells_e *= cells_o.sum() / cells_e.sum()
    if len(cells_e) < 2:
        return 1.0
    return stats.chisquare(cells_o, cells_e).pvalue


for path in sys.argv[1:]:
    with open(path) as f:
        head = f.readline().split()
        x = np.array([float(v) for v in f.read().split()])
    test, name, par = head[0], head[1], [float(v) for v in head[2:]]
    if test == "ks":
        p = stats.kstest(x, continuous(name, par).cdf).pvalue
    else:
        p = chi2_p(name, par, x)
    print(repr(float(p)))
