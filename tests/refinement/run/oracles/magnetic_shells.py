"""Powder intensities of a magnetic (or crystal + magnetic) phase, shell by
shell, from the moments written out in real space, for the magnetic table
test.

Reads one JSON case on stdin:
  cell, lambda, and "nuclear" (true when the phase scatters through its
    nuclei as well);
  ops: the whole group, each with its rotation W, translation t, and per
    moment set the matrix Q that takes the moment (components along unit
    vectors parallel to a, b, c) to the moment of the image, and the phase
    psi (cycles) the image adds;
  atoms: fractional x, moment set, scattering length b (10^-12 cm), the
    propagation vectors it is modulated by (none: a moment repeating with
    the cell), and its Fourier coefficient: R and I as components along
    the cell edges, or Rsph and Isph (modulus, phi, theta in degrees,
    Cartesian), and its phase (cycles);
  rows: the listed reflections, H (h plus the reflection's vector) and the
    Icalc of the listing.

The crystal is built over a supercell that makes every vector
commensurate: the image of atom x by {W|t} in cell l carries the moment
  m = Re[ Q (R + i I) exp(-2 pi i (k.l + phase + psi)) ]   (each k of the atom)
(no vector: m = Q R). The structure factors are Fourier sums over that
supercell, at every Q = G + k and G - k (G integer, full sphere) within
the listed range:
  F_N(Q) = sum b exp(2 pi i Q.r) / Ncells,
  M(Q)   = 0.2696 f(|Q|) sum m exp(2 pi i Q.r) / Ncells,
f the <j0> form factor of Fe3+ (periodictable), M_perp = M - (M.e)e in
Cartesian components (gemmi's orthogonalisation). A shell gathers the
reflections whose d agree within 2e-5 relative; its intensity is
  L sum_Q (|F_N|^2 + |M_perp|^2),  L = 1 / (2 sin^2 theta cos theta),
what a constant-wavelength pattern of scale 1 lists as the sum of its rows'
Icalc (multiplicity included).

Optional keys of a case, for complex moments in centric groups, operators
that reverse k and vectors equal to their opposites:
  "images": "real" builds every image in real space: the image by {W|t} of
    the atom in cell L stands at W(x + L) + t and carries
      m = Re[ Q (R + i I) exp(-2 pi i (k.L + phase + psi)) ],
    the moment of cell L moved there (an operator that sends k to -k thus
    gives its image the conjugate coefficient with the opposite phase);
  an atom's "helix": [Mr, Mi, Chi, Phi, Theta] (degrees) in place of R and
    I: R = Mr u, I = Mi v (Cartesian), u and v the spherical unit vectors
    e_theta and e_phi of the plane normal (Phi, Theta) turned by Chi in
    the plane;
  an atom's "cone": [Mom, Phic, Phi, Theta] (degrees), the group the
    identity alone: in cell l the moment
      Mom [cos(Phic) n + sin(Phic) (e_theta cos X + e_phi sin X)],
      X = 2 pi (k.(x + l) + phase),
    n the axis (Phi, Theta) and e_theta, e_phi its spherical unit vectors;
  "main": true counts the main reflections (Q = G) as well;
  "denominator": the largest denominator of the fractions the supercell is
    built from (100 when absent): 100000 makes a k given to five decimals
    commensurate with it as given (0.49997 over 100000 cells, where 100
    would take it for 1/2).

Prints one line per shell, "d listed oracle count", the shells of either
side, with 0 where one side has none. Then "centric <0|1|-1>" (1 when the
group holds the inversion keeping the moments, 0 when it reverses them, -1
without inversion) and "order <n>" (the number of operators of the group,
gemmi's closure).

With "count": true the case is a reflection list alone: "symbol" (the
group, whose centring gemmi gives), "vectors", "window" [dmin, dmax] and
rows whose "icalc" is the listed multiplicity. Every distinct Q = G + k or
G - k of every vector (G of the centred lattice, G.t integral for each
centring t) inside the window counts 1, and the lines are "d listed
oracle count" as above.
"""
import math
from fractions import Fraction

import gemmi
import numpy as np

from magnetic_case import FE3_J0, read_case


def triplet(w, t):
    names = "xyz"
    parts = []
    for r in range(3):
        s = ""
        for c in range(3):
            v = int(round(w[r][c]))
            if v == 0:
                continue
            s += ("+" if v > 0 else "-") + ("" if abs(v) == 1 else str(abs(v))) + names[c]
        f = Fraction(t[r]).limit_denominator(48)
        if f != 0:
            s += ("+" if f > 0 else "-") + str(abs(f))
        parts.append(s.lstrip("+") or "0")
    return ",".join(parts)


def spherical(v):
    m, phi, theta = v[0], math.radians(v[1]), math.radians(v[2])
    return m * np.array([math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta)])


def spherical_frame(phi, theta):
    """The unit vector n (Phi, Theta in degrees) and its e_theta, e_phi."""
    p, t = math.radians(phi), math.radians(theta)
    n = np.array([math.sin(t) * math.cos(p), math.sin(t) * math.sin(p), math.cos(t)])
    e_theta = np.array([math.cos(t) * math.cos(p), math.cos(t) * math.sin(p), -math.sin(t)])
    e_phi = np.array([-math.sin(p), math.cos(p), 0.0])
    return n, e_theta, e_phi


def helix_axes(v):
    """The Cartesian semi-axes Mr u and Mi v of a helix [Mr, Mi, Chi, Phi, Theta]."""
    mr, mi, chi = v[0], v[1], math.radians(v[2])
    _, e_theta, e_phi = spherical_frame(v[3], v[4])
    u = math.cos(chi) * e_theta + math.sin(chi) * e_phi
    w = -math.sin(chi) * e_theta + math.cos(chi) * e_phi
    return mr * u, mi * w


def shell_in(shells, d):
    """The shell [d, listed, oracle, rows] of shells that d falls in (within
    2e-5 relative), appended when there is none."""
    for s in shells:
        if abs(s[0] - d) <= 2e-5 * d:
            return s
    s = [d, 0.0, 0.0, 0]
    shells.append(s)
    return s


def count_shells(case, frac, lengths):
    centrings = [np.array(t, dtype=float) / 24.0 for t in gemmi.SpaceGroup(case["symbol"]).operations().cen_ops]
    dmin, dmax = case["window"]

    def dspacing(h):
        q = frac.T @ h
        return 1.0 / math.sqrt(q @ q)

    qs = {}
    gmax = [int(math.ceil(lengths[c] / dmin)) + 3 for c in range(3)]
    for k in case["vectors"]:
        k = np.array(k, dtype=float)
        for h in range(-gmax[0], gmax[0] + 1):
            for kk in range(-gmax[1], gmax[1] + 1):
                for l in range(-gmax[2], gmax[2] + 1):
                    g = np.array([h, kk, l], dtype=float)
                    if any(abs(g @ t - round(g @ t)) > 1e-6 for t in centrings):
                        continue
                    for hq in (g + k, g - k):
                        if not hq.any():
                            continue
                        d = dspacing(hq)
                        if dmin <= d <= dmax:
                            qs[tuple(np.round(hq, 5) + 0.0)] = d
    shells = []
    shell_of = lambda d: shell_in(shells, d)
    for r in case["rows"]:
        d = dspacing(np.array(r["H"], dtype=float))
        if dmin <= d <= dmax:
            s = shell_of(d)
            s[1] += r["icalc"]
            s[3] += 1
    for d in qs.values():
        shell_of(d)[2] += 1
    for s in sorted(shells, key=lambda s: -s[0]):
        print("%.6f %.6f %.6f %d" % (s[0], s[1], s[2], s[3]))


def main():
    case, orth, frac, lengths = read_case()
    if case.get("count"):
        count_shells(case, frac, lengths)
        return
    lam = case["lambda"]
    j0 = FE3_J0
    ops = case["ops"]

    vectors = []
    for atom in case["atoms"]:
        for k in atom.get("ks", []):
            vectors.append(np.array(k, dtype=float))
    ncell = [1, 1, 1]
    for k in vectors:
        for c in range(3):
            ncell[c] = math.lcm(ncell[c], Fraction(k[c]).limit_denominator(case.get("denominator", 100)).denominator)
    cells = [np.array([i, j, l], dtype=float) for i in range(ncell[0]) for j in range(ncell[1]) for l in range(ncell[2])]
    n_cells = len(cells)

    # Every scatterer of the supercell: position, b, Cartesian moment.
    scatterers = []
    for atom in case["atoms"]:
        x = np.array(atom["x"], dtype=float)
        if "cone" in atom:
            mom, phic = atom["cone"][0], math.radians(atom["cone"][1])
            n, e_theta, e_phi = spherical_frame(atom["cone"][2], atom["cone"][3])
            for l in cells:
                m = mom * math.cos(phic) * n
                for k in atom.get("ks", []):
                    xx = 2.0 * np.pi * (np.array(k, dtype=float) @ (x + l) + atom.get("phase", 0.0))
                    m = m + mom * math.sin(phic) * (e_theta * math.cos(xx) + e_phi * math.sin(xx))
                scatterers.append((x + l, atom.get("b", 0.0), m))
            continue
        if "helix" in atom:
            hr, hi = helix_axes(atom["helix"])
            r, im = frac @ hr, frac @ hi
        elif "Rsph" in atom:
            r = frac @ spherical(atom["Rsph"])
            im = frac @ spherical(atom.get("Isph", [0, 0, 0]))
        else:
            r = np.array(atom.get("R", [0, 0, 0]), dtype=float) / lengths
            im = np.array(atom.get("I", [0, 0, 0]), dtype=float) / lengths
        coefficient = r + 1j * im
        ks = [np.array(k, dtype=float) for k in atom.get("ks", [])]
        for op in ops:
            w = np.array(op["W"], dtype=float)
            t = np.array(op["t"], dtype=float)
            s = atom["set"] - 1
            q = np.array(op["Q"][s], dtype=float) if s >= 0 else np.zeros((3, 3))
            psi = op["psi"][s] if s >= 0 else 0.0
            xi = w @ x + t
            if case.get("images") == "real":
                for l in cells:
                    m = np.zeros(3)
                    for k in ks:
                        z = np.exp(-2j * np.pi * (k @ l + atom.get("phase", 0.0) + psi))
                        m += np.real(q @ coefficient * z)
                    if not ks:
                        m = q @ r
                    scatterers.append((w @ (x + l) + t, atom.get("b", 0.0), orth @ m))
                continue
            for l in cells:
                if ks:
                    m = np.zeros(3)
                    for k in ks:
                        z = np.exp(-2j * np.pi * (k @ l + atom.get("phase", 0.0) + psi))
                        m += np.real(q @ coefficient * z)
                else:
                    m = q @ r
                scatterers.append((xi + l, atom.get("b", 0.0), orth @ m))
    pos = np.array([s[0] for s in scatterers])
    bs = np.array([s[1] for s in scatterers])
    moments = np.array([s[2] for s in scatterers])

    def dspacing(h):
        q = frac.T @ h
        return 1.0 / math.sqrt(q @ q)

    rows = case["rows"]
    ds = [dspacing(np.array(r["H"], dtype=float)) for r in rows]
    dmin, dmax = min(ds), max(ds)

    # Every distinct Q = G +- k (and G) within the listed d range.
    offsets = [np.zeros(3)] if case["nuclear"] or case.get("main") or not vectors else []
    for k in vectors:
        offsets += [k, -k]
    qs = {}
    gmax = [int(math.ceil(lengths[c] / dmin / math.sin(math.radians(min(case["cell"][3:])))) + 2) for c in range(3)]
    for h in range(-gmax[0], gmax[0] + 1):
        for kk in range(-gmax[1], gmax[1] + 1):
            for l in range(-gmax[2], gmax[2] + 1):
                g = np.array([h, kk, l], dtype=float)
                for o in offsets:
                    hq = g + o
                    if not hq.any():
                        continue
                    d = dspacing(hq)
                    if d < dmin * (1 - 2e-5) or d > dmax * (1 + 2e-5):
                        continue
                    qs[tuple(np.round(hq, 6))] = (hq, d)

    def intensity(hq, d):
        phase = np.exp(2j * np.pi * (pos @ hq))
        fn = (bs @ phase) / n_cells if case["nuclear"] else 0.0
        s = 0.5 / d
        fm = 0.2696 * j0.j0_Q(4.0 * np.pi * s) * (moments.T @ phase) / n_cells
        e = (frac.T @ hq) * d
        perp = fm - (fm @ e) * e
        return abs(fn) ** 2 + float(np.sum(np.abs(perp) ** 2))

    def lorentz(d):
        theta = math.asin(lam * 0.5 / d)
        return 1.0 / (2.0 * math.sin(theta) ** 2 * math.cos(theta))

    shells = []  # [d, listed, oracle, rows]
    shell_of = lambda d: shell_in(shells, d)

    for r, d in zip(rows, ds):
        s = shell_of(d)
        s[1] += r["icalc"]
        s[3] += 1
    for hq, d in qs.values():
        shell_of(d)[2] += lorentz(d) * intensity(hq, d)
    for s in sorted(shells, key=lambda s: -s[0]):
        print("%.6f %.6f %.6f %d" % (s[0], s[1], s[2], s[3]))

    centric = -1
    for op in ops:
        if np.allclose(np.array(op["W"]), -np.eye(3)):
            q = np.array(op["Q"][0], dtype=float)
            centric = 1 if np.allclose(q, np.eye(3)) else 0
    group = gemmi.GroupOps([gemmi.Op(triplet(op["W"], op["t"])) for op in ops])
    group.add_missing_elements()
    print("centric %d" % centric)
    print("order %d" % len(group))


main()
