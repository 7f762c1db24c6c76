#!/usr/bin/python3
"""exp(z)*E1(z) from scipy for each 're im' pair of the arguments; prints
're im' of the result per line."""
import sys

import numpy
from scipy import special

a = [float(x) for x in sys.argv[1:]]
for re, im in zip(a[0::2], a[1::2]):
    z = complex(re, im)
    v = numpy.exp(z) * special.exp1(z)
    print("%.17g %.17g" % (v.real, v.imag))
