#!/usr/bin/python3
"""Generate the golden tables of formatted and list-directed I/O.

Writes Fortran programs holding every case below, compiles them with
gfortran, runs them and records what they print:

  format_output.tsv   format <TAB> "expected" <TAB> item <TAB> item ...
  format_input.tsv    format <TAB> "records" <TAB> status <TAB> target ...

The format "*" stands for list-directed transfer. Quoted fields use the
escapes \\\\, \\n (between records) and \\t. Items and targets are
"kind value": i4 / i8 decimal, r4 / r8 the hexadecimal bits, c4 / c8 two
hexadecimal bit patterns, l T or F, a"text" (a text), aN "text" (a text
target of length N, with its expected value). Status is 0, err or eof; the
values of a row whose status is not 0 are not compared.

A case on which gfortran's run-time does not come back (a list-directed
read from an internal file of no records) is reported and left out.

Run:  /usr/bin/python3 make_golden.py   (needs gfortran; CI reads the
tables only). The value lists are fixed (sweeps use fixed seeds), so the
tables change only when the cases or the compiler do.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- values

def r4(x):
    return ("r4", struct.unpack(">I", struct.pack(">f", x))[0])


def r8(x):
    return ("r8", struct.unpack(">Q", struct.pack(">d", x))[0])


def i4(v):
    return ("i4", v)


def i8(v):
    return ("i8", v)


def lg(v):
    return ("l", v)


def tx(s):
    return ("a", s)


def c4(a, b):
    return ("c4", (r4(a)[1], r4(b)[1]))


def c8(a, b):
    return ("c8", (r8(a)[1], r8(b)[1]))


INF = float("inf")
NAN = float("nan")

REALS = [0.0, -0.0, 0.1, 0.125, 0.375, 0.5, -0.5, 1.0, 1.5, 2.5, -2.5, 3.5, 1 / 3, 2 / 3,
         -0.001, 0.0049, 0.005, 0.015, 9.995, 99.995, 999.5, 123.456, -123.456, 12345.678,
         1e-5, 1e10, 1e20, 3.4028235e38, 1.17549435e-38, 1e-40, INF, -INF, NAN]
REALS8_EXTRA = [1e100, -1e100, 1e-100, 1e300, 1e-310, 0.1 + 0.2, 1e16, 123456789012.5]
G_EDGE = [0.0999949, 0.09999, 0.099995, 0.1, 0.95, 0.9999, 0.99995, 1.0, 9.9995, 99.95,
          999.95, 9999.4, 9999.5, 10000.0, 99999.0, 1e-3, 5e-2]


def fortran_value(item):
    kind, v = item
    if kind == "r4":
        return "transfer(int(z'%08X',4),0.0)" % v
    if kind == "r8":
        return "transfer(int(z'%016X',8),0.0d0)" % v
    if kind == "c4":
        return "cmplx(transfer(int(z'%08X',4),0.0),transfer(int(z'%08X',4),0.0),4)" % v
    if kind == "c8":
        return ("cmplx(transfer(int(z'%016X',8),0.0d0),transfer(int(z'%016X',8),0.0d0),8)" % v)
    if kind == "i4":
        return "(-2147483647-1)" if v == -2**31 else "(%d)" % v
    if kind == "i8":
        return "(-9223372036854775807_8-1_8)" if v == -2**63 else "(%d_8)" % v
    if kind == "l":
        return ".true." if v else ".false."
    if kind == "a":
        return fstr(v)
    raise ValueError(kind)


def fstr(s):
    if s == "":
        return "''"
    return "'" + s.replace("'", "''") + "'"


def esc(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def item_text(item):
    kind, v = item
    if kind in ("r4",):
        return "r4 %08x" % v
    if kind == "r8":
        return "r8 %016x" % v
    if kind == "c4":
        return "c4 %08x %08x" % v
    if kind == "c8":
        return "c8 %016x %016x" % v
    if kind in ("i4", "i8"):
        return "%s %d" % (kind, v)
    if kind == "l":
        return "l " + ("T" if v else "F")
    return 'a"' + esc(v) + '"'


# ---------------------------------------------------------------- output cases

def output_cases():
    cases = []

    def add(fmt, *items):
        cases.append((fmt, list(items)))

    f_formats = ["(f5.2)", "(f8.3)", "(f10.4)", "(f3.0)", "(f4.1)", "(f0.2)", "(f0.0)", "(f1.0)",
                 "(f2.1)", "(f12.5)", "(f20.15)", "(f6.0)", "(f4.2)", "(sp,f8.2)", "(f40.1)"]
    for f in f_formats:
        for x in REALS:
            add(f, r4(x))
    for f in ["(f5.2)", "(f10.4)", "(f3.0)", "(f0.3)", "(f25.17)", "(f8.0)", "(f12.1)"]:
        for x in REALS + REALS8_EXTRA:
            add(f, r8(x))
    e_formats = ["(e12.4)", "(e10.3)", "(e9.3)", "(e8.3)", "(e12.4e3)", "(e8.1)", "(e15.7)",
                 "(d12.4)", "(1pe12.4)", "(2pe12.4)", "(-1pe12.4)", "(-3pe12.4)", "(5pe12.4)",
                 "(es12.4)", "(es10.3e3)", "(en12.4)", "(en10.2)", "(sp,e12.4)", "(e12.4e1)",
                 "(es8.1)", "(en9.1)", "(1pd12.4)"]
    for f in e_formats:
        for x in REALS:
            # (gfortran loses a digit of subnormal floats under EN.)
            if f.startswith("(en") and x == 1e-40:
                continue
            add(f, r4(x))
    for f in ["(e12.4)", "(e11.4)", "(e12.4e3)", "(es12.4)", "(en12.4)", "(d25.16)", "(e10.3e4)",
              "(1pe13.5)"]:
        for x in REALS + REALS8_EXTRA:
            add(f, r8(x))
    en_vals = [1.0, 12.0, 123.0, 1234.0, 999.95, 999.96, 0.001, 0.01, 0.1, 9999.9, 1e-5, 0.99999]
    for x in en_vals:
        add("(en12.3)", r4(x))
        add("(en10.2)", r8(x))
    g_formats = ["(g12.4)", "(g10.3)", "(g12.4e3)", "(g8.2)", "(g5.1)", "(g6.2)", "(1pg12.4)",
                 "(-1pg12.4)", "(g0)", "(g0.3)", "(g14.6)", "(g11.3)", "(g13.5)", "(g20.9)",
                 "(g9.1)"]
    for f in g_formats:
        for x in REALS + G_EDGE:
            add(f, r4(x))
    for f in ["(g12.4)", "(g0)", "(g25.16)", "(g0.5)", "(g15.7e3)"]:
        for x in REALS + G_EDGE + REALS8_EXTRA:
            add(f, r8(x))
    for f in ["(g12.4)", "(g0)", "(g3.1)"]:
        for v in [0, 15, -15, 123456]:
            add(f, i4(v))
        add(f, lg(True))
        add(f, tx("ab "))
    ints = [0, 1, -1, 7, 42, -42, 999, 1000, -999, 12345, 2**31 - 1, -2**31]
    for f in ["(i5)", "(i5.3)", "(i0)", "(i3)", "(i5.0)", "(i1)", "(i12)", "(sp,i5)", "(i0.4)",
              "(sp,i0)", "(i11.11)", "(i2.0)", "(i10.1)"]:
        for v in ints:
            add(f, i4(v))
    for f in ["(i20)", "(i0)", "(i10)", "(i21.19)"]:
        for v in [0, -1, 2**40, -2**63, 2**63 - 1]:
            add(f, i8(v))
    for f in ["(z8)", "(z8.4)", "(z4)", "(z0)", "(z8.1)", "(z20)"]:
        for v in [0, 1, 10, 255, 65535, 65536, -1, -2**31, 2**31 - 1]:
            add(f, i4(v))
    for f in ["(l1)", "(l4)", "(l2)"]:
        add(f, lg(True))
        add(f, lg(False))
    for f in ["(a)", "(a2)", "(a6)", "(a10)", "(a1)", "(a4)"]:
        for s in ["abcd", "", "a b ", "it's", " x"]:
            add(f, tx(s))
    # Combinations, positioning, literals, groups and reversion.
    add("(a,i5,f10.4,3x,1p,e12.5)", tx("Chi2"), i4(12), r4(3.14159), r4(0.000123456))
    add("(a,i5,f10.4,3x,1p,e12.5)", tx("a"), i4(1), r4(1.5), r4(2.5), tx("b"), i4(2), r4(3.5),
        r4(4.5))
    add("(3x,a4,3f10.5,2f8.4)", tx("Si1"), r4(0.125), r4(0.25), r4(-0.375), r4(1.0), r4(0.0125))
    add("(3i4,2F14.4,i5,4f8.2)", i4(1), i4(-2), i4(3), r8(12.34567), r8(-0.5), i4(7), r4(1.0),
        r4(2.0), r4(3.0), r4(4.125))
    add("(I3,1X,5(F5.2,1X),3f12.4)", i4(5), r4(1), r4(2), r4(3), r4(4), r4(5), r4(6), r4(7),
        r4(8))
    add("(a,t2,a)", tx("abcdef"), tx("XY"))
    add("(a10,tl3,a)", tx("abcdefghij"), tx("12"))
    add("(tr3,a,t1,a)", tx("xyz"), tx("Q"))
    add("(i3,t10,i3)", i4(1), i4(2))
    add("(a,tl10,a)", tx("abc"), tx("Z"))
    add("('[',a,t10,']')", tx("ab"))
    add("('[',a,10x,']')", tx("ab"))
    add("(a,10x)", tx("ab"))
    add("(i3,2(i2,1x))", i4(1), i4(2), i4(3), i4(4), i4(5), i4(6))
    add("(i3,2(i2,1x))", i4(1), i4(2), i4(3), i4(4), i4(5))
    add("(i3,2(i2,1x),i4)", i4(1), i4(2), i4(3), i4(4), i4(5), i4(6), i4(7))
    add("(i2,3(i2,2(i3)))", *[i4(k) for k in range(1, 15)])
    add("(2(i3),f6.2)", i4(1), i4(2), r4(3.5), i4(4), i4(5), r4(6.25))
    add("(f6.2)", r4(1.5), r4(2.5), r4(-3.5))
    add("(2(\"[\",f6.2,\"]\"))", r4(1.5))
    add("(i3/i3)", i4(1), i4(2))
    add("(i3,//,i3)", i4(1), i4(2))
    add("(i3,/)", i4(1))
    add("(2/,i3)", i4(1))
    add("(i3,:,' x')", i4(1))
    add("(i3,' x')", i4(1))
    add("(i3,:,' x')", i4(1), i4(2))
    add("(' hello')")
    add("()")
    add("('a''b',\"c\"\"d\")")
    add("(sp,i3,ss,i3,s,i3,sp,f5.1)", i4(1), i4(2), i4(3), r4(4.0))
    add("(1p,f8.3,e12.4,0p,f8.3)", r4(1.5), r4(1.5), r4(1.5))
    add("(2p,f8.3)", r4(1.2345))
    add("(-1p,f8.3)", r4(1.2345))
    add("(-2p,f6.1)", r4(1234.5))
    add("(-3p,f8.1)", r4(1234.5))
    add("(-3p,f8.1)", r4(-44.0))
    add("(3p,f12.2)", r8(0.123456))
    add("(1p,2e12.4,f8.3)", r4(1.5), r4(2.5), r4(3.5), r4(4.5), r4(5.5), r4(6.5))
    add("( I 3 , F 8 . 3 )", i4(12), r4(1.25))
    add("(I3,F8.3,A,L2)", i4(12), r4(1.25), tx("x"), lg(True))
    add("(1pe12.4,g12.4)", r4(1.5), r4(2.5))
    add("(1pg12.4)", r4(0.05))
    add("(2f8.3)", c4(1.5, -2.5))
    add("(2f8.3)", c8(1.5, -2.5))
    add("(5i3)", i4(1), i4(2))
    add("(a,3(i2,:,','))", tx("n="), i4(1), i4(2), i4(3))
    add("(a,3(i2,:,','))", tx("n="), i4(1), i4(2))
    add("(a,i0,a,f0.3,a)", tx("x("), i4(12), tx(")="), r4(-0.25), tx(";"))
    add("(\"i=\",i4,5x,\"t=\",f6.2)", i4(12), r4(98.6))
    add("(a,t20,a)", tx("name"), tx("value"))
    add("(10f8.1)", *[r4(k * 1.25) for k in range(13)])
    add("(i4,   g11.3,g14.3)", i4(3), r4(0.5), r4(12345.6))

    # A fixed-seed sweep over magnitudes, with values a few units in the
    # last place around the rounding boundaries of G and E.
    rnd = random.Random(20261221)
    sweep4, sweep8 = [], []
    for _ in range(120):
        x = rnd.uniform(1, 10) * 10.0 ** rnd.randint(-12, 12) * rnd.choice([1, -1])
        sweep4.append(x)
        sweep8.append(x)
    for b in [0.1, 1.0, 10.0, 100.0, 1000.0, 0.01]:
        for digits in [3, 4, 6, 9]:
            edge = b * (1 - 0.5 * 10.0 ** -digits)
            f = struct.unpack(">I", struct.pack(">f", edge))[0]
            for dlt in (-1, 0, 1):
                sweep4.append(struct.unpack(">f", struct.pack(">I", f + dlt))[0])
            sweep8.extend([math.nextafter(edge, 0), edge, math.nextafter(edge, 10 * b)])
    for f in ["(g10.3)", "(g12.4)", "(g14.6)", "(g16.9)", "(e12.4)", "(es12.4)", "(en12.3)",
              "(f12.4)", "(1pe12.4)", "*"]:
        for x in sweep4:
            add(f, r4(x))
    for f in ["(g12.4)", "(g14.6)", "(g24.17)", "(e12.4)", "(en12.3)", "(f14.5)", "*"]:
        for x in sweep8:
            add(f, r8(x))

    # F with scale factors, including rounding to the left of the point.
    fvals = [rnd.uniform(0, 10) * 10.0 ** rnd.randint(-6, 7) * rnd.choice([1, -1]) for _ in range(40)]
    for f in ["(f8.2)", "(f15.0)", "(1p,f12.4)", "(-2p,f12.4)", "(3p,f16.2)", "(-5p,f12.1)",
              "(2p,f10.0)", "(-1p,e12.4)", "(sp,1p,d12.4)"]:
        for x in fvals:
            add(f, r4(x))
            add(f, r8(x))

    # Gw.d around each of its boundaries 10**s - 0.5 x 10**(s-d), within
    # two units in the last place.
    for d in range(1, 10):
        for s_ in range(0, d + 1):
            edge = 10.0 ** s_ * (1 - 0.5 * 10.0 ** -d)
            f = struct.unpack(">I", struct.pack(">f", edge))[0]
            for dlt in (-2, -1, 0, 1, 2):
                add("(g%d.%d)" % (d + 8, d), r4(struct.unpack(">f", struct.pack(">I", f + dlt))[0]))
        edge = 0.1 - 0.5 * 10.0 ** (-d - 1)
        f = struct.unpack(">I", struct.pack(">f", edge))[0]
        for dlt in (-2, -1, 0, 1, 2):
            add("(g%d.%d)" % (d + 8, d), r4(struct.unpack(">f", struct.pack(">I", f + dlt))[0]))
    for d in [1, 2, 4, 6, 9, 12, 15, 16, 17]:
        for s_ in sorted({0, 1, d // 2, d}):
            for edge in [10.0 ** s_ * (1 - 0.5 * 10.0 ** -d), 0.1 - 0.5 * 10.0 ** (-d - 1)]:
                v = struct.unpack(">Q", struct.pack(">d", edge))[0]
                for dlt in (-2, -1, 0, 1, 2):
                    add("(g%d.%d)" % (d + 8, d), r8(struct.unpack(">d", struct.pack(">Q", v + dlt))[0]))

    # List-directed output.
    for x in REALS + G_EDGE + [123456789.0, 1e9, 0.09, 1e-5, 999999999.0, 99999999.0]:
        add("*", r4(x))
    for x in REALS + G_EDGE + REALS8_EXTRA + [1e17, 99999999999999999.0, 1e-5]:
        add("*", r8(x))
    for v in ints:
        add("*", i4(v))
    for v in [0, -1, 2**63 - 1, -2**63]:
        add("*", i8(v))
    add("*", lg(True), lg(False))
    add("*", tx("abc"))
    add("*", tx("ab"), tx("cd"), i4(1), tx("x"), r4(2.0), tx("y "), lg(True), tx("z"))
    add("*", i4(1), i4(2), r4(1.5), r8(2.5), lg(False))
    add("*", c4(1.5, -2.5))
    add("*", c8(1.5, -2.5))
    add("*", c4(1e10, 0.0))
    add("*", c4(-0.05, 1e-20))
    add("*", c8(1e20, -0.05))
    add("*")
    add("*", *[i4(k) for k in range(1, 31)])
    add("*", *[r4(k / 7) for k in range(1, 12)])
    return cases


# ---------------------------------------------------------------- input cases

def input_cases():
    cases = []

    def add(fmt, records, *targets):
        if isinstance(records, str):
            records = [records]
        cases.append((fmt, records, list(targets)))

    int_fields = ["   12", "  -12", "+12", "1 2", "     ", "12x", "1.5", "-", "+", "0",
                  "-0", " 12  ", "99999999999", "2147483647", "-2147483648", "2147483648",
                  "1e2", "--1"]
    for s in int_fields:
        add("(i12)", s, "i4")
    for s in [" 1 2 ", "  12", "1  ", "-1 "]:
        add("(bz,i4)", s, "i4")
        add("(bn,i4)", s, "i4")
    for s in ["9223372036854775807", "-9223372036854775808", "9223372036854775808", " 12"]:
        add("(i20)", s, "i8")
    real_fields = ["1.5", "  1.5", "125", "-125", "1.5e3", "1.5E+3", "1.5d3", "1.5D-3", "1.5q3",
                   "1.5Q3", "1.5-3", "1.5+3", ".5", "5.", "-.5", "1 2 5", "       ", "+", "-",
                   ".", "abc", "1e", "1.5.5", "1e5.5", "inf", "-Infinity", "nan", "1e999",
                   "-1e999", "1e-999", "0.1", "3.4028235e38", "3.5e38", "1.4e-45", "1e-46",
                   "0.1250", "-0.0", "12345678901234567890", "1.00000005960464477539",
                   "2.5e-3", "e5", "+e5", "1e+", "1.5 e 2", "0.333333333333333333333",
                   "16777217", "9007199254740993"]
    # (gfortran does not come back from an overflowing field with d > 0.)
    overflowing = {"3.5e38", "1e999", "-1e999"}
    for s in real_fields:
        for f in ["(f25.0)", "(f25.2)", "(e25.3)", "(g25.0)", "(d25.0)"]:
            if s in overflowing and f != "(f25.0)":
                continue
            add(f, s, "r4")
        add("(f25.0)", s, "r8")
        add("(f25.3)", s, "r8")
    for s in ["1.5", "125", "1.5e2", "125e2", "  "]:
        for f in ["(2p,f6.2)", "(-1p,f6.2)", "(1p,e8.2)", "(bz,f6.2)", "(bz,f8.0)"]:
            add(f, s, "r4")
    for s in ["T", "F", "t", "f", ".true.", ".F.", "x", "  ", " tx", ".", "  .false.", "1"]:
        add("(l7)", s, "l")
    add("(l1)", "Tx", "l")
    for s in ["abcdef", "ab", "", "  xy  "]:
        for f in ["(a)", "(a2)", "(a6)", "(a4)", "(a8)", "(tr1,a3)", "(t3,a)"]:
            add(f, s, "a4")
        add("(a)", s, "a1")
        add("(a)", s, "a10")
    for s in ["FF", "ff", "7fffffff", "80000000", "", "xyz", "123456789"]:
        add("(z8)", s, "i4")
        add("(z9)", s, "i4")
    # Fixed-seed decimal texts of many digits: correctly rounded reading.
    rnd = random.Random(1102)
    for _ in range(60):
        digits = "".join(rnd.choice("0123456789") for _ in range(rnd.randint(6, 22)))
        point = rnd.randint(0, len(digits))
        text = digits[:point] + "." + digits[point:]
        if rnd.random() < 0.6:
            text += rnd.choice("eEdD") + str(rnd.randint(-40, 38))
        if rnd.random() < 0.3:
            text = "-" + text
        add("(f30.0)", text, "r4")
        add("(f30.0)", text, "r8")
        add("*", text, "r4")
        add("*", text, "r8")
    # Halfway cases between two floats.
    for x in [1 + 2.0 ** -24, 1 + 3 * 2.0 ** -24, 16777217.0, 0.1 + 2.0 ** -28]:
        add("(f40.0)", repr(x), "r4")

    # Free-format lines and their run-time formats.
    add("(tr2,a3,tr3,a2,f8.0,f6.0,i2)", "  Si1   Si  0.1250  0.25 1", "a4", "a4", "r4", "r4", "i4")
    add("(a3,tr1,a4,f8.0,f8.0,f8.0,f5.0,f4.0,i2,i2,i2,i2)",
        "Fe1 FE3+ 0.12500 0.12500 0.12500 0.51 1.0 0 0 0 0", "a6", "a4", "r4", "r4", "r4", "r4",
        "r4", "i4", "i4", "i4", "i4")
    add("(i2,i2,i1,i1)", "12 3", "i4", "i4", "i4", "i4")
    add("(i1,i2)", "1-2", "i4", "i4")
    add("(i4,f9.0)", "  12   -3.5d2", "i4", "r4")
    add("(i4,f9.0)", "  12   -3.5d2", "i4", "r8")
    add("(i1,i1,i2)", "1\t\t2".replace("\t", " "), "i4", "i4", "i4")
    add("(tr2,a2)", "  ab", "a3")
    # Positions, records and reversion.
    add("(t3,i2,tl4,i2)", "1234", "i4", "i4")
    add("(i2,tr2,i2)", "12ab34", "i4", "i4")
    add("(i2,2x,i2)", "12ab34", "i4", "i4")
    add("(i2,/,i2)", ["12", "34"], "i4", "i4")
    add("(i2,/,i2)", ["12"], "i4", "i4")
    add("(i2,//,i2)", ["12", "34", "56"], "i4", "i4")
    add("(i2)", ["12", "34"], "i4", "i4")
    add("(i2)", ["12"], "i4", "i4")
    add("(i2,/)", ["12"], "i4")
    add("(2i2)", ["1234", "5678"], "i4", "i4", "i4", "i4")
    add("(i1,2(i2))", ["11213", "45", "67"], "i4", "i4", "i4", "i4", "i4", "i4", "i4")
    add("(i4,i4)", "  1", "i4", "i4")
    add("(f5.0,i3)", "1.5", "r4", "i4")
    add("(3f4.1)", "1.5 2.5", "r4", "r4", "r4")
    add("(2f8.3)", "   1.500  -2.500", "c4")
    add("(i3)", ["  1", "  2"], "r4")
    add("(f5.1)", "  1", "i4")
    # (A or L into a number stores the bytes in gfortran; here it is an
    # item mismatch, tested apart.)

    # List-directed input.
    L = "*"
    add(L, "1 2 3", "i4", "i4", "i4")
    add(L, "1,,3", "i4", "i4", "i4")
    add(L, "1, ,3", "i4", "i4", "i4")
    add(L, "2*5 /", "i4", "i4", "i4")
    add(L, "2* 5", "i4", "i4", "i4")
    add(L, ",5", "i4", "i4")
    add(L, "5,", "i4", "i4")
    add(L, "5,,", "i4", "i4")
    add(L, "3*", "i4", "i4", "i4")
    add(L, "1 2", "i4", "i4", "i4")
    add(L, ["1", "", "2", "3"], "i4", "i4", "i4")
    add(L, ["1 2", "3 4"], "i4", "i4")
    add(L, "  ", "i4")
    add(L, [], "i4")
    add(L, "1.5", "i4")
    add(L, "12abc", "i4")
    add(L, "1 abc", "i4", "i4")
    add(L, "0*5", "i4")
    add(L, "+5 -6", "i4", "i4")
    add(L, "99999999999", "i4")
    add(L, "1 ; 2", "i4", "i4")
    add(L, "1\t2", "i4", "i4")
    add(L, "1/ 2", "i4", "i4")
    add(L, "1,/", "i4", "i4")
    add(L, "3*7,2*8", "i4", "i4", "i4", "i4", "i4")
    add(L, "9223372036854775807 -5", "i8", "i8")
    add(L, "T .false.", "l", "l")
    add(L, ".t tuesday", "l", "l")
    add(L, "x", "l")
    add(L, "2*T", "l", "l")
    add(L, "abcdef gh", "a4", "a4")
    add(L, "'it''s' \"x,y\"", "a4", "a4")
    add(L, "ab,cd", "a4", "a4")
    add(L, "ab/cd", "a4", "a4")
    add(L, "2*ab", "a4", "a4")
    add(L, "'a b c d e'", "a4")
    add(L, ["'ab", "cd'"], "a6")
    add(L, "12 abc", "a4", "a4")
    add(L, "1.5-3", "r4")
    add(L, "1.5 2 -3e2 4d1 5q1 .5 6.", "r4", "r4", "r4", "r4", "r4", "r4", "r4")
    add(L, "1.0e", "r4")
    add(L, "2.5x", "r4")
    add(L, "+", "r4")
    add(L, ".", "r4")
    add(L, "inf -Infinity nan", "r4", "r4", "r4")
    add(L, "2*1.5", "r4", "r4")
    add(L, "0.1 0.1", "r4", "r8")
    add(L, "1e999 1e-999", "r4", "r8")
    add(L, "3.14159265358979323846", "r8")
    add(L, "(1.5, 2.5)", "c4")
    add(L, "(1.5,2.5) (3,4)", "c8", "c4")
    add(L, ["(1.5,", "2.5)"], "c4")
    add(L, "1 'x' T 2.5", "i4", "a2", "l", "r8")
    add(L, "'abc'", "i4")
    add(L, ["1", ",2"], "i4", "i4", "i4")
    add(L, ["1,", ",2"], "i4", "i4", "i4")
    add(L, "1 , , 3", "i4", "i4", "i4")
    add(L, "'a/b' c", "a4", "a4")
    add(L, "ab'c d", "a4", "a4")
    add(L, "T,F,,T", "l", "l", "l", "l")
    add(L, "1*5 2", "i4", "i4")
    add(L, "2*'x y'", "a4", "a4")
    add(L, "-0.0 1+2 1.5-1", "r4", "r4", "r4")
    add(L, ["5", "", "", "6"], "i4", "i4")
    add(L, " .5e1, 1.d0", "r4", "r8")
    add(L, "1,2,3,4", "i4", "i4")
    add(L, "'', 'x'", "a4", "a4")
    return cases


# ---------------------------------------------------------------- Fortran

def hexbits(kind):
    return {"r4": 8, "r8": 16}[kind]


def write_output_program(cases, path):
    lines = ["program golden_out", "  implicit none", "  character(len=400) :: f"]
    for n, (fmt, items) in enumerate(cases):
        lines.append("  write(*,'(a)') '@@'")
        vals = ", ".join(fortran_value(it) for it in items)
        if fmt == "*":
            lines.append("  write(*,*) " + vals)
        else:
            lines.append("  f = " + fstr(fmt))
            lines.append("  write(*,f) " + vals if vals else "  write(*,f)")
    lines.append("  write(*,'(a)') '@@'")
    lines.append("end program golden_out")
    with open(path, "w") as fh:
        fh.write("\n".join(lines) + "\n")


def decl(kind, name):
    if kind == "i4":
        return "integer(4) :: %s" % name, "%s = 7777" % name
    if kind == "i8":
        return "integer(8) :: %s" % name, "%s = 7777_8" % name
    if kind == "r4":
        return "real(4) :: %s" % name, "%s = 7.0" % name
    if kind == "r8":
        return "real(8) :: %s" % name, "%s = 7.0d0" % name
    if kind == "c4":
        return "complex(4) :: %s" % name, "%s = (7.0,7.0)" % name
    if kind == "c8":
        return "complex(8) :: %s" % name, "%s = (7.0d0,7.0d0)" % name
    if kind == "l":
        return "logical :: %s" % name, "%s = .false." % name
    if kind.startswith("a"):
        n = int(kind[1:])
        return "character(len=%d) :: %s" % (n, name), "%s = repeat('z',%d)" % (name, n)
    raise ValueError(kind)


def show(kind, name):
    if kind == "i4" or kind == "i8":
        return "write(*,'(i0)') %s" % name
    if kind == "r4":
        return "write(*,'(z8.8)') transfer(%s,0_4)" % name
    if kind == "r8":
        return "write(*,'(z16.16)') transfer(%s,0_8)" % name
    if kind == "c4":
        return "write(*,'(z8.8,1x,z8.8)') transfer(real(%s),0_4), transfer(aimag(%s),0_4)" % (name, name)
    if kind == "c8":
        return ("write(*,'(z16.16,1x,z16.16)') transfer(real(%s),0_8), transfer(aimag(%s),0_8)"
                % (name, name))
    if kind == "l":
        return "write(*,'(l1)') %s" % name
    return "write(*,'(3a)') '[', %s, ']'" % name


def write_input_program(cases, path):
    lines = ["program golden_in", "  implicit none"]
    for fmt, records, targets in cases:
        lines.append("  block")
        width = max([len(r) for r in records] + [1])
        nrec = max(len(records), 1)
        lines.append("    character(len=%d) :: recs(%d)" % (width, nrec))
        lines.append("    character(len=400) :: f")
        lines.append("    integer :: ios")
        inits = []
        for k, t in enumerate(targets):
            d, ini = decl(t, "v%d" % k)
            lines.append("    " + d)
            inits.append(ini)
        for ini in inits:
            lines.append("    " + ini)
        for k, r in enumerate(records):
            lines.append("    recs(%d) = %s" % (k + 1, fstr(r)))
        names = ", ".join("v%d" % k for k in range(len(targets)))
        if not records:
            src = "recs(1:0)"
        elif len(records) == 1:
            src = "recs(1)"
        else:
            src = "recs"
        lines.append("    write(*,'(a)') '@@'")
        lines.append("    flush(6)")
        if fmt == "*":
            lines.append("    read(%s,*,iostat=ios) %s" % (src, names))
        else:
            lines.append("    f = " + fstr(fmt))
            lines.append("    read(%s,f,iostat=ios) %s" % (src, names))
        lines.append("    write(*,'(i0)') ios")
        for k, t in enumerate(targets):
            lines.append("    " + show(t, "v%d" % k))
        lines.append("  end block")
    lines.append("  write(*,'(a)') '@@'")
    lines.append("end program golden_in")
    with open(path, "w") as fh:
        fh.write("\n".join(lines) + "\n")


class Hang(Exception):
    def __init__(self, done):
        self.done = done  # cases finished before the one that does not end


def run(src, work):
    exe = os.path.join(work, os.path.splitext(os.path.basename(src))[0])
    subprocess.run(["gfortran", "-O0", "-fno-range-check", "-ffree-line-length-none", src, "-o", exe],
                   check=True)
    try:
        out = subprocess.run([exe], check=True, stdout=subprocess.PIPE, timeout=20).stdout
    except subprocess.TimeoutExpired as e:
        raise Hang((e.stdout or b"").decode("latin-1").count("@@\n") - 1)
    chunks = out.decode("latin-1").split("@@\n")
    return chunks[1:]  # text before the first marker is empty


def main():
    work = tempfile.mkdtemp(prefix="golden_")
    ocases = output_cases()
    write_output_program(ocases, os.path.join(work, "golden_out.f90"))
    chunks = run(os.path.join(work, "golden_out.f90"), work)
    assert len(chunks) == len(ocases) + 1, (len(chunks), len(ocases))
    with open(os.path.join(HERE, "format_output.tsv"), "w") as fh:
        fh.write("# generated by make_golden.py with %s\n" % gfortran_version())
        for (fmt, items), text in zip(ocases, chunks):
            assert text.endswith("\n")
            expected = text[:-1]
            fh.write("\t".join([fmt, '"' + esc(expected) + '"'] + [item_text(i) for i in items]) + "\n")

    icases = input_cases()
    # Several small programs: a program with some hundreds of internal
    # reads hangs in gfortran's run-time.
    # Cases on which gfortran's run-time does not come back are dropped.
    chunks = []
    kept = []
    step = 100
    todo = list(icases)
    k = 0
    while todo:
        part = todo[:step]
        src = os.path.join(work, "golden_in_%d.f90" % k)
        k += 1
        write_input_program(part, src)
        try:
            got = run(src, work)
        except Hang as h:
            print("gfortran does not end on", part[h.done], "- dropped", file=sys.stderr)
            del todo[h.done]
            continue
        assert len(got) == len(part) + 1, (len(got), len(part))
        chunks += got[:-1]
        kept += part
        todo = todo[step:]
    icases = kept
    with open(os.path.join(HERE, "format_input.tsv"), "w") as fh:
        fh.write("# generated by make_golden.py with %s\n" % gfortran_version())
        assert len(chunks) == len(icases)
        for (fmt, records, targets), text in zip(icases, chunks):
            lines = text.split("\n")[:-1]
            ios = int(lines[0])
            status = "0" if ios == 0 else ("eof" if ios < 0 else "err")
            vals = []
            for t, line in zip(targets, lines[1:]):
                if t in ("r4", "r8", "i4", "i8"):
                    vals.append("%s %s" % (t, line.lower() if t[0] == "r" else line))
                elif t in ("c4", "c8"):
                    vals.append("%s %s" % (t, line.lower()))
                elif t == "l":
                    vals.append("l " + line)
                else:
                    assert line.startswith("[") and line.endswith("]")
                    vals.append('%s "%s"' % (t, esc(line[1:-1])))
            rec = '"' + esc("\n".join(records)) + '"' if records else "-"
            fh.write("\t".join([fmt, rec, status] + vals) + "\n")
    shutil.rmtree(work, ignore_errors=True)
    print("output rows %d, input rows %d" % (len(ocases), len(icases)))


def gfortran_version():
    v = subprocess.run(["gfortran", "-dumpfullversion"], stdout=subprocess.PIPE).stdout.decode().strip()
    return "gfortran " + v


if __name__ == "__main__":
    main()
