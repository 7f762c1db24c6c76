"""Reads an X-Y-sigma file with pyobjcryst and prints, per point, the
abscissa in degrees and the count, on lines that begin with "P"."""
import math
import sys

from pyobjcryst.powderpattern import PowderPattern


def main():
    path, skip = sys.argv[1], int(sys.argv[2])
    p = PowderPattern()
    p.ImportPowderPattern2ThetaObsSigma(path, skip)
    x = p.GetPowderPatternX()
    y = p.GetPowderPatternObs()
    for i in range(len(x)):
        print("P %.6f %.6f" % (math.degrees(x[i]), y[i]))


if __name__ == "__main__":
    main()
