"""Coefficients of 1/d^2 of a cell from gemmi's reciprocal metric.

Each input line holds a b c alpha beta gamma; each output line holds
A B C D E F with 1/d^2 = A h^2 + B k^2 + C l^2 + D k l + E h l + F h k,
and 1/d^2 of the reflection 1 2 3 from gemmi as a seventh number.
"""
import sys

import gemmi


def main():
    for line in sys.stdin:
        parts = line.split()
        if len(parts) != 6:
            continue
        cell = gemmi.UnitCell(*[float(x) for x in parts])
        g = cell.reciprocal_metric_tensor()
        coeffs = [g.u11, g.u22, g.u33, 2.0 * g.u23, 2.0 * g.u13, 2.0 * g.u12, cell.calculate_1_d2([1, 2, 3])]
        print(" ".join("%.10e" % c for c in coeffs))


if __name__ == "__main__":
    main()
