"""G(r) of a crystal with partly occupied sites, with and without the
termination of F(Q) at Q_max, written from the definitions:

G(r) = 1/(N r) sum_i sum_{j != i} c_i c_j (b_i b_j / <b>^2) g(r; r_ij, s_ij) - 4 pi rho0 r,

i over the sites of one cell, j over every site of the crystal, c the
occupancy of a site, N = sum_i c_i, rho0 = N / V, <b> = sum c_i b_i / N,
g a unit-area Gaussian of variance s_ij^2 = (B_i + B_j) / (8 pi^2).
Terminated at Q_max, G is what the sine transform of F(Q) over
[0, Q_max] gives back: the convolution of G, odd in r, with
sin(Q_max x) / (pi x), done here by quadrature on a fine grid over pairs
summed 60 angstrom beyond the last point.

Positions come from gemmi's space-group operations, scattering powers from
the atomic number (X-rays) or periodictable's coherent lengths (neutrons).

usage: termination_oracle.py <file.qzf> <file.prf>
prints: 'gmax <largest |G - Gref| over the whole grid>' and
'density <rho0>'.
"""
import sys

import gemmi
import numpy as np
import periodictable


def read_structure(path):
    cell, sg, atoms, keys = None, None, [], {}
    for raw in open(path):
        line = raw.strip()
        if not line or line.startswith("!"):
            continue
        w = line.split()
        key = w[0].upper()
        if key == "CELL":
            cell = [float(v) for v in w[1:7]]
        elif key == "SPGR":
            sg = line.split(None, 1)[1]
        elif key == "ATOM":
            atoms.append({"el": w[2], "x": np.array([float(v) for v in w[3:6]]),
                          "b": float(w[6]), "occ": float(w[7]) if len(w) > 7 else 1.0})
        else:
            keys[key] = w[1:]
    return cell, sg, atoms, keys


def power(el, neutrons):
    if neutrons:
        return periodictable.elements.symbol(el).neutron.b_c
    return float(gemmi.Element(el).atomic_number)


def main():
    qzf, prf = sys.argv[1:3]
    cellp, sgname, atoms, keys = read_structure(qzf)
    cell = gemmi.UnitCell(*cellp)
    A = np.array(cell.orth.mat.tolist())
    ops = gemmi.SpaceGroup(sgname).operations()
    neutrons = keys.get("JOBTYPE", ["x"])[0][0] in "nN"
    pos, occ, bpow, biso = [], [], [], []
    for at in atoms:
        seen = []
        for op in ops:
            x = (np.array(op.rot, float) / op.DEN @ at["x"] + np.array(op.tran, float) / op.DEN) % 1.0
            if any(np.abs(((x - y) + 0.5) % 1.0 - 0.5).sum() < 1e-4 for y in seen):
                continue
            seen.append(x)
            pos.append(x)
            occ.append(at["occ"])
            bpow.append(power(at["el"], neutrons))
            biso.append(at["b"])
    pos, occ, bpow, biso = map(np.array, (pos, occ, bpow, biso))
    N = occ.sum()
    rho0 = N / cell.volume
    bavg = (occ * bpow).sum() / N

    rmin, rstep, rmax = (float(v) for v in keys["PDF_R"][:3])
    npts = int((rmax - rmin) / rstep + 1.02)
    r = rmin + np.arange(npts) * rstep
    qmax = float(keys["QMAX"][0]) if "QMAX" in keys else 0.0

    # Bragg peaks near Q_max make the sum over r converge slowly: 60
    # angstrom beyond rmax put the reference within 0.01 of its limit.
    reach = rmax + (60.0 if qmax > 0 else 1.0)
    h = min(0.002, 0.2 / qmax) if qmax > 0 else 0.001
    fine = np.arange(0.0, reach + h / 2, h)
    n = int(np.ceil(reach / min(cellp[:3]))) + 1
    rng = np.arange(-n, n + 1)
    T = np.array(np.meshgrid(rng, rng, rng, indexing="ij")).reshape(3, -1).T
    # Pairs by their variance: distances binned on the fine grid (linear
    # shares), then each bin spread into its Gaussian.
    by_var = {}
    for i in range(len(pos)):
        for j in range(len(pos)):
            c = (pos[j] - pos[i] + T) @ A.T
            d = np.sqrt((c * c).sum(axis=1))
            keep = (d > 0.1) & (d < reach + 1.0)
            var = (biso[i] + biso[j]) / (8 * np.pi ** 2)
            w = occ[i] * occ[j] * bpow[i] * bpow[j] / bavg ** 2
            hist = by_var.setdefault(var, np.zeros(len(fine) + 2000))
            t = d[keep] / h
            k = np.floor(t).astype(int)
            f = t - k
            np.add.at(hist, k, w * (1 - f))
            np.add.at(hist, k + 1, w * f)
    peaks = np.zeros(len(fine))
    for var, hist in by_var.items():
        s = np.sqrt(var)
        m = int(np.ceil(8 * s / h))
        x = np.arange(-m, m + 1) * h
        g = np.exp(-0.5 * x ** 2 / var) / (s * np.sqrt(2 * np.pi))
        full = np.convolve(hist, g)[m:m + len(fine)]
        peaks += full
    with np.errstate(divide="ignore", invalid="ignore"):
        G = np.where(fine > 0, peaks / (N * fine), 0.0) - 4 * np.pi * rho0 * fine

    if qmax > 0:
        out = np.empty(npts)
        for a in range(0, npts, 64):
            rr = r[a:a + 64, None]
            u, v = rr - fine[None, :], rr + fine[None, :]
            ku = np.where(np.abs(u) < 1e-12, qmax / np.pi, np.sin(qmax * u) / (np.pi * np.where(u == 0, 1, u)))
            kv = np.sin(qmax * v) / (np.pi * np.where(v == 0, 1, v))
            out[a:a + 64] = ((ku - kv) * G[None, :]).sum(axis=1) * h
        ref = out
    else:
        ref = np.interp(r, fine, G)

    data = np.array([[float(v) for v in l.split()] for l in open(prf).read().splitlines()[6:]])
    print("gmax %.4f" % np.abs(data[:, 3] - ref).max())
    print("density %.6f" % rho0)


main()
