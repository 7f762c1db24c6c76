#!/usr/bin/python3
"""Generate the element, anomalous-scattering, magnetic and X-ray form-factor
tables of library/tables from published values held by independent
libraries (cctbx, periodictable, gemmi), with the rows of
scatt_written_rows.py taking precedence.

Run from anywhere:  /usr/bin/python3 tools/tables/gen_scatt_tables.py [--check]
Writes library/tables/generated/{element_table,anomalous_table,magnetic_ff,
xray_ff_table}_rows.h and tests/library/tables/oracles/scatt_expected_differences.txt;
with --check nothing is written and the exit status is 1 when a committed
output differs.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "common"))

import klvr_gen as G  # noqa: E402
import scatt_written_rows as W  # noqa: E402

TOP = G.ROOT

import periodictable as pt  # noqa: E402
from cctbx.eltbx import icsd_radii, neutron, sasaki, xray_scattering  # noqa: E402

GEN = os.path.join(TOP, "library", "tables", "generated")
DIFFS = os.path.join(TOP, "tests", "library", "tables", "oracles", "scatt_expected_differences.txt")

differences = []  # lines "table row field written generated"


def sig(x, n):
    """x rounded to n significant digits, as a float."""
    if x == 0 or x is None:
        return 0.0
    return float("%.*g" % (n, x))


def dec(x, n):
    return float(round(x, n)) + 0.0


lit = G.float_lit


def note(table, row, field, written, generated):
    if generated is None:
        generated = "none"
    if isinstance(written, float) and isinstance(generated, float) and written == generated:
        return
    if written != generated:
        differences.append("%s %d %s %s %s" % (table, row, field, fmt(written), fmt(generated)))


def fmt(v):
    if isinstance(v, float):
        return repr(v)
    if isinstance(v, (list, tuple)):
        return ",".join(fmt(x) for x in v) if v else "-"
    return str(v)


OUT = None  # the Outputs of this run
SOURCES = "tools/tables/scatt_written_rows.py, cctbx, periodictable and gemmi"
INCLUDES = ["<array>", "", '"library/tables/scattering_tables.h"']


def rows_file(name, what, tables):
    OUT.add(os.path.join(GEN, name), G.rows_header(__file__, SOURCES, what, INCLUDES,
                                                   "klvr_scattering_tables", tables))


# ------------------------------------------------------------------ elements
def icsd_ions():
    ions = {}
    for t in icsd_radii.table_iterator():
        lab = t.label()
        el = "".join(c for c in lab if c.isalpha())
        rest = lab[len(el):]
        if not rest:
            continue
        q = int(rest[:-1]) * (1 if rest[-1] == "+" else -1)
        ions.setdefault(el, []).append((q, dec(t.radius(), 2)))
    return ions


def neutron92(sym):
    """b (in 10^-12 cm, that is fm / 10) and the absorption cross-section
    (barn) of the 1992 compilation. cctbx holds it for the elements with
    stable isotopes; for radium, protactinium and neptunium to curium, which
    the compilation lists by their long-lived isotopes, periodictable's
    element entries carry those values."""
    t = None
    try:
        t = neutron.neutron_news_1992_table(sym)
    except Exception:
        pass
    if t is not None and t.label() == sym:  # the look-up falls back to a prefix; ignore that
        b = t.bound_coh_scatt_length()
        return dec(dec(b.real, 4) / 10.0, 5), sig(t.abs_cross_sect(), 5)
    if sym in NEUTRON_FROM_PERIODICTABLE:
        n = getattr(pt, sym).neutron
        return dec(dec(n.b_c, 4) / 10.0, 5), sig(n.absorption, 5)
    return None


NEUTRON_FROM_PERIODICTABLE = ("Ra", "Pa", "Np", "Pu", "Am", "Cm")


def element_generated(r):
    """The generated value of row r: same layout as W.ELEMENT_ROWS."""
    ions = icsd_ions()
    if r <= 105:
        z = r
        el = pt.elements[z] if z <= 118 else None
        sym = W.ELEMENT_SYMBOLS_EXTRA.get(r, el.symbol.upper())
        name = W.ELEMENT_NAMES[r - 1]
        weight = sig(el.mass, 6)
        if z in W.ELEMENT_WEIGHTS:
            weight = float(W.ELEMENT_WEIGHTS[z])
        if z >= 99:
            return (sym, name, z, weight, 0.0, 0.0, 0.0, [], 0.0, 0.0, 0.0)
        cov = dec(el.covalent_radius or 0.0, 2)
        vdw = [x for x in (_vdw(el.symbol),) if x]
        second = dec(vdw[0], 2) if vdw else 0.0
        if cov and second <= cov:
            second = 0.0
        vol = dec(el.mass / el.density, 1) if el.density else 0.0
        val = [(q, rad) for q, rad in ions.get(el.symbol, []) if rad > 0][:5]
        n = neutron92(el.symbol)
        b, absx = n if n else (0.0, 0.0)
        inc = sig(el.neutron.incoherent, 5) if (n and el.neutron.incoherent is not None) else 0.0
        if r in W.ELEMENT_NO_NEUTRON:
            b, inc, absx = 0.0, 0.0, 0.0
        return (sym, name, z, weight, cov, second, vol, val, b, inc, absx)
    base_b = element_generated(5)
    base_h = element_generated(1)
    if r == 106:  # boron-11: chemistry of boron, b of 11B
        b11 = sig(pt.elements[5][11].neutron.b_c, 4) / 10.0
        return ("BS", "Boron-11", 5) + base_b[3:8] + (b11,) + base_b[9:]
    if r == 107:
        return ("ZE", "Zero-scatter", 1, 0.0) + base_b[4:7] + ([], 0.0, 0.0, 0.0)
    d = pt.D
    return ("D", "Deuterium", 1, 2.00797) + base_h[4:8] + (sig(d.neutron.b_c, 4) / 10.0, 0.0, 0.0)


_VDW = None


def _vdw(sym):
    global _VDW
    if _VDW is None:
        import gemmi
        _VDW = {}
        for z in range(1, 119):
            e = gemmi.Element(z)
            _VDW[e.name] = e.vdw_r
    v = _VDW.get(sym)
    return float("%.2f" % v) if v else None


FIELDS = ("symbol", "name", "z", "atomic_weight", "covalent_radius", "second_radius", "atomic_volume",
          "valences", "scatt_length", "incoh_cross_section", "abs_cross_section")


# Written neutron values that are slips against the 1992 compilation and
# would scale every neutron intensity or absorption of the element wrongly:
# the compilation's value replaces them. Samarium's b is 0.80 fm, that is
# 0.080 in units of 10^-12 cm, and neon's absorption 0.039 barn (both were
# written ten times too large); hafnium's absorption is 104.1 barn (74 is
# lutetium's, the row above).
WRITTEN_SLIPS = {(62, "scatt_length"): 0.08, (10, "abs_cross_section"): 0.039,
                 (72, "abs_cross_section"): 104.1}


def gen_elements():
    out = []
    for r in range(1, 109):
        g = element_generated(r)
        row = list(g)
        if r in W.ELEMENT_ROWS:
            w = W.ELEMENT_ROWS[r]
            for i, f in enumerate(FIELDS):
                wv = w[i]
                gv = g[i]
                if isinstance(wv, int) and not isinstance(wv, bool) and f not in ("z",):
                    wv = float(wv)
                if f == "valences":
                    wv = [(q, float(x)) for q, x in wv]
                if (r, f) in WRITTEN_SLIPS:
                    wv = WRITTEN_SLIPS[(r, f)]
                note("element", r, f, wv, gv)
                row[i] = wv
        if r in W.ELEMENT_NO_NEUTRON and r <= 98:
            lib = neutron92(pt.elements[r].symbol)
            if lib is not None:  # the suite's rows hold 0 there
                note("element", r, "scatt_length", 0.0, lib[0])
                note("element", r, "abs_cross_section", 0.0, lib[1])
        if r == 5:
            wt_, cov_, sec_, vol_, val_ = W.BORON_CHEMISTRY
            for i, wv in ((3, wt_), (4, cov_), (5, sec_), (6, vol_), (7, [(q, float(x)) for q, x in val_])):
                note("element", r, FIELDS[i], float(wv) if i < 7 else wv, g[i])
                row[i] = float(wv) if i < 7 else wv
        sym, name, z, wt, cov, sec, vol, val, b, inc, absx = row
        vals = [q for q, _ in val] + [0] * (5 - len(val))
        rads = [x for _, x in val] + [0.0] * (5 - len(val))
        out.append('{%s, %s, %d, %s, %s, %s, %s, {%s}, {%s}, %s, %s, %s}' % (
            G.text(sym, 2), G.text(name, 12), z, lit(wt), lit(cov), lit(sec), lit(vol),
            ", ".join(str(v) for v in vals), ", ".join(lit(x) for x in rads), lit(b), lit(inc), lit(absx)))
    rows_file("element_table_rows.h", ["The rows of the chemical-element table, row i as element i - 1."],
              [("Element_Entry_Type", "element_table", out, [str(r) for r in range(1, 109)])])


# ------------------------------------------------------ anomalous scattering
dispersion_source = {}


def _exact(module, sym):
    try:
        t = module.table(sym, True)
    except Exception:
        return None
    return t if t.label() == sym else None


def _tabulated(z, waves):
    """The table's own value of element z: its fixed row, else the Sasaki
    tables; None when neither holds it."""
    if z in W.ANOMALOUS_ROWS:
        return [[float(x) for x in v] for v in W.ANOMALOUS_ROWS[z]]
    t = _exact(sasaki, pt.elements[z].symbol)
    if t is None:
        return None
    return [[t.at_angstrom(w).fp() for w in waves], [t.at_angstrom(w).fdp() for w in waves]]


def dispersion(z, waves):
    """f' and f'' of element z at the wavelengths, three decimals: the Sasaki
    tables. For the elements they lack (Po to Pa, Np to Cm) another
    tabulation that holds every element (xraylib's) gives the shape of the
    curve, with its absorption edges where they are, and is shifted onto
    this table: the shift is interpolated linearly in z between the nearest
    elements below and above that the table holds (Bi and U, U and Bk).
    Neither a straight line between those elements (it cuts across the L
    edges that lie between Mo and Ag K-alpha for the actinides) nor another
    tabulation taken as it stands (the Henke tables leave out the
    relativistic term, about one electron here) would fit the table."""
    t = _exact(sasaki, pt.elements[z].symbol)
    if t is not None:
        dispersion_source[z] = "sasaki"
        return ([dec(t.at_angstrom(w).fp(), 3) for w in waves],
                [dec(t.at_angstrom(w).fdp(), 3) for w in waves])
    if z in W.ANOMALOUS_ROWS:  # the fixed row is the only source
        return [None] * 5, [None] * 5
    import xraylib  # needed only for the elements the Sasaki tables lack

    dispersion_source[z] = "estimated"
    hc = 12.398419843320026  # keV * Angstrom

    def other(zz):  # f' and f'' of the other tabulation (its f'' has the opposite sign)
        return ([xraylib.Fi(zz, hc / w) for w in waves], [-xraylib.Fii(zz, hc / w) for w in waves])

    lo = next(zz for zz in range(z - 1, 0, -1) if _tabulated(zz, waves) is not None)
    hi = next(zz for zz in range(z + 1, 98) if _tabulated(zz, waves) is not None)
    t = (z - lo) / float(hi - lo)
    (lfp, lfdp), (hfp, hfdp) = _tabulated(lo, waves), _tabulated(hi, waves)
    (xlfp, xlfdp), (xhfp, xhfdp), (xfp, xfdp) = other(lo), other(hi), other(z)

    def shifted(x, a, xa, b, xb):
        return dec(x + (1.0 - t) * (a - xa) + t * (b - xb), 3)

    return ([shifted(*v) for v in zip(xfp, lfp, xlfp, hfp, xhfp)],
            [shifted(*v) for v in zip(xfdp, lfdp, xlfdp, hfdp, xhfdp)])


def gen_anomalous():
    kalpha = ['{%s, {%s, %s}}' % (G.text(s, 2), lit(k1), lit(k2)) for s, k1, k2 in W.XRAY_WAVELENGTHS]
    waves = [k1 for _, k1, _ in W.XRAY_WAVELENGTHS[:5]]
    out, sources = [], []
    for r in range(1, 99):
        if r == 98:
            sym = "ze"
            fp, fdp = [0.0] * 5, [0.0] * 5
        else:
            sym = pt.elements[r].symbol.lower()
            if r <= 2:
                fp, fdp = [0.0] * 5, [0.0] * 5
            else:
                fp, fdp = dispersion(r, waves)
        if r in W.ANOMALOUS_ROWS:
            wfp, wfdp = ([float(x) for x in v] for v in W.ANOMALOUS_ROWS[r])
            for c in range(5):
                note("anomalous", r, "f_prime(%d)" % (c + 1), wfp[c], fp[c])
                note("anomalous", r, "f_double_prime(%d)" % (c + 1), wfdp[c], fdp[c])
            fp, fdp = wfp, wfdp
        src = dispersion_source.get(r, "fixed" if r in W.ANOMALOUS_ROWS else "zero")
        if r in W.ANOMALOUS_ROWS:
            src = "fixed"
        out.append('{%s, {%s}, {%s}}' % (G.text(sym, 2), ", ".join(lit(x) for x in fp),
                                         ", ".join(lit(x) for x in fdp)))
        sources.append("%d %s" % (r, src))
    rows_file("anomalous_table_rows.h",
              ["The K-alpha wavelengths of the anodes and the rows of the anomalous-scattering",
               "table (row i as element i - 1), each row with the source of its values."],
              [("Xray_Wavelength_Entry_Type", "xray_wavelength_table", kalpha, None),
               ("Anomalous_Entry_Type", "anomalous_table", out, sources)])


# ------------------------------------------------- magnetic form factors
def ion_parts(ion):
    el = ion[:-1]
    q = int(ion[-1])
    return el.capitalize(), q


def magnetic_generated(table, ion):
    el, q = ion_parts(ion)
    ff = getattr(pt, el).magnetic_ff.get(q)
    if ff is None:
        return None
    c = getattr(ff, table, None)
    if c is None:
        return None
    if table == "j0":
        return [dec(x, 4) for x in c]
    return [dec(x, 3) if i in (1, 3, 5) else dec(x, 4) for i, x in enumerate(c)]


def gen_magnetic():
    tables = []
    layout = {
        "j0": ["M" + i for i in W.MAGNETIC_IONS] + [None] * 22,
        "j2": list(W.MAGNETIC_IONS) + [None],
        "j4": list(W.MAGNETIC_IONS) + [None],
        "j6": list(W.MAGNETIC_IONS[57:]),
    }
    for table in ("j0", "j2", "j4", "j6"):
        codes = layout[table]
        out = []
        for r, code in enumerate(codes, start=1):
            gen = None
            if code is not None:
                gen = magnetic_generated(table, code[1:] if table == "j0" else code)
            val = gen
            if (table, r) in W.MAGNETIC_ROWS:
                wcode, wv = W.MAGNETIC_ROWS[(table, r)]
                wv = [float(x) for x in wv]
                if code is not None:
                    assert code == wcode, (table, r, code, wcode)
                    for i, f in enumerate("AaBbCcD"):
                        note("magnetic_%s" % table, r, f, wv[i], gen[i] if gen else None)
                code, val = wcode, wv
            if val is None:
                raise SystemExit("no coefficients for %s row %d %s" % (table, r, code))
            out.append('{%s, {%s}}' % (G.text(code, 4), ", ".join(lit(x) for x in val)))
        tables.append(("Magnetic_Ff_Entry_Type", "magnetic_%s_table" % table, out,
                       [str(r) for r in range(1, len(out) + 1)]))
    rows_file("magnetic_ff_rows.h", ["The rows of the four magnetic form-factor tables, row i as element i - 1."],
              tables)


# ------------------------------------------------------- X-ray form factors
def xray_label(code):
    special = {"cv": "Cval", "siv": "Sival", "o-2": "O2-"}
    if code in special:
        return special[code]
    if "+" in code or "-" in code:
        i = max(code.find("+"), code.find("-"))
        return code[:i].capitalize() + code[i + 1:] + code[i]
    return code.capitalize()


def xray_generated(code):
    t = xray_scattering.it1992(xray_label(code), True)
    f = t.fetch()
    a = [sig(x, 6) for x in f.array_of_a()]
    b = [sig(x, 6) for x in f.array_of_b()]
    return a, b, sig(f.c(), 6)


def gen_xray():
    out = []
    assert len(W.XRAY_CODES) == 214
    for r, code in enumerate(W.XRAY_CODES, start=1):
        if code == "ze":
            a, b, c = [0.0] * 4, [0.0] * 4, 0.0
            z = 1
        elif code == "d":
            a, b, c = xray_generated("h")
            z = 1
        else:
            a, b, c = xray_generated(code)
            el = "".join(ch for ch in code if ch.isalpha())
            el = {"cv": "c", "siv": "si"}.get(el, el)
            z = pt.elements.symbol(el.capitalize()).number
        if r in W.XRAY_ROWS:
            wcode, wz, wa, wb, wc = W.XRAY_ROWS[r]
            assert wcode == code and wz == z, (r, code)
            wa = [float(x) for x in wa]
            wb = [float(x) for x in wb]
            wc = float(wc)
            for i in range(4):
                note("xray_ff", r, "a%d" % (i + 1), wa[i], a[i])
                note("xray_ff", r, "b%d" % (i + 1), wb[i], b[i])
            note("xray_ff", r, "c", wc, c)
            a, b, c = wa, wb, wc
        out.append('{%s, %d, {%s}, {%s}, %s}' % (G.text(code, 4), z, ", ".join(lit(x) for x in a),
                                                ", ".join(lit(x) for x in b), lit(c)))
    rows_file("xray_ff_table_rows.h", ["The rows of the X-ray form-factor table, row i as element i - 1."],
              [("Xray_Ff_Entry_Type", "xray_ff_table", out, [str(r) for r in range(1, len(out) + 1)])])


def main():
    global OUT
    check, _ = G.check_mode()
    OUT = G.Outputs(__file__, check)
    gen_elements()
    gen_anomalous()
    gen_magnetic()
    gen_xray()
    lines = ["# Places where a row fixed by the suite differs from the reference library.\n",
             "# table row field fixed-value library-value   (written by tools/tables/gen_scatt_tables.py)\n"]
    lines += [line + "\n" for line in differences]
    OUT.add(DIFFS, "".join(lines))
    OUT.finish()
    print("%d differences between fixed rows and library values (%s)" % (len(differences), G.rel(DIFFS)))


if __name__ == "__main__":
    G.run(main)
