#!/usr/bin/python3
"""Writes inside_zone_table.txt: G_k and the characters of its irreps for k
on lines and planes inside the Brillouin zone, from the cctbx operators
alone (nothing of normode is read).

For each case: the centring vectors, one representative {R|t} per rotation
of G_k with cctbx's translation, and the characters of every irrep on these
representatives, a translation t standing for exp(+2 pi i k.t). The
characters come from the projective regular representation of the
representatives (regular_characters of irreps_check.py).

Run by hand when the table of cases changes:
  /usr/bin/python3 tests/programs/normode/oracles/make_inside_zone_table.py
"""
import os
import sys

import numpy as np
from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from irreps_check import factor_system, in_reciprocal, key, regular_characters  # noqa: E402

# The symbol as the run gives it, and k. Non-symmorphic groups with k on
# lines and planes inside the zone (k off the 1/24 grid among them), then
# symmorphic controls.
CASES = [
    ("F d -3 m", (0.1, 0.0, 0.0)),
    ("F d -3 m", (0.125, 0.0, 0.0)),
    ("F d -3 m", (1.0 / 6, 0.0, 0.0)),
    ("F d -3 m", (0.25, 0.0, 0.0)),
    ("F d -3 m", (0.1, 0.1, 0.1)),
    ("F d -3 m", (0.1, 0.1, 0.0)),
    ("F d -3 m", (1.0, 0.1, 0.0)),
    ("F d -3 m", (0.1, 0.2, 0.0)),
    ("P 42/m n m", (0.1, 0.0, 0.0)),
    ("P 42/m n m", (0.1, 0.1, 0.0)),
    ("P 42/m n m", (0.0, 0.0, 0.1)),
    ("P 42/m n m", (0.5, 0.5, 0.1)),
    ("P 42/m n m", (0.1, 0.2, 0.0)),
    ("P 63/m m c", (0.0, 0.0, 0.1)),
    ("P 63/m m c", (0.0, 0.0, 0.125)),
    ("P 63/m m c", (0.1, 0.0, 0.0)),
    ("P 63/m m c", (1.0 / 3, 1.0 / 3, 0.1)),
    ("P 63/m m c", (0.1, 0.0, 0.5)),
    ("P 63/m m c", (0.1, 0.2, 0.5)),
    ("P n m a", (0.1, 0.0, 0.0)),
    ("P n m a", (0.0, 0.1, 0.0)),
    ("P n m a", (0.0, 0.0, 0.125)),
    ("P n m a", (0.5, 0.1, 0.0)),
    ("P n m a", (0.1, 0.25, 0.3)),
    ("I 41/a m d", (0.0, 0.0, 0.1)),
    ("I 41/a m d", (0.1, 0.0, 0.0)),
    ("I 41/a m d", (0.1, 0.1, 0.0)),
    ("I 41/a m d", (0.1, 0.2, 0.0)),
    ("P m -3 m", (0.1, 0.0, 0.0)),
    ("P m -3 m", (0.1, 0.1, 0.1)),
    ("F m -3 m", (0.1, 0.0, 0.0)),
    ("P 4/m m m", (0.1, 0.1, 0.3)),
    ("P 6/m m m", (0.0, 0.0, 0.1)),
]


def representatives(symbol, k):
    group = sgtbx.space_group_info(symbol).group()
    ltr = [np.array(group(i, 0, 0).t().as_double()) for i in range(group.n_ltr())]
    reps = {}
    for op in group.all_ops():
        r = np.array(op.r().as_double()).round().astype(int).reshape(3, 3)
        t = np.array(op.t().as_double()) % 1.0
        if key(r) not in reps and in_reciprocal(k @ r - k, ltr):
            reps[key(r)] = (r, t)
    return ltr, list(reps.values())


def case_text(symbol, k):
    k = np.array(k)
    ltr, ops = representatives(symbol, k)
    prod, omega = factor_system(ops, k, ltr)
    chars = regular_characters(prod, omega)
    unit = [key(r) for r, _ in ops].index(key(np.eye(3, dtype=int)))
    dims = [int(round(ch[unit].real)) for ch in chars]
    assert sum(d * d for d in dims) == len(ops)
    out = ["case %s %.9f %.9f %.9f" % (symbol, k[0], k[1], k[2])]
    out.append("centring %d" % len(ltr))
    out += ["%.9f %.9f %.9f" % tuple(t) for t in ltr]
    out.append("ops %d" % len(ops))
    for r, t in ops:
        out.append(" ".join(str(x) for x in r.flatten()) + " %.9f %.9f %.9f" % tuple(t))
    out.append("irreps %d" % len(chars))
    out.append(" ".join(str(d) for d in dims))
    for ch in chars:
        out.append(" ".join("%.6f %.6f" % (z.real, z.imag) for z in ch))
    out.append("end")
    return "\n".join(out) + "\n"


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "inside_zone_table.txt")
    text = "".join(case_text(symbol, k) for symbol, k in CASES)
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
