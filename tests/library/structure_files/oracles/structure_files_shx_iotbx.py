"""Reads a SHELX instruction file with iotbx.shelx.

Usage: structure_files_shx_iotbx.py FILE

Prints, one item per line:
  CELL a b c alpha beta gamma
  OP r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3    (every operation, t in 1/24)
  ATOM label x y z occupancy ISO u                  (isotropic, riding U resolved)
  ATOM label x y z occupancy ANISO u11 u22 u33 u12 u13 u23
"""
import sys

import iotbx.shelx
from cctbx import adptbx


def main():
    with open(sys.argv[1]) as f:
        xs = iotbx.shelx._cctbx_xray_structure_from(file=f)
    uc = xs.unit_cell()
    print("CELL %.6f %.6f %.6f %.6f %.6f %.6f" % uc.parameters())
    for op in xs.space_group().all_ops():
        r = op.r().as_double()
        t = op.t().as_double()
        print("OP " + " ".join(str(int(round(v))) for v in r) + " " +
              " ".join(str(int(round(v * 24)) % 24) for v in t))
    for sc in xs.scatterers():
        head = "ATOM %s %.7f %.7f %.7f %.7f" % (sc.label, sc.site[0], sc.site[1], sc.site[2], sc.occupancy)
        if sc.flags.use_u_aniso():
            u = adptbx.u_star_as_u_cif(uc, sc.u_star)
            print(head + " ANISO " + " ".join("%.7f" % v for v in (u[0], u[1], u[2], u[3], u[4], u[5])))
        else:
            print(head + " ISO %.7f" % sc.u_iso)


main()
