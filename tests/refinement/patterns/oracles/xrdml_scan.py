# Reads an XRDML file with xrayutilities and prints the 2-theta positions
# and the detector counts of its first scan, one pair per line.
import sys

import xrayutilities as xu

scan = xu.io.XRDMLFile(sys.argv[1]).scan
for x, c in zip(scan["2Theta"], scan["detector"]):
    print(repr(float(x)), repr(float(c)))
