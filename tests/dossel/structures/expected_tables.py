"""Prints the expected values of tests/dossel/importers_test.cpp from
independent readers (run at development time with /usr/bin/python3; the
tests do not run it): the CIF fixtures through gemmi, the SHELX fixtures
through iotbx (python3-cctbx)."""
import glob
import os

import gemmi
from iotbx.shelx import crystal_symmetry_from_ins

os.chdir(os.path.dirname(os.path.abspath(__file__)))

for name in sorted(glob.glob("*.cif")):
    ss = gemmi.read_small_structure(name)
    ss.setup_cell_images()
    general = len(list(gemmi.find_spacegroup_by_name(ss.spacegroup_hm).operations()))
    c = ss.cell
    print(f"{name}: {c.a} {c.b} {c.c} {c.alpha} {c.beta} {c.gamma} {ss.spacegroup_hm!r} general {general}")
    for s in ss.sites:
        mult = general // (ss.cell.is_special_position(s.fract, 0.8) + 1)
        print(f"  {s.label} {s.type_symbol} {s.fract.x} {s.fract.y} {s.fract.z} "
              f"occupancy {s.occ} multiplicity {mult} Occ {s.occ * mult / general:.6f}")

for name in sorted(glob.glob("*.ins")):
    group = crystal_symmetry_from_ins.extract_from(name).space_group()
    print(f"{name}: order {group.order_z()} centric {group.is_centric()} {group.type().lookup_symbol()}")
