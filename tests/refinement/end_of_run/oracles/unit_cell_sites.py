"""Compares the plain records of an atom-coordinate file with the unit-cell
sites gemmi derives from the asymmetric unit.

Usage: unit_cell_sites.py FILE HM_SYMBOL a b c alpha beta gamma LABEL x y z ...
For each label, prints "match LABEL N" when the records named LABEL_n hold
the N sites of gemmi's expansion (positions modulo 1 within 2e-4), else
"differ LABEL" with both lists.
"""
import sys

import gemmi

path, symbol = sys.argv[1], sys.argv[2]
cell = [float(v) for v in sys.argv[3:9]]
rest = sys.argv[9:]
st = gemmi.SmallStructure()
st.cell = gemmi.UnitCell(*cell)
st.spacegroup_hm = symbol
st.setup_cell_images()
labels = []
for i in range(0, len(rest), 4):
    site = gemmi.SmallStructure.Site()
    site.label = rest[i]
    site.fract = gemmi.Fractional(*[float(v) for v in rest[i + 1:i + 4]])
    site.occ = 1.0
    st.add_site(site)
    labels.append(rest[i])

written = {}
for line in open(path):
    name = line[:8].strip()
    if "_" not in name or line.startswith(("TITLE", "CELL", "SPGR")):
        continue
    label = name.rsplit("_", 1)[0]
    written.setdefault(label, []).append([float(line[9 + 8 * k:17 + 8 * k]) for k in range(3)])


def same(p, q):
    return all(min(abs(a - b) % 1.0, 1.0 - abs(a - b) % 1.0) < 2e-4 for a, b in zip(p, q))


expected = {}
for s in st.get_all_unit_cell_sites():
    expected.setdefault(s.label, []).append([s.fract.x, s.fract.y, s.fract.z])
for label in labels:
    e, w = expected.get(label, []), written.get(label, [])
    ok = len(e) == len(w) and all(any(same(p, q) for q in w) for p in e)
    print(("match %s %d" % (label, len(e))) if ok else ("differ %s %s %s" % (label, e, w)))
