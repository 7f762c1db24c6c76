#!/usr/bin/python3
"""Positive halves of the Gauss-Legendre rules of the axial-divergence
profile from numpy, in table order: one line 'abscissa weight' per entry."""
import numpy

for n in (6, 8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80, 90, 100, 120, 150, 180, 200,
          250, 300, 350, 400, 500, 600, 700, 800, 1000):
    x, w = numpy.polynomial.legendre.leggauss(n)
    keep = x > 0
    order = numpy.argsort(x[keep])
    for a, b in zip(x[keep][order], w[keep][order]):
        print("%.17g %.17g" % (a, b))
