"""Checks site constraints of positions and displacement parameters.

Input, one record per line:
  G <Hall symbol>
  P <x> <y> <z> | <3 coordinate codes> | <6 betas> | <6 beta codes>
Each P line is a site of the last group with the codewords that the
constraint routines left (every refinable quantity was given a number of its
own first). A codeword is sign(m) * (10 n + |m|); n = 0 fixed.

For every site the coordinates and the betas must have as many free
parameters as cctbx's site constraints and ADP constraints give, every
parameter's direction must be invariant under the site symmetry, and the
constrained betas must be compatible with it.
Prints MISMATCH lines and a last line "CHECKED <sites>".
"""
import sys

from cctbx import sgtbx


def decode(c):
    a = abs(c)
    n = int(a / 10.0 + 1e-6)
    m = a - 10 * n
    return n, (m if c >= 0 else -m)


def directions(codes):
    """Parameter number -> direction vector over the quantities."""
    d = {}
    for k, c in enumerate(codes):
        n, m = decode(c)
        if n == 0 or abs(m) < 1e-6:
            continue
        d.setdefault(n, [0.0] * len(codes))[k] += m
    return d


def frac_close(a, b, tol=1e-4):
    for u, v in zip(a, b):
        t = (u - v) % 1.0
        if min(t, 1.0 - t) > tol:
            return False
    return True


def main():
    group = None
    uc = None
    hall = ""
    checked = 0
    bad = 0
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        if line.startswith("G "):
            hall = line[2:].strip()
            info = sgtbx.space_group_info(symbol="Hall: " + hall)
            group = info.group()
            uc = info.any_compatible_unit_cell(volume=1000)
            continue
        parts = [p.split() for p in line[2:].split("|")]
        x = tuple(float(v) for v in parts[0])
        xcodes = [float(v) for v in parts[1]]
        betas = tuple(float(v) for v in parts[2])
        bcodes = [float(v) for v in parts[3]]
        ss = sgtbx.site_symmetry(uc, group, x, 0.01, False)
        tag = "%s at %s" % (hall, " ".join("%.4f" % v for v in x))
        sop = ss.special_op()
        # Coordinates.
        xd = directions(xcodes)
        nfree = ss.site_constraints().n_independent_params()
        if len(xd) != nfree:
            print("MISMATCH %s: coordinate parameters %d, cctbx %d (codes %s)" % (tag, len(xd), nfree, xcodes))
            bad += 1
        for n, v in xd.items():
            moved = tuple(x[i] + 0.01 * v[i] for i in range(3))
            if not frac_close(sop * moved, moved):
                print("MISMATCH %s: coordinate parameter %d moves the atom off its site (codes %s)" % (tag, n, xcodes))
                bad += 1
        # Betas.
        bd = directions(bcodes)
        nfree = ss.adp_constraints().n_independent_params()
        if len(bd) != nfree:
            print("MISMATCH %s: beta parameters %d, cctbx %d (codes %s)" % (tag, len(bd), nfree, bcodes))
            bad += 1
        for n, v in bd.items():
            avg = ss.average_u_star(tuple(v))
            if max(abs(a - b) for a, b in zip(avg, v)) > 1e-5:
                print("MISMATCH %s: beta parameter %d is not invariant (codes %s)" % (tag, n, bcodes))
                bad += 1
        if not ss.is_compatible_u_star(betas, 1e-5):
            print("MISMATCH %s: constrained betas %s not compatible" % (tag, betas))
            bad += 1
        checked += 1
    print("CHECKED %d" % checked)


if __name__ == "__main__":
    main()
