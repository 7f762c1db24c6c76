#!/usr/bin/python3
"""Independent checks of the little group of k and its irreps.

Reads cases from standard input (the group as a cctbx symbol, k, the
representative elements with their translations, and the matrices of the
irreps on them) and checks, with a translation t represented by
exp(+2 pi i k.t):
  - the rotations of G_k equal those of the cctbx operators with kR - k in
    the reciprocal lattice of the centred lattice (spglib's operators of the
    same Hall symbol give the same set);
  - D(g1) D(g2) = exp(2 pi i k.L) D(g1 g2) with L the lattice vector that
    returns g1 g2 to its representative;
  - first orthogonality, sum of squared dimensions = order, the number of
    irreps = the dimension of the centre of the twisted group algebra;
  - the characters equal, up to the order of the irreps, those obtained by
    diagonalising a random central element of the projective regular
    representation.
Prints "ok <case>" or "FAIL <case>: reason" per case.
"""
import functools
import sys

import numpy as np
from cctbx import sgtbx
import spglib

TOL = 1e-4


@functools.lru_cache(maxsize=None)
def cctbx_ops(symbol):
    g = sgtbx.space_group_info(symbol).group()
    rots = []
    for s in g.smx():
        rots.append(np.array(s.r().num(), dtype=int).reshape(3, 3))
    ltr = [np.array(g(i, 0, 0).t().as_double()) for i in range(g.n_ltr())]
    inv = g.is_centric()
    allr = []
    for r in rots:
        allr.append(r)
        if inv:
            allr.append(-r)
    return g, allr, ltr


def in_reciprocal(h, ltr):
    if np.max(np.abs(h - np.round(h))) > TOL:
        return False
    return all(abs(h @ t - round(h @ t)) < TOL for t in ltr)


def in_lattice(v, ltr):
    return any(np.max(np.abs(v - t - np.round(v - t))) < TOL for t in ltr)


def key(r):
    return tuple(int(x) for x in r.flatten())


def spglib_rotations(group):
    hall = group.type().hall_symbol().strip()
    number = group.type().number()
    for h in range(1, 531):
        t = spglib.get_spacegroup_type(h)
        hs = t.hall_symbol if hasattr(t, "hall_symbol") else t["hall_symbol"]
        num = t.number if hasattr(t, "number") else t["number"]
        if num == number and hs.replace(" ", "").lower() == hall.replace(" ", "").lower():
            s = spglib.get_symmetry_from_database(h)
            return {key(r) for r in s["rotations"]}
    # The same group with other translations (origin or glide letters):
    # the first setting of the number on the same centred lattice.
    letter = hall.lstrip("-").strip()[0]
    for h in range(1, 531):
        t = spglib.get_spacegroup_type(h)
        hs = t.hall_symbol if hasattr(t, "hall_symbol") else t["hall_symbol"]
        num = t.number if hasattr(t, "number") else t["number"]
        if num == number and hs.lstrip("-").strip()[0] == letter:
            s = spglib.get_symmetry_from_database(h)
            return {key(r) for r in s["rotations"]}
    return None


@functools.lru_cache(maxsize=None)
def spglib_rotations_of(symbol):
    return spglib_rotations(cctbx_ops(symbol)[0])


def read_cases(lines):
    it = iter(lines)
    for line in it:
        if not line.startswith("case"):
            continue
        name = line.split(None, 1)[1].strip()
        symbol = next(it).strip()
        k = np.array([float(x) for x in next(it).split()])
        n = int(next(it).split()[1])
        ops = []
        for _ in range(n):
            v = [float(x) for x in next(it).split()]
            ops.append((np.array(v[:9]).round().astype(int).reshape(3, 3), np.array(v[9:12])))
        m = int(next(it).split()[1])
        dims = [int(x) for x in next(it).split()]
        if m == 0:
            dims = []
        mats = []
        for i in range(m):
            mi = []
            for e in range(n):
                v = [float(x) for x in next(it).split()]
                z = np.array(v[0::2]) + 1j * np.array(v[1::2])
                mi.append(z.reshape(dims[i], dims[i]))
            mats.append(mi)
        assert next(it).strip() == "end"
        yield name, symbol, k, ops, dims, mats


def factor_system(ops, k, ltr):
    """For representatives (R, t) of a group closed by rotations: prod[a, b]
    the index of the product's rotation and omega[a, b] = exp(2 pi i k.L),
    L = t_a + R_a t_b - t_ab; None when some L is no lattice vector."""
    n = len(ops)
    index = {key(r): e for e, (r, _) in enumerate(ops)}
    prod = np.zeros((n, n), dtype=int)
    omega = np.zeros((n, n), dtype=complex)
    for a, (ra, ta) in enumerate(ops):
        for b, (rb, tb) in enumerate(ops):
            c = index[key(ra @ rb)]
            lvec = ta + ra @ tb - ops[c][1]
            if not in_lattice(lvec, ltr):
                return None
            prod[a, b] = c
            omega[a, b] = np.exp(2j * np.pi * (k @ lvec))
    return prod, omega


def regular_characters(prod, omega):
    """The characters of the irreps of a finite group with the factor
    system omega (prod[a, b] the index of the product), from the projective
    regular representation: a random element of the centre of the twisted
    group algebra, diagonalised, gives one eigenspace per irrep."""
    n = prod.shape[0]
    reg = []
    for a in range(n):
        p = np.zeros((n, n), dtype=complex)
        for h in range(n):
            p[prod[a, h], h] = omega[a, h]
        reg.append(p)
    # Central elements z = sum c_h P(h): [P(g), z] = 0 for all g.
    rows = []
    for g in range(n):
        cols = [(reg[g] @ reg[h] - reg[h] @ reg[g]).flatten() for h in range(n)]
        rows.append(np.array(cols).T)
    system = np.vstack(rows)
    _, s, vh = np.linalg.svd(system, full_matrices=False)
    null = vh[np.sum(s > 1e-8):].conj().T
    rng = np.random.default_rng(7)
    c = null @ (rng.normal(size=null.shape[1]) + 1j * rng.normal(size=null.shape[1]))
    z = sum(c[h] * reg[h] for h in range(n))
    w, v = np.linalg.eig(z)
    ref = []
    used = np.zeros(n, dtype=bool)
    for i in range(n):
        if used[i]:
            continue
        cluster = np.abs(w - w[i]) < 1e-6 * max(1.0, np.max(np.abs(w)))
        used |= cluster
        q, _ = np.linalg.qr(v[:, cluster])
        proj = q @ q.conj().T
        d = int(round(np.sqrt(cluster.sum())))
        ref.append(np.array([np.trace(reg[g] @ proj) / d for g in range(n)]))
    return ref


def check(name, symbol, k, ops, dims, mats):
    group, allr, ltr = cctbx_ops(symbol)
    want = {key(r) for r in allr if in_reciprocal(k @ r - k, ltr)}
    got = {key(r) for r, _ in ops}
    if len(got) != len(ops):
        return "repeated rotations"
    if got != want:
        return "rotations differ: %d from cctbx, %d here" % (len(want), len(got))
    sp = spglib_rotations_of(symbol)
    if sp is not None:
        sp_want = {r for r in sp if in_reciprocal(k @ np.array(r).reshape(3, 3) - k, ltr)}
        if sp_want != want:
            return "spglib and cctbx disagree"
    if not mats:
        return None
    n = len(ops)
    system = factor_system(ops, k, ltr)
    if system is None:
        return "product off the lattice"
    prod, omega = system
    for i, mi in enumerate(mats):
        for a in range(n):
            for b in range(n):
                lhs = mi[a] @ mi[b]
                rhs = omega[a, b] * mi[prod[a, b]]
                if np.max(np.abs(lhs - rhs)) > TOL:
                    return "irrep %d is no representation (elements %d, %d)" % (i + 1, a + 1, b + 1)
    chars = np.array([[np.trace(mi[e]) for e in range(n)] for mi in mats])
    gram = chars @ chars.conj().T
    if np.max(np.abs(gram - n * np.eye(len(mats)))) > 1e-3:
        return "characters not orthogonal"
    if sum(d * d for d in dims) != n:
        return "sum of squared dimensions %d, order %d" % (sum(d * d for d in dims), n)
    ref = regular_characters(prod, omega)
    if len(ref) != len(mats):
        return "%d irreps, %d regular classes" % (len(mats), len(ref))
    for i, ch in enumerate(chars):
        if not any(np.max(np.abs(ch - r)) < 1e-3 for r in ref):
            return "character of irrep %d not in numpy's table" % (i + 1)
    return None


def main():
    bad = 0
    for case in read_cases(sys.stdin.read().splitlines()):
        why = check(*case)
        if why:
            bad += 1
            print("FAIL %s: %s" % (case[0], why))
        else:
            print("ok %s" % case[0])
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
