"""Oracle for Hall symbols beyond the table: the group built, or the refusal,
against gemmi's reading of the same symbol.

Reads lines from standard input, one per symbol:

  <Hall symbol><TAB>ops<TAB><op>;<op>;...     the whole group built
  <Hall symbol><TAB>refused<TAB><message>     the symbol was refused

Operators are twelve integers: the rotation row by row, then the translation
in 24ths of the cell edges reduced into 0..23.

What holds: an operator list built is a group (each operator once, closed
under composition modulo whole cell translations); where gemmi reads the
symbol into a group and its terms close on the symbol's lattice (closed
here, with no pure translation beyond the lattice), it is gemmi's group,
and a refusal is only the one of the table of at most 24 reduced
operators. Where gemmi refuses the symbol, reads it into operators that are
no group, or the terms do not close on the lattice, the symbol is refused
or built into a group.

Prints one line "MISMATCH <symbol>: <what>" per disagreement, then the
counts "checked <n> built <b> refused <r>".
"""
import sys

import gemmi
import numpy as np

from gemmi_ops import key_of, parse_ops


def compose(a, b):
    """a after b, twelve-integer keys, translations in 24ths."""
    ra = [a[3 * i:3 * i + 3] for i in range(3)]
    rb = [b[3 * i:3 * i + 3] for i in range(3)]
    rot = tuple(sum(ra[i][k] * rb[k][j] for k in range(3)) for i in range(3) for j in range(3))
    tran = tuple((sum(ra[i][k] * b[9 + k] for k in range(3)) + a[9 + i]) % 24 for i in range(3))
    return rot + tran


def codes(rot, tran):
    """One integer per operator (rotation entries from -4 to 4)."""
    r = (rot.reshape(len(rot), 9) + 4) @ (9 ** np.arange(9, dtype=np.int64))
    return (r * 24 + tran[:, 0]) * 576 + tran[:, 1] * 24 + tran[:, 2]


def is_group(ops):
    """The set holds the identity and every product of two of its operators."""
    if (1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0) not in ops:
        return False
    a = np.array(sorted(ops), dtype=np.int64)
    rot = a[:, :9].reshape(-1, 3, 3)
    tran = a[:, 9:]
    prot = np.einsum("aij,bjk->abik", rot, rot).reshape(-1, 3, 3)
    ptran = ((np.einsum("aij,bj->abi", rot, tran) + tran[:, None, :]) % 24).reshape(-1, 3)
    if np.abs(prot).max() > 4:
        return False
    return bool(np.isin(codes(prot, ptran), codes(rot, tran)).all())


IDENTITY_ROTATION = (1, 0, 0, 0, 1, 0, 0, 0, 1)


def closes_on_lattice(symbol):
    """The terms of the symbol, closed here with the centring of its
    lattice letter modulo whole cell translations, give no pure translation
    beyond the letter's lattice. gemmi's own reading compares rotations
    alone and passes over what does not close ("B 2xa 2x" is read as B 2x 2,
    "-P -2y 1d" as -P -2y)."""
    gens = gemmi.generators_from_hall(symbol)
    letter_centring = {tuple(c) for c in gens.cen_ops}
    ops = {key_of(op) for op in gens.sym_ops}
    for c in gens.cen_ops:
        ops.add(IDENTITY_ROTATION + tuple(t % 24 for t in c))
    # A finite group is what the generators reach from the identity.
    generators = list(ops)
    group = {IDENTITY_ROTATION + (0, 0, 0)}
    frontier = list(group)
    while frontier:
        nxt = []
        for a in frontier:
            for g in generators:
                p = compose(a, g)
                if p not in group:
                    group.add(p)
                    nxt.append(p)
        if len(group) > 400:
            return False
        frontier = nxt
    pure = {k[9:] for k in group if k[:9] == IDENTITY_ROTATION}
    return pure == letter_centring


def gemmi_group(symbol):
    """gemmi's operator set of the symbol, or None when gemmi refuses it,
    when its operators are no group, or when the terms do not close on the
    symbol's lattice."""
    try:
        ops = gemmi.symops_from_hall(symbol)
        if not closes_on_lattice(symbol):
            return None
    except (RuntimeError, ValueError):
        return None
    keys = [key_of(op) for op in ops]
    out = set(keys)
    if len(out) != len(keys) or not is_group(out):
        return None
    return out


def main():
    checked = built = refused = 0
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        symbol, kind, rest = line.split("\t")
        checked += 1
        want = gemmi_group(symbol)
        if kind == "refused":
            refused += 1
            if want is not None and "Dimension of Table exceeded" not in rest:
                print("MISMATCH %s: refused (%s), gemmi builds a group of %d operators"
                      % (symbol, rest.strip(), len(want)))
            continue
        built += 1
        items = [s for s in rest.split(";") if s.strip()]
        got = parse_ops(rest)
        if len(got) != len(items):
            print("MISMATCH %s: %d operators listed, %d distinct" % (symbol, len(items), len(got)))
        if not is_group(got):
            print("MISMATCH %s: the %d operators are no group" % (symbol, len(got)))
        if want is not None and got != want:
            print("MISMATCH %s: %d operators, gemmi %d" % (symbol, len(got), len(want)))
    print("checked %d built %d refused %d" % (checked, built, refused))


if __name__ == "__main__":
    main()
