# Independent reading of a powder CIF with profile data, by gemmi's CIF
# reader (loops by tag) and by xrayutilities' powder-CIF reader: prints
# "W wavelength", "P x yobs ycalc" for every profile point (gemmi), "X x
# yobs ycalc" for every point xrayutilities reads, and "R h k l d phase"
# for every reflection (gemmi). Standard uncertainties in brackets are
# dropped. xrayutilities' reader takes no blank line between a loop's names
# and its values: it reads a copy without such lines. Without the scratch
# copy's name, gemmi's reading alone.
# Usage: cif_profile.py file.cif [scratch_copy.cif]
import re
import sys

import gemmi


def num(text):
    return float(re.sub(r"\(.*\)$", "", text))


doc = gemmi.cif.read(sys.argv[1])
block = doc[0]
out = []
w = block.find_value("_diffrn_radiation_wavelength")
if w is not None:
    out.append("W %.9g" % num(w))
t = block.find("_pd_proc_", ["2theta_corrected", "intensity_total"])
c = block.find_values("_pd_calc_intensity_total")
for row, calc in zip(t, c):
    if "." in (row[0], row[1], calc):
        continue
    out.append("P %.9g %.9g %.9g" % (num(row[0]), num(row[1]), num(calc)))
r = block.find("_refln_", ["index_h", "index_k", "index_l", "d_spacing"])
phases = block.find_values("_pd_refln_phase_id")
for i, row in enumerate(r):
    out.append("R %s %s %s %.9g %s" % (row[0], row[1], row[2], num(row[3]), phases[i] if len(phases) else "1"))

if len(sys.argv) < 3:
    print("\n".join(out))
    sys.exit(0)
import xrayutilities as xu  # noqa: E402

lines = open(sys.argv[1]).read().split("\n")
kept, names = [], False
for line in lines:
    s = line.strip()
    if s.startswith("_"):
        names = True
    elif names and s == "":
        continue
    else:
        names = False
    kept.append(line)
open(sys.argv[2], "w").write("\n".join(kept))
data = xu.io.pdcif.pdCIF(sys.argv[2]).data
for row in data:
    out.append("X %.9g %.9g %.9g" % (row["_pd_proc_2theta_corrected"], num(str(row["_pd_proc_intensity_total"])),
                                     row["_pd_calc_intensity_total"]))
print("\n".join(out))
