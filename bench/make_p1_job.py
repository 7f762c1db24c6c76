"""Writes a P 1 neutron job of a given size for the cycle benchmarks.

One constant-wavelength pattern (1.5 A, pseudo-Voigt, Npr 5) of a given
number of points from 10 to 150 degrees, and one or more P 1 phases, each
a cubic-metric cell of a given edge (which sets the reflections) holding a
given number of atoms at places of a fixed pseudo-random sequence; some of
them with refined coordinates. Refined: scale, zero, two background terms,
U, V, W, the mixing, the six cell constants and the overall B of the first
phase (15 parameters), and x, y, z of the atoms asked for. The counts are a
flat background with a fixed ripple: the cost of a cycle does not depend
on them. A tessaro.dim beside the job holds the limits the job needs.

Usage: make_p1_job.py CODE --atoms N --edge A --points N [--phases K]
                      [--coordinates N]
"""

import argparse
import math


def lcg(seed):
    state = seed
    while True:
        state = (1103515245 * state + 12345) % 2147483648
        yield state / 2147483648.0


def atom_lines(phase, n_atoms, n_coded, first_code, rand):
    lines = []
    code = first_code
    for j in range(n_atoms):
        x, y, z = next(rand), next(rand), next(rand)
        typ = ("O", "SI", "NA", "CL")[j % 4]
        label = f"{typ[0]}{phase}{j + 1:03d}"
        lines.append(f"{label:<8}{typ:<6}{x:9.5f}{y:9.5f}{z:9.5f}  0.50000   1.00000   0   0   0    0")
        if j < n_coded:
            c = [f"{(code + k) * 10 + 1:.2f}" for k in range(3)]
            code += 3
            lines.append(f"{'':14}{c[0]:>9}{c[1]:>9}{c[2]:>9}     0.00      0.00")
        else:
            lines.append(f"{'':14}     0.00     0.00     0.00     0.00      0.00")
    return lines, code


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("code")
    ap.add_argument("--atoms", type=int, required=True)
    ap.add_argument("--edge", type=float, required=True)
    ap.add_argument("--points", type=int, required=True)
    ap.add_argument("--phases", type=int, default=1)
    ap.add_argument("--coordinates", type=int, default=0, help="atoms with refined x, y, z")
    a = ap.parse_args()
    rand = lcg(12345)
    first, last = 10.0, 150.0
    step = (last - first) / (a.points - 1)
    n_par = 15 + 3 * a.coordinates
    out = []
    out.append(f"P 1 job, {a.atoms} atoms, edge {a.edge}, {a.points} points")
    out.append("NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)")
    out.append("W_PAT   1.000")
    out.append("!Nph Dum Ias Nre Cry Opt Aut")
    out.append(f"{a.phases:4d}   0   0   0   0   0   1")
    out.append("!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int")
    out.append("   1   5   0   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1")
    out.append("!")
    out.append("!File names of data(patterns) files")
    out.append(f"{a.code}.dat")
    out.append("!")
    out.append("!Mat Pcr NLI Rpa Sym Sho")
    out.append("   0   1   0   0   0   0")
    out.append("!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana")
    out.append("   0   0   0   0   4   0   3   0   0   0   0  !-> Patt#: 1")
    out.append("!")
    out.append("! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1")
    out.append(" 1.500000 1.500000  0.00000   50.000  8.0000  0.0000  0.0000    0.00    0.0000  0.0000")
    out.append("!")
    out.append("!NCY  Eps  R_at  R_an  R_pr  R_gl")
    out.append("  1  0.10  1.00  1.00  1.00  1.00 ")
    out.append("!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1")
    out.append(f"{first:11.4f}{step:11.6f}{last:11.4f}   0.000   0.000")
    out.append("!")
    out.append("!")
    out.append(f"{n_par:8d}    !Number of refined parameters")
    out.append("!")
    out.append("!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1")
    out.append("  0.01000   21.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0")
    out.append("!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)")
    out.append("     300.000       1.000       0.000       0.000       0.000       0.000")
    out.append("       31.00       41.00        0.00        0.00        0.00        0.00")
    code = 16
    for ph in range(1, a.phases + 1):
        n_coded = a.coordinates if ph == 1 else 0
        atoms, code = atom_lines(ph, a.atoms, n_coded, code, rand)
        edge = a.edge * (1.0 + 0.013 * (ph - 1))
        cell_codes = ("91.00", "101.00", "111.00", "121.00", "131.00", "141.00") if ph == 1 else ("0.00",) * 6
        out.append("!-------------------------------------------------------------------------------")
        out.append(f"!  Data for PHASE number: {ph:3d}  ==> Current R_Bragg for Pattern#  1:     0.00")
        out.append("!-------------------------------------------------------------------------------")
        out.append(f"P1 phase {ph}")
        out.append("!")
        out.append("!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More")
        out.append(f"{a.atoms:4d}   0   0   0   0   0   0          0.0000   0   0")
        out.append("!Contributions (0/1) of this phase to the  1 patterns")
        out.append(" 1")
        out.append("!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1")
        out.append("   0   5    0      0      0")
        out.append("! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1")
        out.append("  0.000  0.000  1.000  1.000  0.000  0.000  0.000")
        out.append("!")
        out.append("P 1                      <--Space group symbol")
        out.append("!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes")
        out.extend(atoms)
        out.append(f"!-------> Profile Parameters for Pattern #  1")
        out.append("!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model")
        out.append(f"  0.1000       0.50000   0.20000   0.00000   0.00000   0.00000       0")
        if ph == 1:
            out.append("    11.00000    81.000   151.000     0.000     0.000     0.000")
        else:
            out.append("     0.00000     0.000     0.000     0.000     0.000     0.000")
        out.append("!       U         V          W           X          Y        GauSiz   LorSiz Size-Model")
        out.append("   0.050000  -0.040000   0.030000   0.000000   0.000000   0.000000   0.000000    0")
        if ph == 1:
            out.append("     51.000     61.000     71.000      0.000      0.000      0.000      0.000")
        else:
            out.append("      0.000      0.000      0.000      0.000      0.000      0.000      0.000")
        out.append("!     a          b         c        alpha      beta       gamma      #Cell Info")
        out.append(f"{edge:11.6f}{edge * 1.01:11.6f}{edge * 0.99:11.6f}  90.300000  89.800000  90.100000   ")
        out.append("".join(f"{c:>11}" for c in cell_codes))
        out.append("!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4  ")
        out.append("  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000")
        out.append("     0.00     0.00     0.00     0.00     0.00     0.00")
    out.append("! Limits for selected parameters :")
    out.append("!  2Th1/TOF1    2Th2/TOF2  Pattern # 1")
    out.append("       0.000       0.000       1")
    with open(a.code + ".pcr", "w") as f:
        f.write("\n".join(out) + "\n")
    rows = []
    rand = lcg(777)
    counts = [int(300 + 40 * math.sin(0.013 * i) + 20 * next(rand)) for i in range(a.points)]
    with open(a.code + ".dat", "w") as f:
        f.write(f"P 1 job, flat counts\n{first:9.4f}{step:9.6f}{last:10.4f}\n")
        for i in range(0, a.points, 10):
            f.write("".join(f"{c:8d}" for c in counts[i:i + 10]) + "\n")
    with open("tessaro.dim", "w") as f:
        f.write(f"MaxPOINT={max(70000, a.points + 100000)}\nMaxREFLX=46000\nMaxPARAM={max(500, n_par + 10)}\nMaxOVERL=4096\n")


if __name__ == "__main__":
    main()
