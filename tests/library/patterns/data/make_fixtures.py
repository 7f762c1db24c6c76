#!/usr/bin/python3
"""Writes the pattern-file fixtures of the tests beside this script.

Every file is made here from the layouts the readers take: the free
format (comments, text lines, TSAMP, a title on the range line, a BANK
line), the XYSigma columns in plain and header form with interpolation
codes 0, 1 and 2, and ISIS profile files (with and without fac_y, two
banks, the RALF kind), and the fixed layouts of the instruments (VK3 and
old VK3, NLS, QM7, NB7, DMC, counting time per point) and of the vendor
exports (GSAS, UXD, XRDML, CSV, UDF, JCP), each with numbers the tests
know. Run it again after changing a layout:

    /usr/bin/python3 tests/library/patterns/data/make_fixtures.py
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, lines):
    with open(os.path.join(HERE, name), "w", newline="\n") as f:
        for line in lines:
            f.write(line + "\n")


def profile(x):
    """A smooth pattern: a flat background, a peak at 15 and a ripple."""
    return 1000.0 + 500.0 * math.exp(-(((x - 15.0) / 0.5) ** 2)) + 20.0 * math.sin(x)


def free_format():
    # Comments, seven text lines (one with TSAMP), then a range line of
    # 21 points with its own title; counts twelve a line.
    lines = ["! a comment line, not counted", "# another one",
             "Silicon standard, first text line", "TSAMP 295.5", "text 3", "text 4", "text 5",
             "! comments between the text lines", "text 6", "text 7",
             "   10.00 0.05 11.00  Range-line title"]
    counts = [100 + 3 * i for i in range(21)]
    for k in range(0, 21, 12):
        lines.append(" ".join(str(c) for c in counts[k:k + 12]))
    write("free_text_lines.dat", lines)

    # A BANK line: bank number and point count in columns 5-41, x_ini and
    # step in columns 47-90.
    bank = "BANK" + "{:>10d}{:>10d}".format(1, 12).ljust(37) + " " * 5 + "{:>14.3f}{:>12.3f}".format(1000.0, 2.5)
    write("free_bank.dat", ["Time-of-flight bank in the free format", bank,
                            " ".join(str(50 + i) for i in range(12))])


def xy_points(xs):
    return ["{:12.5f} {:12.4f} {:10.4f}".format(x, profile(x), math.sqrt(profile(x))) for x in xs]


def xysigma():
    # Plain form: a title line, free text and comments with the keywords,
    # an unusable line, then the columns.
    xs = [5.0 + 0.1 * i for i in range(30)]
    write("xy_plain.dat", ["Plain column file", "! Legend_X 2theta(deg)", "# Legend_Y Counts per second",
                           "free text that is no data", "TITLE Plain title"] + xy_points(xs))

    header = ["XYDATA", "TITLE Header form, code {code}", "COND: neutrons_cw-2theta-fixture",
              "TEMP    10.000   310.000",
              "INTER {xm:8.4f}{ym:8.4f}{code:3d}{step:8.5f} <- internal multipliers for X, Y-Sigma, Interpol, StepIn",
              "! MONITOR & N POINTS   100000.00     {n}"]

    def header_file(name, code, step, xs, xm=1.0, ym=1.0):
        head = [h.format(code=code, step=step, xm=xm, ym=ym, n=len(xs)) for h in header]
        write(name, head + ["! Scatt. Var., Profile Intensity, Standard Deviation "] + xy_points(xs))

    # Code 0: irregular steps; code 2: constant step 0.05.
    header_file("xy_code0.dat", 0, 0.0, [20.0 + 0.05 * i + 0.01 * (i % 3) for i in range(40)])
    header_file("xy_code2.dat", 2, 0.0, [20.0 + 0.05 * i for i in range(40)], xm=2.0, ym=0.5)
    # Code 1: irregular abscissae from 10 to 20, resampled at 0.02 (501
    # points); the file has more lines than that.
    n = 520
    xs = [10.0 + 10.0 * i / (n - 1) + (0.004 * math.sin(7.0 * i) if 0 < i < n - 1 else 0.0) for i in range(n)]
    header_file("xy_code1.dat", 1, 0.02, xs)

    # Sigma all zero except one point, and a line of three zeros after the
    # tenth point that ends the data (the lines after it are not read).
    pts = ["{:8.3f} {:10.2f} {:8.3f}".format(30.0 + 0.1 * i, 200.0 + i, 4.0 if i == 3 else 0.0) for i in range(12)]
    write("xy_zero_sigma.dat", ["Zero sigmas and an end line"] + pts +
          ["0.0 0.0 0.0", "99.0 1.0 1.0", "99.1 1.0 1.0"])


def isis():
    def bank(k, xs, ys, ss):
        return ["BANK {} {} {} STD ESD".format(k, len(xs), len(xs))] + [
            "{:12.3f} {:14.6f} {:14.6f}".format(x, y, s) for x, y, s in zip(xs, ys, ss)]

    b1 = bank(1, [1000.0, 1010.0, 1020.0, 1030.0], [1.5, 2.0, 2.5, 3.0], [0.1, 0.2, 0.0001, 0.1])
    b2 = bank(2, [2000.0, 2020.0, 2040.0], [0.5, 0.7, 0.9], [0.05, 0.06, 0.07])
    write("isis_facy.dat", ["ISIS profile with fac_y", "Instrument: fixture fac_y 2.5"] + b1 +
          ["! a comment in the bank", "   0.0 0.0 0.0", "1040.0 9.0 9.0"] + b2)
    b2z = bank(2, [2000.0, 2020.0, 2040.0], [0.5, 0.7, 0.9], [0.0, 0.0, 0.0])
    write("isis_plain.dat", ["ISIS profile, no intensity factor"] + b1 + ["# comment"] + b2z)
    ralf = ["BANK 1 5 5 RALF 100 10 1 0.01 ALT"] + [
        "{:8.1f} {:10.3f} {:8.3f}".format(x, 1.0, 0.1) for x in (1.0, 2.0, 4.0, 8.0, 16.0)]
    write("isis_ralf.dat", ["RALF profile", "fac_y 1.0"] + ralf + ["", "BANK 2 2 2 RALF",
                                                                     "1.0 2.0 0.1", "3.0 2.0 0.1"])


def pairs(cs, ys, width=6):
    """(I2, Fw.0) pairs ten a line; a count of None is left blank."""
    out = []
    for k in range(0, len(ys), 10):
        out.append("".join(("  " if c is None else "{:2d}".format(c)) + "{:{w}d}".format(y, w=width)
                           for c, y in zip(cs[k:k + 10], ys[k:k + 10])))
    return out


def tens(values, fmt="{:8.1f}", per=10):
    return ["".join(fmt.format(v) for v in values[k:k + per]) for k in range(0, len(values), per)]


def vk3():
    # Step 0.05 (360 lines room), five data lines, the terminator on line 6
    # of the data: 40 points. Counts 0 (blank), 1, 2 in turn.
    def counts(n):
        return [None if i % 3 == 0 else i % 3 for i in range(n)]

    ys = [100 + i for i in range(50)]
    head = ["VK3 fixture, step 0.05", " " * 16 + "{:8.3f}".format(0.05), "{:8.3f}".format(10.0),
            "{:8.0f}{:8.0f}".format(0, 0)]
    term = "  " + "{:6d}".format(-1000) + "  " + "{:6d}".format(0) * 1
    write("vk3_step005.dat", head + pairs(counts(50), ys) + [term])
    # Step 6: three lines of room and no terminator: 20 points.
    head6 = ["VK3 fixture without terminator", " " * 16 + "{:8.3f}".format(6.0), "{:8.3f}".format(10.0),
             "{:8.0f}{:8.0f}".format(0, 0)]
    write("vk3_noterm.dat", head6 + pairs(counts(30), [200 + i for i in range(30)]))
    # Monitors 2000 and 1000 (variances doubled), a step field "5" without
    # decimal point (0.005), three data lines and the terminator: 20 points.
    head5 = ["VK3 fixture with monitors", " " * 16 + "{:>8s}".format("5"), "{:8.3f}".format(20.0),
             "{:8.0f}{:8.0f}".format(2000, 1000)]
    write("vk3_monitors.dat", head5 + pairs([4] * 30, [400 + 4 * i for i in range(30)]) + [term])
    # Old VK3: range 10, 0.1, 11 gives 11 points on two lines.
    write("vk3_old.dat", ["10.0 0.1 11.0"] + pairs([None, 2] * 6, [50 + 10 * i for i in range(11)]))


def nls():
    def nls_file(name, n, zero_at):
        ys = [1000.0 + 10.0 * i for i in range(n)]
        ss = [0.0 if i in zero_at else 2.0 + 0.5 * (i % 4) for i in range(n)]
        lines = ["! NLS fixture of {} points".format(n), "! second comment", "  5.0 0.01 {:.2f}".format(5.0 + 0.01 * (n - 1))]
        for k in range(0, n, 10):
            lines += tens(ys[k:k + 10]) + tens(ss[k:k + 10], "{:8.3f}")
        write(name, lines)

    nls_file("nls_25.dat", 25, {0, 24})
    nls_file("nls_30.dat", 30, {0, 12})


def two_axis():
    # Record 4: monitor in 1-13, first angle in 24-31, step in 77-85,
    # set point in 86-94, sample temperature in 104-112.
    rec4 = "{:13.0f}".format(123456) + " " * 10 + "{:8.3f}".format(5.0) + " " * 45 + \
        "{:9.3f}{:9.3f}{:9.3f}{:9.3f}".format(0.1, 300.0, 7.0, 295.5)
    cs = [0, -1, 3] + [1] * 12
    write("qm7.dat", ["QM7 instrument record", "Nickel powder", "at room temperature  ", rec4, "{:4d}".format(15)] +
          pairs(cs, [300 + 10 * i for i in range(15)], 8) + ["end of data"])


def nb7():
    ys = [100.0 + 10.0 * i for i in range(12)]
    base = ["NB7 fixture", "neutrons 2theta", "! Npoints TSample TSetting Variance Norm-Monitor Monitor",
            "! a comment after the header"]
    write("nb7_sigma.dat", base + ["  12   295.000   300.000    1   2.0E6   1.0E6", "10.0 0.1 11.1"] +
          tens(ys, "{:10.2f}", 8) + tens([0.0] + [3.0] * 11, "{:10.2f}", 8))
    write("nb7_plain.dat", base + ["  12   10.000   12.000    0   2.0E6   1.0E6", "10.0 0.1 11.1"] +
          tens(ys, "{:10.2f}", 8))


def dmc():
    # 2theta 4.0 to 7.9 in steps of 0.1: 40 points.
    ys = [500.0 + 25.0 * math.sin(0.3 * i) + 3.0 * i for i in range(40)]
    ss = [math.sqrt(y) for y in ys]
    head = ["DMC fixture, 40 points", "lambda 2.4500  T 1.5K", "   4.000   0.100   7.900"]
    write("dmc_sigma.dat", head + tens(ys, "{:8.1f}") + tens(ss, "{:8.3f}"))
    write("dmc_plain.dat", head + tens(ys, "{:8.1f}"))
    # A block of fewer than ten values after the intensities is no block.
    write("dmc_short.dat", head + tens(ys, "{:8.1f}") + tens(ss[:5], "{:8.3f}"))


def time_variable():
    write("timevar.dat", ["Counting time per point", "text 2", "text 3", "text 4", "10.0 0.05 10.05",
                          "{:6.0f}{:10.0f}{:6.0f}{:10.0f}".format(1, 100, 3, 300)])


def gsas():
    # Constant wavelength STD: BCOEF 1000, 5 centidegrees: x from 10.00 in
    # steps of 0.05; counters blank, 1, 4 in turn.
    ys = [1000 + 8 * i for i in range(20)]
    cs = [(None, 1, 4)[i % 3] for i in range(20)]
    write("gsas_std.dat", ["GSAS constant wavelength", "comment line",
                           "BANK 1 20 2 CONST 1000.0 5.0 0 0 STD".ljust(80)] + pairs(cs, ys))
    # Time of flight, three banks of STD data; bank 3 is wanted.
    lines = ["GSAS time of flight, three banks"]
    for b in (1, 2, 3):
        n = 12
        lines.append("BANK {} {} 2 CONST {:.1f} {:.1f} 0 0 STD".format(b, n, 1000.0 * b, 2.0 * b))
        lines += tens([10 * b + i for i in range(n)], "{:8.0f}")
    write("gsas_tof.dat", lines)
    # ESD: five (y, sigma) points a record.
    ys = [200.0 + i for i in range(8)]
    rec = [v for y in ys for v in (y, 2.0 + 0.5 * (ys.index(y) % 2))]
    write("gsas_esd.dat", ["GSAS ESD data", "BANK 1 8 2 CONST 2000 10 0 0 ESD"] + tens(rec, "{:8.2f}"))
    # ALT with CONST: abscissae t/32.
    ts = [3200.0 * (1 + i) for i in range(6)]

    def alt(ts, ys, ss):
        return ["".join("{:8.0f}{:7.1f}{:5.1f}".format(t, y, s) for t, y, s in list(zip(ts, ys, ss))[k:k + 4])
                for k in range(0, len(ts), 4)]

    write("gsas_alt_const.dat", ["GSAS ALT CONST", "BANK 1 6 2 CONST 100 1 0 0 ALT"] +
          alt(ts, [10.0 * (i + 1) for i in range(6)], [1.0 + i for i in range(6)]))
    # ALT with RALF: bins of widths 1, 2, 4, 8 (t/32), the last point lost.
    ts = [32.0 * v for v in (1.0, 2.0, 4.0, 8.0, 16.0)]
    write("gsas_alt_ralf.dat", ["GSAS ALT RALF", "BANK 1 5 2 RALF 32 64 1 0 ALT"] +
          alt(ts, [2.0, 4.0, 8.0, 16.0, 5.0], [0.5, 1.0, 2.0, 4.0, 1.0]))
    # A BANK line of six words (STD data) on the title line itself.
    write("gsas_six.dat", ["BANK 1 10 1 CONST 2000 10"] + pairs([None] * 10, [5 * (i + 1) for i in range(10)]))


def uxd():
    head = ["; UXD fixture", "_FILEVERSION=1", "_WL1=1.540600", "_WL2=1.544390", "_WLRATIO=0.500000", "",
            "_START=10.000", "_STEPSIZE=0.020", "_STEPTIME=2.0"]
    ys = [300 + 7 * i for i in range(100)]
    # Counts, blank-separated, eight a line, with blank lines between.
    body = []
    for k in range(0, 100, 8):
        body.append("   ".join(str(v) for v in ys[k:k + 8]))
        if k == 40:
            body.append("")
    write("uxd_counts.dat", head + ["_STEPCOUNT=100", "_COUNTS"] + body)
    # Angle and rate separated by ";" (the angle column is not used).
    write("uxd_2thetacps.dat", head + ["_STEPCOUNT=5", "_2THETACPS", ""] +
          ["{:.3f};{:.1f}".format(99.0 + i, 4.0 * (i + 1)) for i in range(5)])
    # Rates separated by tabs, no count: the 160 rule leaves room.
    write("uxd_cps_tab.dat", head + ["_CPS"] + ["\t".join(str(10 * (k + i)) for i in range(4)) for k in (1, 5)])
    # Angle and counts separated by ","; the keyword line holds "=", so the
    # line after it is passed over, and as that holds "=" too, the comment
    # line after it.
    write("uxd_2thetacounts.dat", head + ["_STEPCOUNT=6", "_2THETACOUNTS = 6", "_UNIT=counts", "; angle, counts",
                                           ""] + ["{:.2f},{}".format(10.0 + 0.02 * i, 50 + i) for i in range(6)])


def xrdml():
    ys = [120 + (i * 37) % 50 for i in range(101)]
    write("scan.xrdml", [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<xrdMeasurements xmlns="http://www.xrdml.com/XRDMeasurement/1.5" status="Completed">',
        '  <xrdMeasurement measurementType="Scan" status="Completed">',
        '    <usedWavelength intended="K-Alpha 1">',
        '      <kAlpha1 unit="Angstrom">1.5405980</kAlpha1>',
        '      <kAlpha2 unit="Angstrom">1.5444260</kAlpha2>',
        '      <kBeta unit="Angstrom">1.3922500</kBeta>',
        '      <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>',
        '    </usedWavelength>',
        '    <scan appendNumber="0" mode="Continuous" scanAxis="Gonio" status="Completed">',
        '      <dataPoints>',
        '        <positions axis="Omega" unit="deg">',
        '          <startPosition>5.000000</startPosition>',
        '          <endPosition>55.000000</endPosition>',
        '        </positions>',
        '        <positions axis="2Theta" unit="deg">',
        '          <startPosition>10.000000</startPosition>',
        '          <endPosition>30.000000</endPosition>',
        '        </positions>',
        '        <commonCountingTime unit="seconds">1.00</commonCountingTime>',
        '        <intensities unit="counts">' + " ".join(str(v) for v in ys) + '</intensities>',
        '      </dataPoints>',
        '    </scan>',
        '  </xrdMeasurement>',
        '</xrdMeasurements>'])


def exports():
    n = 3501
    ys = [100 + (7 * i) % 300 for i in range(n)]
    xs = [10.0 + 0.02 * i for i in range(n)]
    write("scan.csv", ["[Measurement conditions]", "Title 1,CSV export fixture", "K-Alpha1 wavelength,1.54060",
                       "K-Alpha2 wavelength,1.54443", "Ratio K-Alpha2/K-Alpha1,0.50000",
                       "Data angle range,10.0,80.0", "Scan step size,0.02", "No. of points,3501",
                       "[Scan points]", "Angle,Intensity"] + ["{:.4f},{}".format(x, y) for x, y in zip(xs, ys)])
    udf = ["UDF export fixture", "SampleIdent,fixture ,", "LabdaAlpha1,          1.54060 ,",
           "LabdaAlpha2,          1.54443 ,", "RatioAlpha21,0.50000 ,", "DataAngleRange,10.0000,80.0000 ,",
           "ScanStepSize,0.020 ,", "RawScan"]
    for k in range(0, n, 8):
        udf.append(",".join("{:8d}".format(y) for y in ys[k:k + 8]))
    write("scan.udf", udf)
    jys = [1000.0 + 11.0 * i for i in range(12)]
    jcp = ["JCP export fixture", "##TITLE= fixture", "##$WAVELENGTH ALPHA1=1.54060", "##$WAVELENGTH ALPHA2=1.54443",
           "##$INTENSITY RATIO ALPHA2/ALPHA1=0.5", "## FIRSTX=20.0", "## LASTX=20.22", "## DELTAX=0.02",
           "## NPOINTS=12", "## XYDATA= X++<Y..Y>"]
    for k in range(0, 12, 5):
        jcp.append("{:9.3f} ".format(20.0 + 0.02 * k) + "".join("{:11.3f}".format(v) for v in jys[k:k + 5]))
    write("scan.jcp", jcp + ["## END="])


if __name__ == "__main__":
    free_format()
    xysigma()
    isis()
    vk3()
    nls()
    two_axis()
    nb7()
    dmc()
    time_variable()
    gsas()
    uxd()
    xrdml()
    exports()
