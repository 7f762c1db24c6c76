"""Reads an instruction file with cctbx and prints what it found.

Usage: ins_reader.py FILE HM_SYMBOL
Lines: the cell; whether the group built from LATT and SYMM is the group of
HM_SYMBOL; per atom its label, the occupancy of its site and Uiso (or
"aniso"); the cell content by element.
"""
import sys

from cctbx import sgtbx, xray

s = xray.structure.from_shelx(filename=sys.argv[1], strictly_shelxl=False)
print("cell", " ".join("%.4f" % v for v in s.unit_cell().parameters()))
expected = sgtbx.space_group_info(symbol=sys.argv[2]).group()
print("group", s.space_group() == expected)
for sc in s.scatterers():
    # cctbx keeps the occupancy of the site (SHELX's factor over the site symmetry)
    u = "aniso" if sc.flags.use_u_aniso() else "%.6f" % sc.u_iso
    print("atom", sc.label, "%.5f" % sc.occupancy, u)
c = s.unit_cell_content()
# the content rounded to whole atoms, as the UNIT record gives it
print("content", " ".join("%s=%d" % (k, round(c[k])) for k in sorted(c)))
