"""Number of symmetry-unique reflections of a cell and space group with
d >= dmin (Friedel pairs counted once).

Arguments: a b c alpha beta gamma dmin symbol
"""
import sys

import gemmi

a, b, c, al, be, ga, dmin = (float(v) for v in sys.argv[1:8])
symbol = " ".join(sys.argv[8:])
cell = gemmi.UnitCell(a, b, c, al, be, ga)
print(gemmi.count_reflections(cell, gemmi.SpaceGroup(symbol), dmin))
