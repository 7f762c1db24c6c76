"""G(r) of a crystal from its structure, written from the physics of the
reduced pair distribution function, to check the program's profile file
and pair list.

G(r) = 1/(N r) sum_i sum_{j != i} (b_i b_j / <b>^2) g(r; r_ij, w_ij) - 4 pi rho0 r,

the double sum over the N atoms of one cell and every image of the others
in the lattice (brute force over +-8 cells), g a unit-area Gaussian whose
variance is the mean-square relative displacement of the two atoms along
their difference vector. Positions come from gemmi's space-group
operations, scattering powers from the atomic number (X-rays) or the
coherent scattering length of periodictable (neutrons).

usage: gofar_oracle.py <file.qzf> <file.prf> <file_pairs.lst>
prints: 'gdiff <max |G - Gref| / max |Gref|>', 'fwhm <largest relative
difference of a listed width>', 'bad_rows <listed rows that are not a group
of brute-force pairs, and pairs in no row>', and for a file with CHEM_FORM NaCl the
area of the first Na-Cl peak over 6 b_Na b_Cl / <b>^2 and the mean of G
between 10 and 20 angstrom.
"""
import re
import sys

import gemmi
import numpy as np
import periodictable

FWHM_PER_SIGMA = 2.0 * np.sqrt(2.0 * np.log(2.0))


def read_structure(path):
    cell = None
    sg = None
    atoms = []
    keys = {}
    for raw in open(path):
        line = raw.strip()
        if not line or line.startswith("!"):
            continue
        words = line.split()
        key = words[0].upper()
        if key == "CELL":
            cell = [float(re.sub(r"\(.*\)", "", w)) for w in words[1:7]]
        elif key in ("SPGR", "SPACEG"):
            sg = line.split(None, 1)[1]
        elif key == "ATOM":
            x = [float(w) for w in words[3:6]]
            b = float(words[6]) if len(words) > 6 else 0.0
            atoms.append({"label": words[1], "el": re.sub(r"[^A-Za-z]", "", words[2]), "x": np.array(x),
                          "biso": b, "u": None})
        elif key == "U_IJ":
            u = [float(w) for w in words[1:7]]
            atoms[-1]["u"] = np.array([[u[0], u[3], u[4]], [u[3], u[1], u[5]], [u[4], u[5], u[2]]])
        else:
            keys[key] = words[1:]
    return cell, sg, atoms, keys


def scattering_power(el, neutrons):
    if neutrons:
        return periodictable.elements.symbol(el).neutron.b_c
    return float(gemmi.Element(el).atomic_number)


def main():
    qzf, prf, lst = sys.argv[1:4]
    cellp, sgname, atoms, keys = read_structure(qzf)
    cell = gemmi.UnitCell(*cellp)
    A = np.array(cell.orth.mat.tolist())
    rec = cell.reciprocal()
    N = np.diag([rec.a, rec.b, rec.c])
    ops = gemmi.SpaceGroup(sgname).operations()
    neutrons = keys.get("JOBTYPE", ["x"])[0][0] in "nN"

    # The atoms of one cell: orbit of each site, its displacement tensor
    # turned with the operation (fractional displacements turn like
    # fractional positions).
    pos, ucart, bpow, kind_of, bpow_of = [], [], [], [], {}
    for ia, at in enumerate(atoms):
        if at["u"] is None:
            uiso = max(at["biso"], 0.1 if at["biso"] <= 0.001 else at["biso"]) / (8 * np.pi ** 2)
            uf = None
        else:
            uf = N @ at["u"] @ N
        seen = []
        for op in ops:
            R = np.array(op.rot, dtype=float) / op.DEN
            t = np.array(op.tran, dtype=float) / op.DEN
            x = (R @ at["x"] + t) % 1.0
            if any(np.abs(((x - y) + 0.5) % 1.0 - 0.5).sum() < 1e-4 for y in seen):
                continue
            seen.append(x)
            pos.append(x)
            ucart.append(uiso * np.eye(3) if uf is None else A @ (R @ uf @ R.T) @ A.T)
            bpow.append(scattering_power(at["el"], neutrons))
            bpow_of[ia] = bpow[-1]
            kind_of.append(ia)
    pos = np.array(pos)
    ucart = np.array(ucart)
    bpow = np.array(bpow)
    n_at = len(pos)

    # Composition from the formula when given, else from the atoms (all full).
    if "CHEM_FORM" in keys:
        parts = re.findall(r"([A-Z][a-z]?)(\d*\.?\d*)", keys["CHEM_FORM"][0])
        comp = [(e, float(c) if c else 1.0) for e, c in parts]
    else:
        comp = [(atoms[k]["el"], 1.0) for k in kind_of]
    tot = sum(c for _, c in comp)
    bavg = sum(c / tot * scattering_power(e, neutrons) for e, c in comp)
    rho0 = n_at / cell.volume

    rmin, rstep, rmax = 0.1, 0.01, 20.0
    if "PDF_R" in keys:
        rmin, rstep, rmax = (float(v) for v in keys["PDF_R"][:3])
    npts = int((rmax - rmin) / rstep + 1.02)
    r = rmin + np.arange(npts) * rstep
    num = lambda k, d: float(keys[k][0]) if k in keys else d
    broad, sratio, rcut, damp = num("BROAD", 0.0), num("SRATIO", 1.0), num("RCUT", 0.0), num("DAMP", 0.0)
    d1, d2 = (float(v) for v in keys["DELTAS"][:2]) if "DELTAS" in keys else (0.0, 0.0)
    if (broad > 0 or d1 > 0 or d2 > 0) and rcut <= 1e-4:
        rcut = rmax

    rng = np.arange(-8, 9)
    T = np.array(np.meshgrid(rng, rng, rng, indexing="ij")).reshape(3, -1).T
    lower = max((rmin - 1.0) ** 2, 0.1)
    upper = (rmax + 1.0) ** 2
    pairs = {}  # kind -> list of (distance, width), one entry per ordered pair
    for i in range(n_at):
        for j in range(n_at):
            f = pos[j] - pos[i] + T
            c = f @ A.T
            s2 = (c * c).sum(axis=1)
            keep = (s2 >= lower) & (s2 <= upper)
            c, d = c[keep], np.sqrt(s2[keep])
            u = c / d[:, None]
            msd = np.einsum("ni,ij,nj->n", u, ucart[i] + ucart[j], u)
            corr = 1 + (broad * d) ** 2 - d1 / d - d2 / d ** 2 if (broad > 0 or d1 > 0 or d2 > 0) else np.ones_like(d)
            corr = np.where(corr < 0, 1.0, corr)
            w = np.where(d > rcut, FWHM_PER_SIGMA * np.sqrt(msd), sratio * FWHM_PER_SIGMA * np.sqrt(corr * msd))
            key = (min(kind_of[i], kind_of[j]), max(kind_of[i], kind_of[j]))
            pairs.setdefault(key, []).extend(zip(d, w))

    # Rows beyond rmax only reach the profile with their tails; the
    # boundary rmax + 1 is not compared. The program groups the distances of a kind that lie within half a
    # step of each other into one row; the row keeps the distance and the
    # width of one of its pairs. Every pair must fall in exactly one listed
    # row, the row's multiplicity must be the number of its pairs, and its
    # distance and width must be those of one of them.
    labels = {a["label"]: k for k, a in enumerate(atoms)}
    rows = {}
    kind = None
    for line in open(lst):
        if line.startswith("#"):
            continue
        w = line.split()
        if len(w) == 4 and "-" in w[0] and not w[0][0].isdigit():
            a, b = w[0].split("-")
            kind = (min(labels[a], labels[b]), max(labels[a], labels[b]))
            rows[kind] = []
        elif len(w) == 4 and kind is not None:
            rows[kind].append((float(w[1]), float(w[2]), int(w[3])))
    # A super-cell of m1 m2 m3 cells holds every pair m1 m2 m3 times.
    copies = int(np.prod([int(v) for v in keys["SUPCEL"][:3]])) if "SUPCEL" in keys else 1
    half = 0.5 * rstep
    worst_w, bad_rows = 0.0, 0
    R = np.zeros(npts)
    for key, plist in pairs.items():
        pl = np.array(plist)
        listed = rows.get(key, [])
        assigned = np.zeros(len(pl), dtype=bool)
        for dist, fw, mult in listed:
            member = np.abs(pl[:, 0] - dist) < half + 2e-5
            assigned |= member
            same = member & (np.abs(pl[:, 0] - dist) < 2e-5)
            if dist <= rmax and (member.sum() * copies != mult or not same.any()):
                bad_rows += 1
            if not same.any():
                continue
            ref = pl[same, 1]
            worst_w = max(worst_w, np.min(np.abs(fw - ref) / ref))
            wref = ref[np.argmin(np.abs(fw - ref))]
            s = wref / FWHM_PER_SIGMA
            amp = bpow_of[key[0]] * bpow_of[key[1]] / bavg ** 2
            R += mult / copies * amp * np.exp(-0.5 * ((r - dist) / s) ** 2) / (s * np.sqrt(2 * np.pi))
        bad_rows += int((~assigned & (pl[:, 0] <= rmax)).sum())
    G = R / (n_at * r) - 4 * np.pi * rho0 * r
    if damp > 0:
        G *= np.exp(-0.5 * (damp * r) ** 2)

    data = np.array([[float(v) for v in l.split()] for l in open(prf).read().splitlines()[6:]])
    print("gdiff %.3e" % (np.abs(data[:, 3] - G).max() / np.abs(G).max()))
    print("fwhm %.3e" % worst_w)
    print("bad_rows %d" % bad_rows)

    if keys.get("CHEM_FORM", [""])[0] == "NaCl":
        b = {e: scattering_power(e, neutrons) for e in ("Na", "Cl")}
        rr = data[:, 0]
        Rr = rr * (data[:, 3] + 4 * np.pi * rho0 * rr)
        win = (rr > 2.82 - 0.5) & (rr < 2.82 + 0.5)
        area = Rr[win].sum() * rstep
        print("nacl_area %.5f" % (area / (6 * b["Na"] * b["Cl"] / bavg ** 2)))
        print("mean_10_20 %.4f" % data[(rr >= 10) & (rr <= 20), 3].mean())


main()
