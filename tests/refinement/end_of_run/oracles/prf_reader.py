"""Reads a profile file of the column layouts (tab-separated) or of the
plain layout (fixed columns) and prints what a plotting program recovers
from it, one item per line, so that the test can compare it with the
state the file was written from.

usage: prf_reader.py columns|plain FILE
"""
import sys


def read_columns(lines):
    out = []
    nph = int(lines[1][0:3])
    npts = int(lines[1][3:10])
    rest = lines[1][10:].split()
    out.append("head %d %d %s" % (nph, npts, " ".join(rest)))
    counts = []
    i = 2
    # counts of each phase, Nvk of each phase, Nex: on one line up to eight
    # phases, on two lines from nine on
    while len(counts) < 2 * nph + 1:
        counts += [int(v) for v in lines[i].split()]
        i += 1
    refl = counts[:nph]
    nvk = counts[nph:2 * nph]
    nex = counts[2 * nph]
    out.append("counts " + " ".join(map(str, refl)) + " | " + " ".join(map(str, nvk)) + " | %d" % nex)
    for _ in range(sum(nvk)):
        out.append("vector " + " ".join(lines[i].split()))
        i += 1
    for _ in range(nex):
        out.append("excluded " + " ".join(lines[i].split()))
        i += 1
    header = lines[i].split("\t")
    merged = "Bragg" in header
    i += 1
    amax = None
    for line in lines[i:]:
        f = line.split("\t")
        if f[1].strip() == "":
            # reflection row (Prf = 3)
            pos = float(f[0])
            marker = int(f[5])
            hkl = [int(v) for v in f[6].strip("()").split()]
            k = f[7].split()
            out.append("refl %.4f %d %d %d %d %s" % (pos, marker, hkl[0], hkl[1], hkl[2], " ".join(k)))
            continue
        x, yo, yc, diff, bg = (float(v) for v in f[:5])
        out.append("point %.4f %s %s %s %s" % (x, f[1].strip(), f[2].strip(), f[3].strip(), f[4].strip()))
        if merged and len(f) > 5:
            pos = float(f[5])
            marker = int(f[6])
            hkl = [int(v) for v in f[7].strip("()").split()]
            k = f[8].split()
            out.append("refl %.4f %d %d %d %d %s" % (pos, marker, hkl[0], hkl[1], hkl[2], " ".join(k)))
    return out


def read_plain(lines):
    out = []
    npts = int(lines[3][3:10])
    nph = int(lines[3][0:3])
    counts = [int(lines[4][5 * j:5 * j + 5]) for j in range(2 * nph)]  # by columns (16I5)
    nrefl = sum(counts[:nph])
    out.append("head %d %d" % (nph, npts))
    i = 5
    for name in ("yobs", "ycal"):
        vals = []
        while len(vals) < npts:
            vals += [float(v) for v in lines[i].split()]
            i += 1
        out.append(name + " " + " ".join("%.3f" % v for v in vals))
    words = []
    while len(words) < nrefl:
        # Ten columns each; a word that fills its ten columns (phases 9 to 16
        # reach eleven characters) is written wider after a blank, so the
        # words are always separated by blanks.
        words += [int(v) for v in lines[i].split()]
        i += 1
    for w in words:
        a = abs(w)
        q = int(w / 134217728)
        phase = q if w >= 0 else 8 - q
        out.append("word %d %d %d %d %d" % (((a // 65536) % 256) - 128, ((a // 256) % 256) - 128, (a % 256) - 128,
                                            (a // 16777216) % 8, phase))
    return out


def main():
    mode, name = sys.argv[1], sys.argv[2]
    with open(name) as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    out = read_columns(lines) if mode == "columns" else read_plain(lines)
    print("\n".join(out))


main()
