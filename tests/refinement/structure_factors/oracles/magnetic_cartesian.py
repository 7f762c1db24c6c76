"""Cartesian reference for magnetic intensities.

Reads one JSON case on stdin and prints "s2 value": s2 = (sin theta/lambda)^2
of H and |M_perp|^2 of the magnetic structure factor, formed in Cartesian
components from gemmi's orthogonalisation of the cell, with
M_perp = M - (M.e)e for the unit scattering vector e.

A moment given as components (R1, R2, R3) along unit vectors parallel to
a, b, c is the Cartesian vector sum_m R_m a_m/|a_m|. An operator (rotation
W, translation t, moment rotation Q acting on fractional components, phase
psi) takes the atom at x to W x + t with moment Q applied; the phase factor
of the image is exp(2 pi i (H.(W x + t) + sigma (MagPh + psi))). With
"inversion" set, every image is doubled by its inverse through the origin,
with the same moment (an axial vector), or the moment reversed when
"centre_time_reversal" is -1.
"""
import json
import sys

import gemmi
import numpy as np


def main():
    case = json.load(sys.stdin)
    cell = gemmi.UnitCell(*case["cell"])
    orth = np.array(cell.orth.mat.tolist())
    frac = np.array(cell.frac.mat.tolist())
    lengths = np.array(case["cell"][:3])
    h = np.array(case["H"], dtype=float)
    q = frac.T @ h  # Cartesian reciprocal vector (no 2 pi)
    inv_d2 = float(q @ q)
    e = q / np.sqrt(inv_d2)
    s2 = inv_d2 / 4.0
    sigma = case["sigma"]
    total = np.zeros(3, dtype=complex)
    for atom in case["atoms"]:
        x = np.array(atom["x"], dtype=float)
        beta = atom["beta"]
        bmat = np.array([[beta[0], beta[3], beta[4]], [beta[3], beta[1], beta[5]], [beta[4], beta[5], beta[2]]])
        # coefficient (w R - i v I) as fractional components
        coef = (case["w"] * np.array(atom["R"]) - 1j * case["v"] * np.array(atom["I"])) / lengths
        f = case["p0"] * atom["occ"] * np.exp(-atom["biso"] * s2) * atom["fm"]
        for op in case["ops"]:
            w_rot = np.array(op["rot"], dtype=float)
            t = np.array(op["t"], dtype=float)
            qm = np.array(op["mag"], dtype=float)
            # (position, sign of the rotation, sign of the moment)
            images = [(w_rot @ x + t, 1.0, 1.0)]
            if case.get("inversion"):
                images.append((-(w_rot @ x + t), -1.0, float(case.get("centre_time_reversal", 1))))
            moment = orth @ (qm @ coef)
            for pos, sign, msign in images:
                hs = sign * (h @ w_rot)  # rotated vector for the thermal factor
                temp = np.exp(-(hs @ bmat @ hs))
                phase = 2 * np.pi * (h @ pos + sigma * (atom["magph"] + op["psi"]))
                total += f * temp * np.exp(1j * phase) * msign * moment
    perp = total - (total @ e) * e
    value = float(np.sum(np.abs(perp) ** 2))
    print(f"{s2:.17g} {value:.17g}")


main()
