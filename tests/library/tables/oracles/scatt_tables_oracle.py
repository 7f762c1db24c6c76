#!/usr/bin/python3
"""Published table values from independent libraries, for comparison with
the scattering tables of the library.

  xray       every neutral atom and ion of the 1992 X-ray form-factor fits
             (cctbx): label a1 a2 a3 a4 b1 b2 b3 b4 c
  xray_gemmi the same fits of the neutral atoms from gemmi
  magnetic   every ion of periodictable's magnetic form factors:
             table ion A a B b C c D  (table j0 j2 j4 j6, ion like FE3)
  neutron    the 1992 neutron compilation (cctbx; periodictable for Ra, Pa,
             Np to Cm): symbol b(fm) abs(barn)
  anomalous  Sasaki f' f'' at the K-alpha1 wavelengths of Cr Fe Cu Mo Ag:
             symbol f'x5 f''x5
  anomalous_cl  the same from gemmi's Cromer-Liberman calculation (Li to U):
             symbol f'x5 f''x5
  neutron_gemmi  gemmi's coherent scattering lengths of the 1992
             compilation and its atomic weights: symbol z b(fm) weight
"""
import sys


def xray():
    from cctbx.eltbx import xray_scattering
    for t in xray_scattering.it1992_iterator():
        f = t.fetch()
        vals = list(f.array_of_a()) + list(f.array_of_b()) + [f.c()]
        print(t.label(), " ".join("%.6g" % v for v in vals))


def xray_gemmi():
    import gemmi
    for z in range(1, 99):
        e = gemmi.Element(z)
        c = e.it92
        if c is None:
            continue
        vals = list(c.a) + list(c.b) + [c.c]
        print(e.name, " ".join("%.6g" % v for v in vals))


def magnetic():
    import periodictable
    for el in periodictable.elements:
        ff = getattr(el, "magnetic_ff", None)
        if not ff:
            continue
        for q, m in sorted(ff.items()):
            for name in ("j0", "j2", "j4", "j6"):
                c = getattr(m, name, None)
                if c is None:
                    continue
                print(name, "%s%d" % (el.symbol.upper(), q), " ".join("%.8g" % v for v in c))


def neutron():
    import periodictable
    from cctbx.eltbx import neutron as nn
    for el in periodictable.elements:
        if el.number == 0:
            continue
        try:
            t = nn.neutron_news_1992_table(el.symbol, True)
        except Exception:
            t = None
        if t is not None and t.label() == el.symbol:
            print(el.symbol, "%.6g" % t.bound_coh_scatt_length().real, "%.6g" % t.abs_cross_sect())
        elif el.neutron.b_c is not None and el.number <= 96:
            # cctbx leaves out the elements the compilation lists only by
            # their long-lived isotopes; periodictable's entries hold them
            print(el.symbol, "%.6g" % el.neutron.b_c, "%.6g" % el.neutron.absorption)


def anomalous():
    import periodictable
    from cctbx.eltbx import sasaki
    waves = (2.28988, 1.93631, 1.54059, 0.70932, 0.55942)
    for z in range(3, 98):
        sym = periodictable.elements[z].symbol
        try:
            t = sasaki.table(sym, True)
        except Exception:
            continue
        if t.label() != sym:
            continue
        fp = [t.at_angstrom(w).fp() for w in waves]
        fdp = [t.at_angstrom(w).fdp() for w in waves]
        print(sym, " ".join("%.6f" % v for v in fp + fdp))


def anomalous_cl():
    import gemmi
    waves = (2.28988, 1.93631, 1.54059, 0.70932, 0.55942)
    hc = 12398.419843320026  # eV * Angstrom
    for z in range(3, 93):
        pairs = [gemmi.cromer_liberman(z=z, energy=hc / w) for w in waves]
        print(gemmi.Element(z).name, " ".join("%.6f" % v for v in [p[0] for p in pairs] + [p[1] for p in pairs]))


def neutron_gemmi():
    import gemmi
    for z in range(1, 99):
        e = gemmi.Element(z)
        print(e.name, z, "%.6g" % e.neutron92.get_coefs()[0], "%.6g" % e.weight)


{"xray": xray, "xray_gemmi": xray_gemmi, "magnetic": magnetic, "neutron": neutron,
 "anomalous": anomalous, "anomalous_cl": anomalous_cl, "neutron_gemmi": neutron_gemmi}[sys.argv[1]]()
