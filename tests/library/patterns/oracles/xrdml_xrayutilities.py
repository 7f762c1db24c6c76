"""Reads an XRDML file with xrayutilities and prints "POINTS n", then one
point a line: 2theta (degrees) and the counts of the detector."""

import sys

import xrayutilities as xu

scan = xu.io.XRDMLFile(sys.argv[1]).scan
two_theta = scan["2Theta"]
counts = scan["detector"]
print("POINTS", len(counts))
for a, c in zip(two_theta, counts):
    print(repr(float(a)), repr(float(c)))
