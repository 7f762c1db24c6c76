#!/usr/bin/python3
"""Positive halves of the Gauss-Legendre rules of the axial-divergence
profile from numpy, in table order: one line 'abscissa weight' per entry."""
import numpy

for n in (6, 10, 20, 40, 60, 80, 100, 150, 200, 300, 400, 600, 800, 1000):
    x, w = numpy.polynomial.legendre.leggauss(n)
    keep = x > 0
    order = numpy.argsort(x[keep])
    for a, b in zip(x[keep][order], w[keep][order]):
        print("%.17g %.17g" % (a, b))
