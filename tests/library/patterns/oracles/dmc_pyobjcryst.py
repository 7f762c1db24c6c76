"""Reads a DMC/HRPT pattern file with pyobjcryst's importer of that layout
and prints "POINTS n", then one point a line: 2theta (degrees) and the
observed intensity."""

import sys

import numpy as np
from pyobjcryst.powderpattern import PowderPattern

pattern = PowderPattern()
pattern.ImportPowderPatternPSI_DMC(sys.argv[1])
x = np.degrees(pattern.GetPowderPatternX())
y = pattern.GetPowderPatternObs()
print("POINTS", len(y))
for a, b in zip(x, y):
    print(repr(float(a)), repr(float(b)))
