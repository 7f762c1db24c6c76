#!/usr/bin/python3
"""Writes the settings fixtures of Curvane's settings tests: a user's
curvane.set with every section set away from its defaults, laid out line by
line as the program's writer lays the file out (written here on its own,
from the layout's columns, sharing nothing with the program).

  all_sections.set   every section, the console refinement program and the
                     control-file editor included in the program list
  writer_layout.set  the same settings without those two program lines

Run it from this folder to make the files again."""


def rgb(r, g, b):
    return "RGB(%3d,%3d,%3d)" % (r, g, b)


def f(width, decimals, x):
    return "%*.*f" % (width, decimals, x)


def lines(with_two_programs):
    out = []
    put = out.append
    put("*" * 47)
    put("*" + " " * 45 + "*")
    put("*      C u r v a n e   s e t t i n g s        *")
    put("*" + " " * 45 + "*")
    put("*" * 47)
    put("")
    put("[MAIN WINDOW POSITION AND SIZE]")
    put("    " + "".join(" " + f(6, 3, v) for v in (0.2, 0.15, 0.6, 0.7)))
    put("")
    put("")
    put("[DIMENSIONS OF ARRAYS]")
    put(" Max_Patterns = %5d    ! max. number of patterns" % 15)
    put(" Max_Points   = %5d    ! max. number of data points" % 100)
    put(" Max_Refl     = %5d    ! max. number of Bragg reflexions" % 10)
    put("")
    put("[OPTIONS]")
    for key in ("write_log_file", "help_file", "sigma_arrays", "skip_exit_message", "pcr_history",
                "locked_cursor", "follow_sbr_folder", "peak_search_write_2T", "peak_search_write_d"):
        put(key.ljust(21) + "= Y")
    put("")
    put("[SHIFT AND OFFSET]")
    put("shift_x         = " + f(12, 5, 0.5))
    put("shift_y         = " + f(12, 5, -1.25))
    put("offset_x        = " + f(12, 5, 2.5))
    put("offset_y        = " + f(12, 5, 3.0))
    put("prf_tics        = " + f(12, 5, 15.0) + f(12, 5, 2.0))
    put("prf_diff_shift  = " + f(12, 5, 0.25))
    put("")
    put("")
    put("[PEAK SEARCH DETECTION THRESHOLDS]")
    put("     " + " " + f(6, 3, 0.03) + " " + f(6, 3, 2.5))
    put("")
    put("[BACKGROUND THRESHOLD]")
    put("     " + " " + f(6, 3, 0.07))
    put("")
    put("[RUN PROGRAMS]")
    programs = [(" Tessaro = ", "/opt/tsx/bin/wtessarun", "    ! Tessaro program  ", "Windows version")]
    if with_two_programs:
        programs.append((" Tsx_console = ", "tessarun", "    ! Console Tessaro  ", "DOS version"))
    programs += [("      Edit = ", "gedit", "    ! My favorite editor", "Windows version"),
                 ("    Dicvol = ", "/usr/local/bin/dicvol06", "    ! Dicvol program    ", "Windows version"),
                 (" Cellmult = ", "/usr/local/bin/cellmult", "    ! Cellmult program ", "Windows version"),
                 ("     Treor = ", "/usr/local/bin/treor90", "    ! TREOR90 program   ", "DOS version (1)"),
                 ("     ITO = ", "/usr/local/bin/ito15", "    ! ITO15 program     ", "DOS version (3)")]
    if with_two_programs:
        programs.append(("    Dossel = ", "dossel", "    ! Dossel program    ", "Windows version"))
    for label, command, comment, kind in programs:
        put(label.rjust(16) + command + comment + "  !  " + kind)
    for name, command, help_text, kind in (("VALSUM", "/opt/tsx/bin/valsum", "bond-valence sums", "DOS version (2)"),
                                           ("MYFIT", "/home/me/bin/myfit", "tessaro-like fit", "Windows version")):
        put(name[:13].rjust(13) + " = " + command + "  ! " + help_text + "  !  " + kind)
    put("")
    put("[SYSTEM APPLICATIONS]")
    for label, command in (("Browser          = ", "firefox"), ("PostScriptViewer = ", "gv"),
                           ("PDFreader        = ", "evince"), ("BMPviewer        = ", "eog"),
                           ("HGLviewer        = ", "hp2xx"), ("CIFviewer        = ", "jmol")):
        put(label + command)
    put("")
    put("[WEB SITES]")
    put("Suite home".ljust(16) + " = " + "https://tessaro.example.org" + " ! " + "the suite")
    put("Tables".ljust(16) + " = " + "https://tables.example.org/x" + " ! " + "space groups")
    put("")
    put("[AFTER TESSARO RUN]")
    put("  no_plot_prf  dossel  draw_qvx")
    put("")
    put("")
    put("[EDIT FILES]")
    put("!    extension                            type")
    for ext, name in (("*.SUM", "summary files"), ("*.OUT", "output files"), ("", ""), ("*.FST", "viewer files")):
        put("     " + ext + "         !" + name)
    put("")
    put("")
    put("[PATTERNS PLOT OPTIONS]")
    put("! n     color             marker    size    style    pen_width")

    def curve(n, colour, kind, size, style, pen):
        return "%3d %s      %3d      %4.1f      %2d          %2d" % (n, colour, kind, size, style, pen)

    for n, c in enumerate(((10, 20, 30), (40, 50, 60), (70, 80, 90), (100, 110, 120), (130, 140, 150)), 1):
        put(curve(n, rgb(*c), n + 1, 0.5 * n, n % 3, n))
    put("")
    put("[PRF PLOT OPTIONS]")
    put("! n     color             marker    size    style   pen_width")
    for n in range(1, 5):
        put(curve(n, rgb(20 * n, 0, 255 - 20 * n), n, 1.0 + n, 1, 2))
    put("write_Y_negative_graduations=0")
    put("write_PRF_filename=0")
    put("exclude_CELL_from_title=1")
    put("colored_tics=1")
    put("")
    put("[PKR PLOT OPTIONS]")
    put("! n     color             marker    size    style   pen_width")
    for n in range(1, 6):
        put(curve(n, rgb(0, 30 * n, 10), 9 - n, 0.5 + n, 0, 3))
    put("")
    put("[GRID]")
    put(" %3d%3d" % (1, 0))
    put("")
    put("[GRADUATIONS]")
    put(" %3d%3d" % (4, 6))
    put("")
    put("[TEXT COLORS]")
    for label, c in (("  main title:      ", (255, 0, 0)), ("  X legend:        ", (0, 128, 0)),
                     ("  Y legend:        ", (0, 0, 200)), ("  X graduations:   ", (10, 10, 10)),
                     ("  Y graduations:   ", (20, 20, 20)), ("  indices:         ", (128, 0, 128))):
        put(label + rgb(*c))
    put("")
    put("[TEXT FONTS]    Typeface               point     italic  underline  strikeout       bold")
    for label, face, size, flags in ((" main title   :  ", "DejaVu Serif", 18, "FFFT"),
                                     (" X legend     :  ", "DejaVu Serif", 15, "TFFT"),
                                     (" Y legend     :  ", "DejaVu Sans", 15, "TFFF"),
                                     (" X graduations:  ", "Liberation Serif", 11, "FTFF"),
                                     (" Y graduations:  ", "Liberation Serif", 11, "FFTF"),
                                     (" file name    :  ", "DejaVu Sans Mono", 9, "FFFF"),
                                     (" (hkl) indices:  ", "Liberation Sans", 8, "TTTT"),
                                     (" dialog boxes :  ", "DejaVu Sans", 10, "FFFF")):
        put(label + face.ljust(20)[:20] + " " * 5 + "%3d" % size + "".join(" " * 10 + c for c in flags))
    put("")
    put("[LEGENDS POSITIONS AND ROTATION]")
    for label, (x, y, r) in (("   X legend:     ", (0.55, 0.9, 0.0)), ("   Y legend:     ", (0.04, 0.45, 90.0)),
                             (" main title:     ", (0.3, 0.06, 0.0)), ("files names:     ", (0.65, 0.2, 0.0))):
        put(label + " " + f(6, 3, x) + " " + f(6, 3, y) + " " + f(5, 1, r))
    put("")
    put("")
    put("[FRAME WIDTH (0.2-0.8)]")
    put("  " + f(5, 2, 0.7))
    put("")
    put("[FRAME FEATURES]")
    put("".join("  %3d" % v for v in (2, 4, 5, 2, 1, 6, 7, 2, 1)))
    put("")
    put("[MY WAVELENGTHS (A)]")
    put("  " + "".join(" " + f(8, 5, v) for v in (0.7093, 0.71359, 0.52, 0.8)))
    put("")
    put("[MY RESOLUTION PARAMETERS (U,V,W,X,Y,Z)]")
    put("! HG**2= U.tan**2(theta) + V.tan(theta) + W")
    put("! HL   = X.tan(theta) + Y/cos(theta) + Z")
    put("  " + "".join(" " + f(7, 4, v) for v in (0.01, -0.02, 0.03, 0.001, 0.002, 0.0005)))
    put("")
    put("[MY IRF FILE (IRESO  IRF file name)]")
    put("%3d     %s" % (4, "instrument.irf"))
    put("")
    put("")
    put("[DETERMINATION OF INTRINSIC PROFILE COMPONENTS]")
    put(" Y")
    put("")
    put("[DATA FILES EXTENSIONS]")
    put("! format_number   extension                            type")
    types = ["1. X,Y data + INSTRM=10", "2. INSTRM=0: Free F.(Ti,step,Tf)", "3. INSTRM=1: two-axis data",
             "4. INSTRM=3: multicounter data", "5. INSTRM=4: Brookhaven(Synchr.)",
             "6. INSTRM=5: linear-detector data", "7. my own columns",
             "8. INSTRM=8: HRPT/DMC (PSI)", "9. INSTRM=9: RX (BAXS/Socabim)", "10. INSTRM=11: Variable Time step",
             "11. GSAS data", "12. CPI (Xrays)", "13. PANalytical / Philips formats",
             "14. INSTRM=14: ISIS norm. data", "15. Rigaku RINT", "16. DIFFAX (.spc)"]
    extensions = ["*.XY;*.DAT;*.BGR;*.EPF;*.XYN", "*.DAT;*.SUB;*.SIM;*.BAC", "*.DAT", "*.DAT;*.MCN", "*.DAT", "*.DAT",
                  "*.DAT;*.XYE", "*.DAT", "*.UXD;*.DQL", "*.DAT", "*.DAT;*.GSS;*.GSA", "*.CPI",
                  "*.UDF;*.XRDML;*.JCP;*.CSV", "*.DAT", "*.TXT", "*.SPC"]
    for n in range(1, 17):
        put(("     %3d     %s" % (n, extensions[n - 1])).ljust(49) + "! " + types[n - 1])
    put("")
    put("[MY DEFAULT FORMATS (pattern, raw, Rietveld/profile)]")
    put("  " + "".join(" %3d" % v for v in (2, 52, 102)))
    put("")
    put("[MY COMMAND LINE DEFAULT FORMATS (.dat, .prf, .uxd)]")
    put("".join("  %3d" % v for v in (3, 102, 55)))
    put("")
    put("[DEFAULT COMMAND LINE VALUES FOR SINGLE CRYSTAL .PRF (1-3) AND .MIC (1-2)]")
    put("".join("  %3d" % v for v in (-2, 2)))
    put("")
    put("[BACKGROUND SCREEN]")
    put("  background screen color: " + rgb(200, 210, 220))
    put("  background text color:   " + rgb(50, 0, 0))
    put("  background plot color:   " + rgb(250, 250, 240))
    put("  plot frame color:        " + rgb(30, 30, 30))
    put("")
    put("")
    put("[EXCLUDED REGION COLOR]")
    put(" " + rgb(100, 100, 100))
    return out


for name, both in (("all_sections.set", True), ("writer_layout.set", False)):
    with open(name, "w", newline="\n") as out:
        out.write("\n".join(lines(both)) + "\n")
