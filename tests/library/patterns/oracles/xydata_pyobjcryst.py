"""Reads an XYDATA file with pyobjcryst's importer of 2theta, Iobs, sigma
columns (nine header lines skipped) and prints "POINTS n", then one point
a line: x (degrees), y and sigma (the sigmas as its XML listing gives
them)."""

import re
import sys

import numpy as np
from pyobjcryst.powderpattern import PowderPattern

pattern = PowderPattern()
pattern.ImportPowderPattern2ThetaObsSigma(sys.argv[1], 9)
x = np.degrees(pattern.GetPowderPatternX())
y = pattern.GetPowderPatternObs()
block = re.search(r"<XIobsSigmaWeightList>(.*)</XIobsSigmaWeightList>", pattern.xml(), re.S).group(1)
sigma = [float(row.split()[2]) for row in block.strip().splitlines()]
print("POINTS", len(y))
for a, b, s in zip(x, y, sigma):
    print(repr(float(a)), repr(float(b)), repr(s))
