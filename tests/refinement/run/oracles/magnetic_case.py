"""What the magnetic oracles of the run tests share: the JSON case on
stdin with its cell in gemmi's orthogonalisation, and the <j0> form factor
of Fe3+ (periodictable's table)."""
import json
import sys

import gemmi
import numpy as np
import periodictable

FE3_J0 = periodictable.Fe.magnetic_ff[3]


def read_case():
    """The case; the matrices fractional -> Cartesian and back; a, b, c."""
    case = json.load(sys.stdin)
    cell = gemmi.UnitCell(*case["cell"])
    orth = np.array(cell.orth.mat.tolist())
    frac = np.array(cell.frac.mat.tolist())
    lengths = np.array(case["cell"][:3], dtype=float)
    return case, orth, frac, lengths
