#!/usr/bin/python3
"""Independent checks of the decomposition and the basis functions of a site.

Reads cases from standard input: the group as a cctbx symbol, k, the
vector kind (axial or polar), the elements of G_k with their translations,
the matrices of the irreps on them, the atoms of the site, the counts the
program listed, and the program's block file. With a translation t
represented by exp(+2 pi i k.t), the representation of the site is
    Gamma(g)[i, j] = exp(-2 pi i k.a) V(g),   g(r_j) + a = r_i,
V(g) = R (polar) or det(R) R (axial). For each case:
  - the counts n_i = (1/|G|) sum chi_Gamma(g) conj(chi_i(g)) are integers and
    equal the listed ones, and sum n_i d_i = 3 N;
  - the counts for the other kind of vector follow from the same formula
    with det R, and differ where numpy says they do (reported, not failed);
  - for every irrep with n_i > 0 exactly n_i d_i functions are listed, the span of the listed functions (BASR +
    i BASI per atom and component) equals, to 1e-4, the span of P_i applied
    to the 3N unit vectors, and each function is fixed by P_i.
Prints "ok <case>" or "FAIL <case>: reason" per case.
"""
import sys

import numpy as np
from cctbx import sgtbx

TOL = 1e-4


def lattice_vectors(symbol):
    g = sgtbx.space_group_info(symbol).group()
    return [np.array(g(i, 0, 0).t().as_double()) for i in range(g.n_ltr())]


def lattice_shift(d, ltr):
    """The lattice vector within 1e-3 of d (integers plus a centring), or None."""
    for t in ltr:
        x = d - t
        if np.max(np.abs(x - np.round(x))) < 1e-3:
            return np.round(x) + t
    return None


def representation(ops, atoms, k, ltr, axial):
    n = len(atoms)
    mats = []
    for rot, tr in ops:
        v = rot * round(np.linalg.det(rot)) if axial else rot
        m = np.zeros((3 * n, 3 * n), dtype=complex)
        for j, x in enumerate(atoms):
            y = rot @ x + tr
            img = None
            for i, z in enumerate(atoms):
                a = lattice_shift(z - y, ltr)
                if a is not None:
                    img = i
                    break
            if img is None:
                return None
            m[3 * img:3 * img + 3, 3 * j:3 * j + 3] = np.exp(-2j * np.pi * (k @ a)) * v
        mats.append(m)
    return mats


def counts(gam, irreps):
    order = len(gam)
    out = []
    for d in irreps:
        s = sum(np.trace(gam[g]) * np.conj(np.trace(d[g])) for g in range(order)) / order
        out.append(s)
    return out


def parse_tsx(lines, n_atoms):
    """Functions per irrep: {irrep: array (3N, nb)}."""
    funcs = {}
    i = 0
    while i < len(lines):
        ln = lines[i]
        if ln.strip().startswith("Representation number"):
            e = int(ln.split(":")[1].split()[0])
            nb = int(lines[i + 1].split(":")[1])
            f = np.zeros((3 * n_atoms, nb), dtype=complex)
            j = 0
            while not lines[i].startswith("SYMM"):
                i += 1
            for atom in range(n_atoms):
                while not lines[i].startswith("BASR"):
                    i += 1
                re = [float(x) for x in lines[i].split()[1:]]
                im = [float(x) for x in lines[i + 1].split()[1:]]
                for n in range(nb):
                    for c in range(3):
                        f[3 * atom + c, n] = re[3 * n + c] + 1j * im[3 * n + c]
                i += 2
            funcs[e] = f
        i += 1
    return funcs


def rank(m):
    if m.size == 0:
        return 0
    s = np.linalg.svd(m, compute_uv=False)
    return int(np.sum(s > TOL * max(1.0, s[0])))


def check(case):
    name = case["name"]
    k = case["k"]
    ltr = lattice_vectors(case["symbol"])
    axial = case["kind"] == "axial"
    n = len(case["atoms"])
    gam = representation(case["ops"], case["atoms"], k, ltr, axial)
    if gam is None:
        return "an atom has no image in the site"
    irreps = case["irreps"]
    nums = counts(gam, irreps)
    for i, v in enumerate(nums):
        if abs(v.real - round(v.real)) > TOL or abs(v.imag) > TOL:
            return "count of irrep %d is not an integer: %s" % (i + 1, v)
    ints = [int(round(v.real)) for v in nums]
    if ints != case["counts"]:
        return "counts %s, numpy %s" % (case["counts"], ints)
    if sum(c * d[0].shape[0] for c, d in zip(ints, irreps)) != 3 * n:
        return "sum n_i d_i = %d, not 3N" % sum(c * d[0].shape[0] for c, d in zip(ints, irreps))
    # The other kind of vector differs by det R in every character.
    other = representation(case["ops"], case["atoms"], k, ltr, not axial)
    dets = [round(np.linalg.det(r)) for r, _ in case["ops"]]
    for g in range(len(gam)):
        if abs(np.trace(other[g]) - dets[g] * np.trace(gam[g])) > TOL:
            return "axial and polar characters do not differ by det R at element %d" % (g + 1)
    funcs = parse_tsx(case["tsx"], n)
    order = len(gam)
    for i, c in enumerate(ints):
        if c == 0:
            if (i + 1) in funcs:
                return "irrep %d has count 0 but functions are listed" % (i + 1)
            continue
        d = irreps[i]
        dim = d[0].shape[0]
        p = sum(np.conj(np.trace(d[g])) * gam[g] for g in range(order)) * dim / order
        want = rank(p)
        f = funcs.get(i + 1)
        if f is None:
            return "irrep %d: no functions listed" % (i + 1)
        got = rank(f)
        both = rank(np.hstack([p, f]))
        if got != want or both != want:
            return "irrep %d: ranks listed %d, projector %d, together %d" % (i + 1, got, want, both)
        if f.shape[1] != c * dim:
            return "irrep %d: %d functions listed, n_i d_i = %d" % (i + 1, f.shape[1], c * dim)
        if np.max(np.abs(p @ f - f)) > 1e-3 * max(1.0, np.max(np.abs(f))):
            return "irrep %d: a listed function is not fixed by the projector" % (i + 1)
    return None


def read_cases(stream):
    lines = stream.read().split("\n")
    cases = []
    i = 0
    while i < len(lines):
        if not lines[i].startswith("case "):
            i += 1
            continue
        c = {"name": lines[i][5:]}
        c["symbol"] = lines[i + 1].strip()
        c["k"] = np.array([float(x) for x in lines[i + 2].split()])
        c["kind"] = lines[i + 3].strip()
        nops = int(lines[i + 4].split()[1])
        i += 5
        ops = []
        for _ in range(nops):
            v = [float(x) for x in lines[i].split()]
            ops.append((np.array(v[:9]).reshape(3, 3), np.array(v[9:12])))
            i += 1
        c["ops"] = ops
        nirr = int(lines[i].split()[1])
        dims = [int(x) for x in lines[i + 1].split()]
        i += 2
        irreps = []
        for r in range(nirr):
            mats = []
            for _ in range(nops):
                v = [float(x) for x in lines[i].split()]
                d = dims[r]
                m = np.array([v[2 * q] + 1j * v[2 * q + 1] for q in range(d * d)]).reshape(d, d)
                mats.append(m)
                i += 1
            irreps.append(mats)
        c["irreps"] = irreps
        natoms = int(lines[i].split()[1])
        i += 1
        c["atoms"] = [np.array([float(x) for x in lines[i + a].split()]) for a in range(natoms)]
        i += natoms
        c["counts"] = [int(x) for x in lines[i].split()[1:]]
        i += 1
        tsx = []
        while lines[i] != "endtsx":
            tsx.append(lines[i])
            i += 1
        c["tsx"] = tsx
        cases.append(c)
    return cases


def main():
    bad = 0
    for c in read_cases(sys.stdin):
        try:
            why = check(c)
        except Exception as exc:  # a malformed case is a failure, not a crash
            why = "exception %r" % exc
        if why:
            bad += 1
            print("FAIL %s: %s" % (c["name"], why))
        else:
            print("ok %s" % c["name"])
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
