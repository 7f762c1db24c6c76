"""Reference values of neutral species for the scattering set-up tests.

Usage: element_reference.py WAVELENGTH EL [EL ...]

One line per element: the symbol, the atomic number, the 1992 X-ray
coefficients a1 b1 a2 b2 a3 b3 a4 b4 c (gemmi), f' and f'' at the
wavelength (cctbx, Sasaki tables) and the coherent neutron scattering
length in 10^-12 cm (gemmi, given there in fm).
"""
import sys

import gemmi
from cctbx.eltbx import sasaki


def main():
    wavelength = float(sys.argv[1])
    for symbol in sys.argv[2:]:
        el = gemmi.Element(symbol)
        it92 = el.it92
        coefs = []
        for a, b in zip(it92.a, it92.b):
            coefs += [a, b]
        coefs.append(it92.c)
        f = sasaki.table(symbol).at_angstrom(wavelength)
        b_coh = complex(el.neutron92.get_coefs()[0]).real / 10.0
        values = [el.atomic_number] + coefs + [f.fp(), f.fdp(), b_coh]
        print(symbol, " ".join(repr(v) for v in values))


if __name__ == "__main__":
    main()
