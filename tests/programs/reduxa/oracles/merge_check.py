"""Independent recomputation of reduxa's merging, from numpy and gemmi.

  merge_check.py make DIR    writes, for a P 21/c and an F-centred cubic
                             crystal, observations with noise of a fixed
                             seed in the layouts 0, 4 and 9, and an input
                             file for each (DIR/<case>.red, <case>.hkl)
  merge_check.py check DIR   compares reduxa's <case>.out, .int and .rej
                             with a numpy recomputation from the values as
                             written in the reflection files; prints "ok"
                             or the differences and exits 1

Equivalence comes from gemmi's operators (Friedel mates included),
absences from gemmi's is_systematically_absent; means, spreads, both
sigmas, dubious flags, R-internal and R-weighted from the formulas of the
weighted merge written here with numpy.
"""
import math
import os
import sys

import gemmi
import numpy as np

CRYSTALS = {
    "mono": ("P 1 21/c 1", "P 21/c", (5.1, 7.3, 8.2, 90.0, 104.0, 90.0), 3),
    "cubf": ("F m -3 m", "F m -3 m", (6.0, 6.0, 6.0, 90.0, 90.0, 90.0), 4),
}
LAYOUTS = (0, 4, 9)
WAVE = 1.0


def cases():
    for name in CRYSTALS:
        for code in LAYOUTS:
            yield name, code


def key_of(ops, h):
    imgs = []
    for op in ops.sym_ops:
        g = op.apply_to_hkl(list(h))
        imgs.append(tuple(g))
        imgs.append(tuple(-x for x in g))
    return max(imgs)


def two_theta(cell, h):
    d = cell.calculate_d(list(h))
    return 2.0 * math.degrees(math.asin(WAVE / (2.0 * d)))


def line(code, numor, h, i, s, tt):
    if code == 0:
        return "%4d%4d%4d%8.2f%8.2f" % (h[0], h[1], h[2], i, s)
    if code == 4:
        return "%6d%4d%4d%4d%10.2f%10.2f%8.2f%8.2f%8.2f%8.2f" % (numor, h[0], h[1], h[2], i, s, tt, tt / 2, 0, 0)
    return "%6d%10.4f%10.4f%10.4f%10.2f%10.2f%8.2f%8.2f%8.2f%8.2f" % (numor, h[0], h[1], h[2], i, s, tt, tt / 2, 0, 0)


def make(d):
    rng = np.random.default_rng(20240611)
    for name, code in cases():
        hall, symbol, par, hmax = CRYSTALS[name]
        ops = gemmi.SpaceGroup(hall).operations()
        cell = gemmi.UnitCell(*par)
        rows = []
        numor = 0
        rng_hkl = range(-hmax, hmax + 1)
        for h in ((a, b, c) for a in rng_hkl for b in rng_hkl for c in rng_hkl):
            if h == (0, 0, 0) or rng.random() > 0.5:
                continue
            true_i = float(rng.uniform(20.0, 900.0))
            for _ in range(int(rng.integers(1, 4))):
                g = ops.sym_ops[int(rng.integers(len(ops.sym_ops)))].apply_to_hkl(list(h))
                if rng.random() < 0.5:
                    g = [-x for x in g]
                s = float(math.sqrt(true_i) + rng.uniform(0.5, 3.0))
                obs = max(true_i + float(rng.normal()) * s * 1.5, 5.0)
                numor += 1
                rows.append(line(code, numor, g, obs, s, two_theta(cell, g)))
        case = "%s%d" % (name, code)
        with open(os.path.join(d, case + ".hkl"), "w") as f:
            f.write("\n".join(rows) + "\n")
        stati = "STATI\n" if code == 4 else ""
        with open(os.path.join(d, case + ".red"), "w") as f:
            f.write("TITLE merge check %s\nINPFIL %s.hkl\nOUTFIL %s\nHKL_T %d\nSPGR %s\n"
                    "CELL %g %g %g %g %g %g\nWAVE %g\n%s" % (case, case, case, code, symbol, *par, WAVE, stati))


def read_obs(path, code):
    out = []
    for t in open(path).read().splitlines():
        if code == 0:
            h = (int(t[0:4]), int(t[4:8]), int(t[8:12]))
            i, s = float(t[12:20]), float(t[20:28])
        elif code == 4:
            h = (int(t[6:10]), int(t[10:14]), int(t[14:18]))
            i, s = float(t[18:28]), float(t[28:38])
        else:
            h = tuple(int(round(float(t[a:a + 10]))) for a in (6, 16, 26))
            i, s = float(t[36:46]), float(t[46:56])
        out.append((h, i, s))
    return out


def expected(ops, obs, stati, warn=0.25):
    groups = {}
    absent = []
    for h, i, s in obs:
        if ops.is_systematically_absent(list(h)):
            absent.append(h)
        else:
            groups.setdefault(key_of(ops, h), []).append((i, s))
    res = {}
    si = sd = sw = swd = 0.0
    for k, m in groups.items():
        i = np.array([x[0] for x in m])
        s = np.array([x[1] for x in m])
        w = (1 / s**2) / np.sum(1 / s**2)
        mean = float(np.sum(w * i))
        spread = float(np.sqrt(np.sum(w * (i - mean) ** 2)))
        prop = float(np.sqrt(np.sum(s**2)) / len(m))
        avg = float(np.mean(s))
        sig = prop if stati else max(avg, spread)
        dub = bool(np.any(np.abs(mean - i) / mean > warn))
        res[k] = (len(m), mean, sig, dub)
        if len(m) > 1:
            c = 1.0 / np.sum(1 / s**2)
            si += np.sum(i)
            sd += np.sum(np.abs(mean - i))
            sw += np.sum(c * (i / s) ** 2)
            swd += np.sum(c * (mean - i) ** 2 / s**2)
    rint = 100 * sd / max(si, 1.0)
    rw = 100 * math.sqrt(swd / max(sw, 1.0))
    return res, absent, rint, rw


def near(a, b, tol):
    return abs(a - b) <= tol + 1e-9


def check(d):
    bad = []
    for name, code in cases():
        hall = CRYSTALS[name][0]
        ops = gemmi.SpaceGroup(hall).operations()
        case = "%s%d" % (name, code)
        obs = read_obs(os.path.join(d, case + ".hkl"), code)
        res, absent, rint, rw = expected(ops, obs, code == 4)
        out = open(os.path.join(d, case + ".out")).read().splitlines()
        got = {}
        for t in out:
            if t.startswith("   =>   ") and len(t) >= 62:
                h = (int(t[8:12]), int(t[12:16]), int(t[16:20]))
                got[key_of(ops, h)] = (int(t[20:24]), float(t[38:50]), float(t[50:62]), "Dubious" in t[62:])
        if set(got) != set(res):
            bad.append("%s: independent reflections differ: %d against %d" % (case, len(got), len(res)))
            continue
        for k, (n, mean, sig, dub) in res.items():
            g = got[k]
            # Printed to 3 decimals from single-precision sums: one unit of
            # the last place may differ.
            if g[0] != n or not near(g[1], mean, 0.0015) or not near(g[2], sig, 0.0015) or g[3] != dub:
                bad.append("%s %s: reduxa %s, numpy %s" % (case, k, g, (n, round(mean, 3), round(sig, 3), dub)))
        stat = {t[:47]: float(t[47:]) for t in out if t.startswith(" => R-")}
        if not near(stat[" => R-internal for equivalent reflections (%): "], rint, 0.0051):
            bad.append("%s: R-internal %s against %.4f" % (case, stat, rint))
        if not near(stat[" => R-weighted for equivalent reflections (%): "], rw, 0.0051):
            bad.append("%s: R-weighted %s against %.4f" % (case, stat, rw))
        rej = [tuple(int(t[a:a + 4]) for a in (0, 4, 8)) for t in open(os.path.join(d, case + ".rej")).read().splitlines() if t.strip()]
        if sorted(rej) != sorted(absent):
            bad.append("%s: rejected %d, absent %d" % (case, len(rej), len(absent)))
        ints = open(os.path.join(d, case + ".int")).read().splitlines()[3:]
        for t in ints:
            h = (int(t[0:4]), int(t[4:8]), int(t[8:12]))
            if ops.is_systematically_absent(list(h)):
                bad.append("%s: absent %s written to .int" % (case, h))
        if len(ints) != len(res):
            bad.append("%s: .int holds %d reflections, %d expected" % (case, len(ints), len(res)))
        if not any(v[3] for v in res.values()) or all(v[0] == 1 for v in res.values()):
            bad.append("%s: the fixture has no dubious or no multiple group" % case)
    if bad:
        print("\n".join(bad[:40]))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](sys.argv[2])
