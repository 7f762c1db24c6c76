"""Powder intensities of a crystal + magnetic phase summed over every
operator of its structure, for the magnetic-forms test.

Reads one JSON case on stdin: the cell, the wavelength, the nuclear
scattering length b (10^-12 cm) of the one species (Fe), the full list of
operators (rotation W, translation t, and the matrix Q that takes the
moment, given as components along unit vectors parallel to a, b, c, to the
moment of the image), the atoms (fractional x, moment components), the
vector number of the moments (vek: 0, or 1 for the propagation vector),
and the reflections (H = h plus the reflection's vector, its vector number
ivk, its multiplicity m). Prints one line per reflection: Icalc and Imag of
a neutron constant-wavelength pattern of scale 1,

  I = m L (|F_N|^2 + |M_perp|^2),  L = 1 / (2 sin^2 theta cos theta),
  F_N = sum b exp(2 pi i H.(W x + t))          (main reflections, ivk 0),
  M = 0.2696 f(s) sum Q m exp(2 pi i H.(W x + t))   (ivk = vek),

f the <j0> form factor of Fe3+ (periodictable's table), M_perp the part of
M normal to H in Cartesian components (gemmi's orthogonalisation).
"""
import numpy as np

from magnetic_case import FE3_J0, read_case


def main():
    case, orth, frac, lengths = read_case()
    lam = case["lambda"]
    b = case["b"]
    j0 = FE3_J0
    for refl in case["reflections"]:
        hk = np.array(refl["H"], dtype=float)
        nuclear = refl["ivk"] == 0
        magnetic = refl["ivk"] == case["vek"]
        q = frac.T @ hk  # Cartesian, no 2 pi
        d = 1.0 / np.sqrt(q @ q)
        e = q * d
        s = 0.5 / d
        theta = np.arcsin(lam * s)
        fm = j0.j0_Q(4.0 * np.pi * s)
        fn = 0.0 + 0.0j
        fmag = np.zeros(3, dtype=complex)
        for atom in case["atoms"]:
            x = np.array(atom["x"], dtype=float)
            m = np.array(atom["m"], dtype=float) / lengths
            for op in case["ops"]:
                w = np.array(op["W"], dtype=float)
                t = np.array(op["t"], dtype=float)
                qm = np.array(op["Q"], dtype=float)
                phase = np.exp(2j * np.pi * (hk @ (w @ x + t)))
                if nuclear:
                    fn += b * phase
                if magnetic:
                    fmag += 0.2696 * fm * phase * (orth @ (qm @ m))
        perp = fmag - (fmag @ e) * e
        lorentz = 1.0 / (2.0 * np.sin(theta) ** 2 * np.cos(theta))
        mag = refl["m"] * lorentz * float(np.sum(np.abs(perp) ** 2))
        total = refl["m"] * lorentz * abs(fn) ** 2 + mag
        print("%.6f %.6f" % (total, mag))


main()
