#!/usr/bin/python3
"""Structures for Valsum and the check of its bond-valence sums and
coordination polyhedra against numpy and scipy.

  bond_valence.py make NAME     the qzf input on standard output;
  bond_valence.py check NAME listing.bvs summary.bvs
      compares the sums of the summary file with s = exp((R0 - d) / b)
      summed over the neighbours of opposite charge within 3.2 A (R0 and b
      from Brese and O'Keeffe, Acta Cryst. B47 (1991) 192, written below),
      and, for the structures with VDIST, every cation's polyhedron of the
      listing with numpy: the nearest anions as vertices, the volume of
      their convex hull (scipy), the centre of the least-squares sphere
      through them (the circle's centre for three), the mean distance R
      from it, sigma, the distance D of the central atom, and the indices;
      and the bond distributions of every structure: all neighbours within
      3.2 A by ordered pair of chemical symbols in atom-list order, sorted,
      each group taking the distances within 0.001 A of its first one.
      Prints each difference and exits 1 when there is any.

NAME: nacl, mgo, rutile, srtio3 (hand values of the issue), nacl_user (a
BVPAR pair replacing the table's), forsterite (a small silicate, Mg2SiO4
in P n m a: Si tetrahedra and two distorted Mg octahedra).
"""
import itertools
import re
import sys

import numpy as np
from scipy.spatial import ConvexHull

DMAX = 3.2
B = 0.37
# R0 of the cation-anion pairs (Brese and O'Keeffe 1991).
R0 = {("Na", "Cl"): 2.15, ("Mg", "O"): 1.693, ("Ti", "O"): 1.815, ("Sr", "O"): 2.118, ("Si", "O"): 1.624}

# Centring and the symmetry operators, written out: (rotation rows, translation).
P1 = [(np.eye(3), np.zeros(3))]
F_CENTRING = [np.array(t) for t in ((0, 0, 0), (0, 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0))]


def pnma_operators():
    h = 0.5
    base = [((1, 1, 1), (0, 0, 0)), ((-1, -1, 1), (h, 0, h)), ((-1, 1, -1), (0, h, 0)), ((1, -1, -1), (h, h, h))]
    ops = []
    for signs, t in base:
        r = np.diag(signs).astype(float)
        ops.append((r, np.array(t, float)))
        ops.append((-r, -np.array(t, float)))
    return ops


STRUCTURES = {
    # name: cell length(s), group line, sites (label, symbol, charge, x, y, z), full cell positions
    "nacl": dict(cell=(5.6402,) * 3, group="F m -3 m",
                 sites=[("Na1", "Na", 1, (0, 0, 0)), ("Cl1", "Cl", -1, (0.5, 0.5, 0.5))],
                 full=lambda x: [c + x for c in F_CENTRING], hand={"Na1": 0.981}),
    "mgo": dict(cell=(4.2112,) * 3, group="F m -3 m",
                sites=[("Mg1", "Mg", 2, (0, 0, 0)), ("O1", "O", -2, (0.5, 0.5, 0.5))],
                full=lambda x: [c + x for c in F_CENTRING], hand={"Mg1": 1.967, "O1": 1.967}),
    "srtio3": dict(cell=(3.905,) * 3, group="P m -3 m",
                   sites=[("Sr1", "Sr", 2, (0, 0, 0)), ("Ti1", "Ti", 4, (0.5, 0.5, 0.5)),
                          ("O1", "O", -2, (0.5, 0.5, 0))],
                   full=lambda x: [np.roll(x, k) for k in range(3)] if x[2] == 0 and x[0] == 0.5 else [x],
                   hand={"Ti1": 4.138, "Sr1": 2.109, "O1": 2.082}),
}


def rutile_full(x):
    if x[0] == 0:
        return [np.array((0, 0, 0.0)), np.array((0.5, 0.5, 0.5))]
    u = x[0]
    return [np.array(p) for p in ((u, u, 0), (-u, -u, 0), (0.5 + u, 0.5 - u, 0.5), (0.5 - u, 0.5 + u, 0.5))]


STRUCTURES["rutile"] = dict(cell=(4.5937, 4.5937, 2.9587), group="P 42/m n m",
                            sites=[("Ti1", "Ti", 4, (0, 0, 0)), ("O1", "O", -2, (0.3048, 0.3048, 0))],
                            full=rutile_full, hand={"Ti1": 4.069, "O1": 2.034})
STRUCTURES["nacl_user"] = dict(STRUCTURES["nacl"], hand={}, extra="BVPAR Na+1 Cl-1 2.20 0.37\n",
                               r0={("Na", "Cl"): 2.20})


def orbit(ops, x):
    pts = []
    for r, t in ops:
        p = (r @ np.array(x, float) + t) % 1.0
        if not any(np.allclose(p, q, atol=1e-4) or np.allclose(np.abs(p - q), 1, atol=1e-4) for q in pts):
            pts.append(p)
    return pts


STRUCTURES["forsterite"] = dict(
    cell=(10.1943, 5.9807, 4.7535), group="P n m a",
    sites=[("Mg1", "Mg", 2, (0, 0, 0)), ("Mg2", "Mg", 2, (0.27747, 0.25, 0.99155)),
           ("Si1", "Si", 4, (0.09403, 0.25, 0.42645)), ("O1", "O", -2, (0.09156, 0.25, 0.76580)),
           ("O2", "O", -2, (0.44751, 0.25, 0.22190)), ("O3", "O", -2, (0.16294, 0.03300, 0.27772))],
    full=lambda x: orbit(pnma_operators(), x), hand={}, extra="VDIST\n",
    polyhedra={"Mg1": 6, "Mg2": 6, "Si1": 4})


def make(name):
    s = STRUCTURES[name]
    a, b, c = s["cell"]
    lines = [f"Title  {name}", f"Cell  {a} {b} {c} 90 90 90", f"Spgr  {s['group']}"]
    for label, sym, q, x in s["sites"]:
        sign = "+" if q > 0 else "-"
        lines.append(f"Atom {label} {sym}{sign}{abs(q)} {x[0]} {x[1]} {x[2]} 0.5")
    return "\n".join(lines) + "\n" + s.get("extra", "")


def images(s):
    """Every atom of the cell and its neighbouring cells: (symbol, charge, Cartesian)."""
    m = np.diag(s["cell"])
    out = []
    for label, sym, q, x in s["sites"]:
        for p in s["full"](np.array(x, float)):
            for t in itertools.product((-1, 0, 1), repeat=3):
                out.append((sym, q, m @ (np.array(p) % 1.0 + t)))
    return out


def expected_sums(s):
    m = np.diag(s["cell"])
    r0 = {**R0, **s.get("r0", {})}
    sums = {}
    all_atoms = images(s)
    for label, sym, q, x in s["sites"]:
        centre = m @ np.array(x, float)
        total = 0.0
        for sym2, q2, p in all_atoms:
            d = np.linalg.norm(p - centre)
            if q * q2 < 0 and 1e-3 < d <= DMAX:
                key = (sym, sym2) if q > 0 else (sym2, sym)
                total += np.exp((r0[key] - d) / B)
        sums[label] = total
    return sums


def lsq_sphere_centre(v):
    if len(v) == 3:
        p1, p2, p3 = v
        n = np.cross(p2 - p1, p3 - p1)
        a = np.array([n, p2 - p1, p3 - p1])
        rhs = np.array([n @ p1, (p2 - p1) @ (p1 + p2) / 2, (p3 - p1) @ (p1 + p3) / 2])
        return np.linalg.solve(a, rhs)
    a = np.hstack([2 * v, np.ones((len(v), 1))])
    sol = np.linalg.lstsq(a, (v * v).sum(axis=1), rcond=None)[0]
    return sol[:3]


IDEAL = {4: 8 / (9 * np.sqrt(3)), 5: np.sqrt(3) / 2, 6: 4 / 3}


def expected_polyhedron(s, label, n):
    m = np.diag(s["cell"])
    site = next(t for t in s["sites"] if t[0] == label)
    centre = m @ np.array(site[3], float)
    anions = sorted((np.linalg.norm(p - centre), tuple(p)) for sym, q, p in images(s) if q < 0)
    v = np.array([p for _, p in anions[:n]])
    c = lsq_sphere_centre(v)
    d = np.linalg.norm(v - c, axis=1)
    r, sigma = d.mean(), d.std(ddof=1)
    dc = np.linalg.norm(c - centre)
    vol = ConvexHull(v).volume
    vi = IDEAL[n] * r ** 3
    return {"n": n, "volume": vol, "centroid": np.linalg.solve(m, c), "baricenter": np.linalg.solve(m, v.mean(axis=0)),
            "R": r, "D": dc, "lin_ecc": dc / r, "lin_asph": sigma / r, "ideal": vi,
            "discrepancy": 100 * (vi - vol) / vi, "vol_ecc": 1 - ((r - dc) / r) ** 3, "vol_asph": 3 * sigma / r}


def listed_polyhedra(text):
    blocks = {}
    for part in text.split(" Central Atom (Fract. & Cartesian Coord.): ")[1:]:
        label = part.split()[0]
        got = {}

        def value(lab):
            mm = re.search(re.escape(lab) + r"\s*(.*)", part)
            return [float(w) for w in mm.group(1).split()] if mm else None

        got["n"] = int(value(" Coordination number:")[0])
        got["volume"] = value(" Polyhedron volume:")[0]
        got["centroid"] = np.array(value(" Centroid   coordinates:"))
        got["baricenter"] = np.array(value(" Baricenter coordinates:"))
        # R as value(sigma): as many decimals as sigma leaves.
        r_text = re.search(r" Average distance from Centroid:\s*([0-9.]+)", part).group(1)
        got["R"] = float(r_text)
        got["R_tol"] = 0.6 * 10.0 ** -len(r_text.split(".")[1]) + 1e-4
        for key, lab in (("D", " Distance of the central atom to Centroid:"), ("lin_ecc", " Linear eccentricity:"),
                         ("lin_asph", " Linear  asphericity:"), ("ideal", " Volume of the idealized Polyhedron:"),
                         ("discrepancy", " Volume   discrepancy factor (v%)  :"),
                         ("vol_ecc", " Volume eccentricity:"), ("vol_asph", " Volume  asphericity:")):
            got[key] = value(lab)[0]
        blocks[label] = got
    return blocks


def expected_distributions(s, dmax=DMAX):
    """The rows of the bond distributions: every neighbour within dmax of
    every atom, by ordered pair of chemical symbols in atom-list order,
    sorted and grouped against the first distance of each group."""
    m = np.diag(s["cell"])
    species = []
    for _, sym, _, _ in s["sites"]:
        if sym.upper() not in species:
            species.append(sym.upper())
    found = {}
    all_atoms = images(s)
    for _, sym, _, x in s["sites"]:
        centre = m @ np.array(x, float)
        for sym2, _, p in all_atoms:
            d = np.linalg.norm(p - centre)
            if 1e-3 < d <= dmax:
                found.setdefault((sym.upper(), sym2.upper()), []).append(d)
    rows = []
    for a in species:
        for b in species:
            if (a, b) not in found:
                continue
            ds = sorted(found[(a, b)])
            groups = []
            for d in ds:
                if groups and d - groups[-1][1] <= 1e-3:
                    groups[-1][0] += 1
                else:
                    groups.append([1, d])
            rows.append((a, b, len(ds), [(n, round(d, 4)) for n, d in groups]))
    return rows


def listed_distributions(text):
    rows = []
    for part in text.split(" Bond type: ")[1:]:
        head, _, rest = part.partition("\n")
        mm = re.match(r"(..) - (..)      Num:\s*(\d+)", head)
        groups = []
        for line in rest.split("\n")[1:]:
            w = line.split()
            if len(w) != 2:
                break
            groups.append((int(w[0]), float(w[1])))
        rows.append((mm.group(1).strip(), mm.group(2).strip(), int(mm.group(3)), groups))
    return rows


def check(name, listing, summary):
    s = STRUCTURES[name]
    bad = []
    # The sums of the structures whose neighbours within 3.2 A are all bonds.
    want = expected_sums(s) if "polyhedra" not in s else {}
    for label, hand in s["hand"].items():
        if abs(want[label] - hand) > 0.005:
            bad.append(f"oracle {label}: numpy {want[label]:.4f} against the hand value {hand}")
    got = {}
    for line in open(summary):
        mm = re.match(r"^    (\S+)\s.*\s(-?\d+\.\d+)\(\s*\d+\)\s*$", line)
        if mm:
            got[mm.group(1)] = float(mm.group(2))
    for label, value in want.items():
        if label not in got:
            bad.append(f"{label}: no sum in the summary")
        elif abs(got[label] - value) > 0.005:
            bad.append(f"{label}: valsum {got[label]} numpy {value:.4f}")
    text = open(listing).read()
    section = text.split("BONDS DISTRIBUTIONS")[1].split("Distortion for Coordination")[0].split("BOND-VALENCE AND")[0]
    want_rows, got_rows = expected_distributions(s), listed_distributions(section)
    if [r[:3] for r in want_rows] != [r[:3] for r in got_rows]:
        bad.append(f"pairs: valsum {[r[:3] for r in got_rows]} numpy {[r[:3] for r in want_rows]}")
    else:
        for w, g in zip(want_rows, got_rows):
            if [n for n, _ in w[3]] != [n for n, _ in g[3]] or any(
                    abs(dw - dg) > 1.5e-4 for (_, dw), (_, dg) in zip(w[3], g[3])):
                bad.append(f"{w[0]} - {w[1]}: valsum {g[3]} numpy {w[3]}")
    if "polyhedra" in s:
        blocks = listed_polyhedra(open(listing).read())
        for label, n in s["polyhedra"].items():
            if label not in blocks:
                bad.append(f"{label}: no polyhedron listed")
                continue
            exp, lst = expected_polyhedron(s, label, n), blocks[label]
            for key, value in exp.items():
                tol = {"centroid": 2e-4, "baricenter": 2e-4, "discrepancy": 0.05, "R": lst["R_tol"]}.get(key, 2e-3)
                if np.max(np.abs(np.asarray(lst[key]) - np.asarray(value))) > tol:
                    bad.append(f"{label} {key}: valsum {lst[key]} numpy {value}")
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        sys.stdout.write(make(sys.argv[2]))
    else:
        sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4]))
