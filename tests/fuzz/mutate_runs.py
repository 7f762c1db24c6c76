#!/usr/bin/python3
"""Mutation runs of the console programs.

Each run copies one job (the bundled examples and test jobs of the tree:
the refinement program tessarun and the eight smaller console programs
normode, fetcha, gofar, valsum, fourier, corpex, reduxa and wavect) into a
folder of its own, next to the outputs its unmutated run left there,
spoils it by one mutation (one input file, its command line, or its
standard input), runs the program with a time limit and an address space
of 2 GB, and classifies what the program did:

  clean-error     exit status non-zero, no crash, no sanitizer report
  normal-end      exit status 0, no error message, finite results
  crash           ended by a signal (an abort, a segmentation fault)
  sanitizer       a report of AddressSanitizer or UndefinedBehaviorSanitizer
  hang            still running at the time limit (killed)
  memory          an allocation failed (the program frame's report: memory
                  taken without the size test of its input value)
  exit0-error     exit status 0 after an error message
  exit0-nonfinite exit status 0 with NaN or Infinity in an output (a line
                  the unmutated job does not write)
  exit0-stars     exit status 0 with a field of '*' in such a line, and no
                  NaN or Infinity (mostly a finite value wider than its
                  field)
  old-output      a failed run changed or removed an output of the
                  previous run (other than the listings a failed run
                  writes)
  pair-broken     two runs of the unmutated job at once in one folder, the
                  second started while the first runs: one of them did not
                  end with the status of the job alone, or they left
                  temporaries or another set of files than one run leaves
  stopped         the search's unmutated run stopped by SIGTERM or SIGINT
                  at a random moment: status 128 + the signal, no process
                  of the run left, the previous outputs whole or complete
  stop-broken     such a stop that is not sound (the site says why)

Besides the mutations of one file's text, a file may be replaced by a FIFO
(fed with the file's text when the program opens it) or by a device
(/dev/null, /dev/zero, /dev/full), or spliced: its first part joined to the
last part of a file of the same kind of another job. A job may have a
focus: the lines its counts and tables come from (a GSAS file's heading
and BANK lines, a resolution table, the search's Nconfg and limits), which
half of the mutations of its file fall on.

Run i of seed s is the same mutation on every machine: its random numbers
come from the text "s:i" alone. The summary goes to standard output and to
OUT/summary.txt; every run that is not a clean error or a normal end is
listed in OUT/nonclean.tsv, with its mutated file, its screen output and a
line to reproduce it in OUT/<run>-<job>/. See tests/fuzz/README.md."""
import argparse
import collections
import concurrent.futures
import math
import os
import pathlib
import random
import resource
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

TREE = pathlib.Path(__file__).resolve().parents[2]
CLASSES = ["clean-error", "normal-end", "crash", "sanitizer", "hang", "memory", "exit0-error", "exit0-nonfinite",
           "old-output", "pair-broken", "exit0-stars", "stopped", "stop-broken"]
CLEAN = {"clean-error", "normal-end", "stopped"}
VALUES = ["NaN", "Inf", "-Inf", "1e38", "1E+39", "2147483648", "-9999", "0"]
WORDS = ["", "x", "-", "1e", "NaN", "0", "-1", "99999999", "1e39", "ATOM", "CELL", "END", "\\t", "../x", "*"]
# (mutation, weight)
MUTATIONS = [("number", 8), ("word", 3), ("duplicate", 2), ("swap", 2), ("blank", 2), ("delete", 2), ("truncate", 2),
             ("byte", 2), ("whole", 1), ("fifo", 1), ("device", 1), ("splice", 2)]
DEVICES = ["/dev/null", "/dev/zero", "/dev/full"]
# One run in COMMAND_SHARE spoils the command line, one in STDIN_SHARE
# closes standard input (besides its file mutation).
# One run in PAIR_SHARE is two runs of the unmutated job at once instead.
COMMAND_SHARE, STDIN_SHARE, PAIR_SHARE = 8, 8, 25
# One run in STOP_SHARE of a job that may be stopped (the search) is its
# unmutated run stopped by SIGTERM or SIGINT at a random moment.
STOP_SHARE = 3
MEMORY_LIMIT = 2 << 30

# --- the jobs ----------------------------------------------------------------


def source(rel):
    return (TREE / rel).read_text(encoding="latin-1")


def flat_data(first, step, last, title="Placeholder counts for a calculation-only run"):
    """A data file of the instrument-free layout: title, range, flat counts."""
    n = round((last - first) / step) + 1
    rows = [" ".join(["     100"] * min(10, n - k)) for k in range(0, n, 10)]
    return "%s\n%9.4f %9.4f %10.4f\n%s\n" % (title, first, step, last, "\n".join(rows))


def with_resolution(pcr, res, irf):
    """A control file of the multi-pattern layout given resolution code res
    (column 9 of the pattern's Job line) and the resolution file irf."""
    lines = pcr.split("\n")
    for i, line in enumerate(lines):
        if line.startswith("!Job Npr"):
            fields = lines[i + 1].split("!")[0].split()
            fields[8] = str(res)
            lines[i + 1] = "".join("%4s" % f for f in fields) + "  !-> Patt#: 1"
        if line.startswith("!File names of data"):
            lines[i + 2:i + 2] = ["!", "!  Resolution file for Pattern#   1", irf]
            break
    return "\n".join(lines)


def edited(text, edits):
    """text with the first occurrence of each edit's first string replaced
    by its second (each must be there)."""
    for old, new in edits:
        if old not in text:
            raise ValueError("mutate_runs.py: %r not in the job's file" % old)
        text = text.replace(old, new, 1)
    return text


def counts_of(data):
    """The counts of a data file of the instrument-free layout (title,
    range, then counts)."""
    return [float(v) for line in data.split("\n")[2:] for v in line.split()]


def gsas_file(heading, banks):
    """A GSAS file of constant bins with ESD pairs (10F8.0, five pairs a
    record): the heading lines, then for each bank (first, step, counts)
    its BANK line (angles in centidegrees) and its records."""
    lines = [h.ljust(80) for h in heading]
    for number, (first, step, counts) in enumerate(banks, 1):
        pairs = ["%8.0f%8.1f" % (y, math.sqrt(max(y, 0.0))) for y in counts]
        records = ["".join(pairs[k:k + 5]).ljust(80) for k in range(0, len(pairs), 5)]
        lines.append(("BANK %d %d %d CONST %.2f %.2f 0 0 ESD" % (number, len(counts), len(records), first * 100,
                                                                 step * 100)).ljust(80))
        lines += records
    return "\n".join(lines) + "\n"


# The heading of the GSAS files of several banks: a title, the monitor
# line and eleven comment lines, as instruments write them.
GSAS_HEADING = (["Two banks of one instrument", "Monitor: 1.2e6 counts, 2 banks"] +
                ["# %s" % w for w in ("instrument  test diffractometer", "sample      powder", "container   V can",
                                      "temperature 295 K", "wavelength  see the banks", "monochromator Ge 311",
                                      "collimation 10'", "counting    600 s a step", "operator    -",
                                      "file        written by hand", "end of the heading")])


def lines_matching(text, pattern, after=0):
    """The (0-based) numbers of the lines of text that match pattern, and
    of the `after` lines that follow each."""
    lines = text.split("\n")
    found = []
    for i, line in enumerate(lines):
        if re.search(pattern, line):
            found += [k for k in range(i, min(i + after + 1, len(lines))) if k not in found]
    return found


def read_jobs():
    """name -> job for every job: the program, its arguments, its files
    ({file: text} and {file: kind}), its standard input (None: closed) and
    the listings that a failed run writes (the other outputs of the
    previous run stay whole)."""
    cycles = "tests/refinement/cycles/data/whole_profile/"
    codes = "tests/refinement/cycles/data/whole_profile_codes/"
    patterns = "tests/refinement/patterns/data/"
    jobs = {}

    def job(name, code, files, kinds, program="tessarun", args=None, stdin="", listings=None, accepted=None,
            focus=None, stoppable=False):
        jobs[name] = dict(accepted=re.compile(accepted) if accepted else None,program=program, code=code, args=args if args is not None else [code], files=files,
                          files_bytes={f: t.encode("latin-1") for f, t in files.items()},
                          kinds=kinds, stdin=stdin,
                          listings=set(listings if listings is not None else [code + ".out", code + ".sum"]),
                          focus=focus or {}, stoppable=stoppable)

    job("nacl", "nacl", {"nacl.pcr": source("examples/nacl/nacl.pcr"), "nacl.dat": source("examples/nacl/nacl.dat")},
        {"nacl.pcr": "control", "nacl.dat": "data"})
    for code in ("rutile_x_tch", "zno_x_pv", "zno_n_pv"):
        job(code, code, {code + ".pcr": source(cycles + code + ".pcr"), code + ".dat": source(cycles + code + ".dat")},
            {code + ".pcr": "control", code + ".dat": "data"})
    job("zno_two_patterns", "zno_two_patterns",
        {"zno_two_patterns.pcr": source(cycles + "zno_two_patterns.pcr"),
         "zno_n_pv.dat": source(cycles + "zno_n_pv.dat"), "zno_x_pv.dat": source(cycles + "zno_x_pv.dat")},
        {"zno_two_patterns.pcr": "control", "zno_n_pv.dat": "data", "zno_x_pv.dat": "data"})
    tof = source(codes + "caf2_n_tof.pcr")
    job("caf2_n_tof", "caf2_n_tof", {"caf2_n_tof.pcr": tof, "caf2_n_tof.dat": flat_data(4000.0, 4.0, 20000.0)},
        {"caf2_n_tof.pcr": "control", "caf2_n_tof.dat": "data"})
    job("caf2_n_tof_irf", "caf2_n_tof_irf",
        {"caf2_n_tof_irf.pcr": with_resolution(tof.replace("caf2_n_tof.dat", "caf2_n_tof_irf.dat"), 5,
                                               "caf2_n_tof_irf.irf"),
         "caf2_n_tof_irf.dat": flat_data(5000.0, 5.0, 20000.0), "caf2_n_tof_irf.irf": source(patterns + "irf_tof.irf")},
        {"caf2_n_tof_irf.pcr": "control", "caf2_n_tof_irf.dat": "data", "caf2_n_tof_irf.irf": "resolution"})
    job("caf2_n_cw", "caf2_n_cw",
        {"caf2_n_cw.pcr": source(codes + "caf2_n_cw.pcr"), "caf2_n_cw.dat": flat_data(15.0, 0.025, 110.0)},
        {"caf2_n_cw.pcr": "control", "caf2_n_cw.dat": "data"})
    # Resolution tables: the free-format tables of a bank, and the 2theta
    # table of a constant-wavelength pattern (rows, counts, values).
    job("caf2_n_tof_tables", "caf2_n_tof_tables",
        {"caf2_n_tof_tables.pcr": with_resolution(tof.replace("caf2_n_tof.dat", "caf2_n_tof_tables.dat"), 5,
                                                  "caf2_n_tof_tables.irf"),
         "caf2_n_tof_tables.dat": flat_data(5000.0, 5.0, 20000.0),
         "caf2_n_tof_tables.irf": "Bank with free-format tables\nTOFRG 5000.0 5.0 20000.0\nZD2TOF -5.0 7476.9 -1.5\n"
                                  "TWOTH 145.0\nLISTSIGGAM 3\n 0.5 10.0 1.0\n 1.0 20.0 2.0\n 2.0 40.0 4.0\n"
                                  "LISTALFBET 3\n 0.5 0.3 0.04 1.0 0.2 0.03\n 2.0 0.1 0.02\nLIST_SHIFT 2\n 0.5 0.1 2.0 0.2\n"
                                  "END\n"},
        {"caf2_n_tof_tables.pcr": "control", "caf2_n_tof_tables.dat": "data", "caf2_n_tof_tables.irf": "resolution"})
    job("caf2_n_cw_table", "caf2_n_cw_table",
        {"caf2_n_cw_table.pcr": with_resolution(source(codes + "caf2_n_cw.pcr").replace("caf2_n_cw.dat",
                                                                                        "caf2_n_cw_table.dat"),
                                                4, "caf2_n_cw_table.irf"),
         "caf2_n_cw_table.dat": flat_data(15.0, 0.025, 110.0),
         "caf2_n_cw_table.irf": source(patterns + "irf_table4.irf")},
        {"caf2_n_cw_table.pcr": "control", "caf2_n_cw_table.dat": "data", "caf2_n_cw_table.irf": "resolution"})
    full = "tests/refinement/setup/data/full_listing/"
    job("nacl_cry1", "nacl_cry1", {"nacl_cry1.pcr": source(full + "nacl_cry1.pcr"),
                                   "nacl_cry1.int": source(full + "nacl_cry1.int")},
        {"nacl_cry1.pcr": "control", "nacl_cry1.int": "data"})
    # The corpus file is read with X-rays; a magnetic phase is calculated
    # with neutrons (Job 3: refined against flat counts its matrix is
    # singular, and every mutant would end as the unmutated run does).
    magnetic = source("tests/refinement/control_file/corpus/magnetic_jbt1_cw.pcr").replace(
        "Aut\n   0   7", "Aut\n   3   7", 1)
    job("magnetic_jbt1_cw", "magnetic_jbt1_cw",
        {"magnetic_jbt1_cw.pcr": magnetic, "magnetic_jbt1_cw.dat": flat_data(10.0, 0.02, 120.0)},
        {"magnetic_jbt1_cw.pcr": "control", "magnetic_jbt1_cw.dat": "data"})

    # Two patterns read from one GSAS file of two banks (bank 1 for
    # pattern 1, bank 2 for pattern 2) behind a heading of thirteen lines.
    # Half of its mutations fall on the heading and the BANK lines.
    banks = gsas_file(GSAS_HEADING, [(20.0, 0.02, counts_of(source(cycles + "zno_n_pv.dat"))),
                                     (20.0, 0.02, counts_of(source(cycles + "zno_x_pv.dat")))])
    two = edited(source(cycles + "zno_two_patterns.pcr"),
                 [("zno_n_pv.dat\nzno_x_pv.dat\n", "zno_banks.gsa\nzno_banks.gsa\n"),
                  ("   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
                   "   0   0   0   0   0   0   0  12   0   0   0  !-> Patt#: 1"),
                   ("   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 2",
                   "   0   0   0   0   0   0   0  12   0   0   0  !-> Patt#: 2")])
    job("zno_gsas_banks", "zno_gsas_banks", {"zno_gsas_banks.pcr": two, "zno_banks.gsa": banks},
        {"zno_gsas_banks.pcr": "control", "zno_banks.gsa": "data"},
        focus={"zno_banks.gsa": list(range(len(GSAS_HEADING))) + lines_matching(banks, r"^BANK ")})
    # The time-of-flight example calculated with a resolution file that is a
    # table (profile 9, rows of d, sigma^2, gamma, alpha, beta and shift);
    # half of its mutations fall on the table's count line and its rows.
    table = ("CaF2 resolution table\nNPROF 9\nTWOTH 145.0\nLIST_SIG_GAM_ALF_BET_SHIFT 4\n"
             " 0.5  40.0  2.0  0.10  0.020  -3.0\n 1.0  60.0  4.0  0.07  0.018   1.0\n"
             " 1.5  90.0  6.0  0.05  0.015   4.0\n 3.5 300.0 12.0  0.02  0.010  10.0\n")
    calc = edited(source("examples/tof/caf2_tof.pcr"),
                  [("  -1   9   0   0   0   0   0   0   0", "  -3   9   0   0   0   0   0   0   5"),
                   ("caf2_tof.dat\n", "caf2_tof.dat\ncaf2_tof.irf\n"), (" 15  0.10", "  1  0.10"),
                   ("       3    !Number", "       0    !Number"), ("   10000.000    8.00", "   10000.000  8.00"),
                   ("    11.00000", "     0.00000"),
                   ("   21.00000   21.00000   21.00000", "    0.00000    0.00000    0.00000"),
                   ("       31.00", "        0.00")])
    job("caf2_tof_table", "caf2_tof_table",
        {"caf2_tof_table.pcr": calc, "caf2_tof.dat": source("examples/tof/caf2_tof.dat"), "caf2_tof.irf": table},
        {"caf2_tof_table.pcr": "control", "caf2_tof.dat": "data", "caf2_tof.irf": "resolution"},
        focus={"caf2_tof.irf": lines_matching(table, r"^LIST_SIG", after=4)})
    # The bundled search (examples/search) with a number of trials that ends
    # in a few seconds on one thread; half of its control-file mutations
    # fall on the Nconfg line and the lines of the limits its chains draw
    # within. Its runs may also be stopped by a signal (the class "stopped").
    search = edited(source("examples/search/pbso4.pcr"),
                    [("  100000       3       0       1", "   10000       3       0       1")])
    job("search_pbso4", "pbso4", {"pbso4.pcr": search, "pbso4.int": source("examples/search/pbso4.int")},
        {"pbso4.pcr": "control", "pbso4.int": "data"},
        focus={"pbso4.pcr": lines_matching(search, r"^! Limits for selected", after=3) +
               lines_matching(search, r"^! Nconfg", after=1)},
        stoppable=True)

    # The smaller programs, each on the example of its README line or a
    # small job of its tests.
    job("valsum_srtio3", "srtio3", {"srtio3.qzf": source("examples/valsum/srtio3.qzf")}, {"srtio3.qzf": "control"},
        program="valsum", listings=["srtio3.bvs"])
    job("valsum_options", "nacl",
        {"nacl.qzf": "Title  NaCl\nCell  5.6402 5.6402 5.6402 90 90 90\nSpgr  F m -3 m\nAtom Na1 Na+1 0 0 0 1.0\n"
                     "Atom Cl1 Cl-1 0.5 0.5 0.5 1.0\nDISTANCES\nRESTRAINTS\nDMAX 3.5 2.5\nVDIST\nMAP 8 8 8 NA 3.5\n"},
        {"nacl.qzf": "control"}, program="valsum", listings=["nacl.bvs"])
    job("gofar_nacl", "nacl", {"nacl.qzf": source("examples/gofar/nacl.qzf")}, {"nacl.qzf": "control"},
        program="gofar", stdin="\n", listings=[])
    job("reduxa_demo", "demo", {"demo.red": source("examples/reduxa/demo.red"), "demo.hkl": source("examples/reduxa/demo.hkl")},
        {"demo.red": "control", "demo.hkl": "data"}, program="reduxa", stdin="\n", listings=[])
    # A search that finds no vector within the tolerance ends normally.
    job("wavect_satellites", "satellites", {"satellites.sat": source("examples/wavect/satellites.sat")},
        {"satellites.sat": "control"}, program="wavect", args=["satellites.sat"], listings=[],
        accepted=r"No solution found within the given tolerance")
    job("normode_pnma", "pnma",
        {"pnma.smb": "TITLE Mn in Pnma\nSPGR P n m a\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Mn1 Mn 0.1 0.25 0.3\n"
                     "ATOM O1 O 0.2 0.25 0.7\n"},
        {"pnma.smb": "control"}, program="normode", listings=["pnma.nrbx"])
    job("normode_little_group", "lg",
        {"lg.smb": "SPGR P -1\nLITTLE_GROUP 2 2 1 1\nSYMM_K(1) x,y,z\nIRREP(1)  1\nIRREP(2)  1\n"
                   "SYMM_K(2) -x,-y,-z\nIRREP(1)  1\nIRREP(2) -1\nKVEC 0 0 0\nATOM Fe1 Fe 0.1 0.2 0.3\n"},
        {"lg.smb": "control"}, program="normode", listings=["lg.nrbx"])
    fou = "tests/programs/fourier/golden/"
    job("fourier_map", "x",
        {"x.inp": "titl small map\ncell 5 5 5 90 90 90\nspgr P 1\nfour fcal\ngrid 8 8 8\nfile fou r.fou\nfile bin\n"
                  "scan 5\n",
         "r.fou": "Reflections of a small P 1 fixture\n    made by hand\n  h   k   l    Fo      Fc   phase\n"
                  "  1   0   0  10.0   10.0    0.0\n  0   1   0   8.0    8.0   90.0\n  0   0   1   6.0    6.0  180.0\n"
                  "  1   1   0   4.0    4.0   45.0\n  1   1   1   2.0    2.0  270.0\n"},
        {"x.inp": "control", "r.fou": "data"}, program="fourier", listings=["x.fout"])
    # A molecule that cannot be converted is named and left out; the others
    # are converted and the run ends with status 0.
    job("corpex_water", "water", {"water.qzf": source("tests/programs/corpex/golden/water.qzf")},
        {"water.qzf": "control"}, program="corpex", listings=[], accepted=r"ERROR for Molecule|Error in Cartesian_to_Zmatrix")
    for name, layout, first, args, answers in (
            ("fetcha_sqc", "j2", 2001, ["-ins", "SQC", "-num", "2001", "2002", "-dir", "data"],
             "-0.1 -0.1 -0.1\n0.1 0.1 0.1\n4 4 4\n\n"),
            ("fetcha_pxa", "pxa", 3001, ["-ins", "pxa", "-num", "3001", "3002", "-dir", "data", "-add"], "\n")):
        with tempfile.TemporaryDirectory() as d:
            subprocess.run([sys.executable, str(TREE / "tests/programs/fetcha/make_numors.py"), d, str(first), layout],
                           check=True, capture_output=True)
            numors = {"data/" + f.name: f.read_text(encoding="latin-1") for f in sorted(pathlib.Path(d).iterdir())}
        # A numor that is missing or cannot be read is named and skipped,
        # and the line goes on: the run ends with status 0.
        job(name, name, numors, {f: "data" for f in numors}, program="fetcha", args=args, stdin=answers, listings=[],
            accepted=r"Message Error|doesn't exist")
    return jobs


def executable(build_dir, program):
    in_bin = pathlib.Path(build_dir) / "bin" / program
    if in_bin.is_file():
        return str(in_bin)
    if program == "tessarun":
        return str(pathlib.Path(build_dir) / "refinement/front_console/tessarun")
    return str(pathlib.Path(build_dir) / "programs" / program / program)


# --- the mutations -----------------------------------------------------------

NUMBER = re.compile(r"(?<![\w.+-])[+-]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][+-]?\d+)?(?![\w.])")


class Fifo:
    """A file replaced by a FIFO that is fed with text."""
    def __init__(self, text):
        self.text = text


class Device:
    """A file replaced by a link to a device."""
    def __init__(self, path):
        self.path = path


def replaced(lines, i, m, value, what):
    """(text, description) of lines with the match m of line i replaced by
    value; what is "number" or "word"."""
    lines[i] = lines[i][:m.start()] + value + lines[i][m.end():]
    if what == "number":
        return "\n".join(lines), "line %d: number %r (column %d) -> %s" % (i + 1, m.group(), m.start() + 1, value)
    return "\n".join(lines), "line %d: word %r -> %r" % (i + 1, m.group(), value)


def mutate(text, rng, others=()):
    """(mutated text, description) for one mutation chosen by rng; the text
    None stands for a file removed, a folder for one replaced by a folder,
    a Fifo or a Device for one replaced by these. others are the texts of
    the files of the same kind of the other jobs (for a splice)."""
    kind = rng.choices([m for m, _ in MUTATIONS], [w for _, w in MUTATIONS])[0]
    lines = text.split("\n")
    if kind == "fifo":
        return Fifo(text), "replaced by a FIFO holding its text"
    if kind == "device":
        device = rng.choice(DEVICES)
        return Device(device), "replaced by " + device
    if kind == "splice":
        if others:
            other_name, other = rng.choice(sorted(others))
            n, m = rng.randrange(len(text) + 1), rng.randrange(len(other) + 1)
            # At a line end of each, mostly: the splice of two valid files.
            if rng.random() < 0.8:
                n = text.rfind("\n", 0, n) + 1
                m = other.rfind("\n", 0, m) + 1
            return text[:n] + other[m:], "bytes 1-%d joined to %s from byte %d" % (n, other_name, m + 1)
        kind = "duplicate"
    if kind == "number":
        found = [(i, m) for i, line in enumerate(lines) for m in NUMBER.finditer(line)]
        if found:
            i, m = rng.choice(found)
            value = rng.choice(VALUES)
            return replaced(lines, i, m, value, "number")
        kind = "truncate"
    if kind == "word":
        found = [(i, m) for i, line in enumerate(lines) for m in re.finditer(r"\S+", line)]
        if found:
            i, m = rng.choice(found)
            value = rng.choice(WORDS + [w.group() for _, w in rng.sample(found, min(3, len(found)))])
            return replaced(lines, i, m, value, "word")
        kind = "truncate"
    if kind == "byte" and text:
        n = rng.randrange(len(text))
        value = chr(rng.choice([0, 9, 10, 13, 32, 127, 128, 255, rng.randrange(256)]))
        if rng.random() < 0.5:
            return text[:n] + value + text[n + 1:], "byte %d of %d -> %d" % (n, len(text), ord(value))
        return text[:n] + value + text[n:], "byte %d inserted before byte %d of %d" % (ord(value), n, len(text))
    if kind == "whole":
        how = rng.choice(["empty", "removed", "folder", "noise", "repeated"])
        if how == "empty":
            return "", "emptied"
        if how == "removed":
            return None, "removed"
        if how == "folder":
            return FOLDER, "replaced by a folder"
        if how == "noise":
            return "".join(chr(rng.randrange(256)) for _ in range(rng.randrange(1, 600))), "replaced by noise"
        return text * 50, "repeated 50 times"
    if kind in ("truncate", "byte"):
        n = rng.randrange(len(text)) if text else 0
        return text[:n], "truncated at byte %d of %d" % (n, len(text))
    count = len(lines) - 1 if lines and lines[-1] == "" else len(lines)
    i = rng.randrange(max(count, 1))
    if kind == "swap" and len(lines) < 2:
        kind = "duplicate"  # a file of one line (a binary file without a line end)
    if kind == "duplicate":
        lines.insert(i, lines[i])
        return "\n".join(lines), "line %d duplicated" % (i + 1)
    if kind == "swap":
        i = min(i, max(count - 2, 0))
        lines[i], lines[i + 1] = lines[i + 1], lines[i]
        return "\n".join(lines), "lines %d and %d swapped" % (i + 1, i + 2)
    if kind == "blank":
        lines[i] = ""
        return "\n".join(lines), "line %d blanked" % (i + 1)
    del lines[i]
    return "\n".join(lines), "line %d deleted" % (i + 1)


# The mutations of one line of a job's focus (its lines that the run's
# counts and tables come from), with their weights.
LINE_MUTATIONS = [("number", 4), ("word", 2), ("duplicate", 1), ("swap", 1), ("blank", 1), ("delete", 1)]
# The numbers of those lines are mostly counts: the largest integer, ten
# million and -1 besides.
LINE_VALUES = VALUES + ["2147483647", "10000000", "-1"]


def mutate_line(text, focus, rng):
    """(mutated text, description) for one mutation of one of the lines
    `focus` (0-based numbers) of text: a number or word of it replaced, or
    the line duplicated, swapped with the next, blanked or deleted."""
    lines = text.split("\n")
    i = rng.choice(focus)
    kind = rng.choices([m for m, _ in LINE_MUTATIONS], [w for _, w in LINE_MUTATIONS])[0]
    numbers = list(NUMBER.finditer(lines[i]))
    words = list(re.finditer(r"\S+", lines[i]))
    if kind == "number" and numbers:
        m = rng.choice(numbers)
        value = rng.choice(LINE_VALUES)
        return replaced(lines, i, m, value, "number")
    if kind in ("number", "word") and words:
        m = rng.choice(words)
        value = rng.choice(WORDS + [w.group() for w in rng.sample(words, min(3, len(words)))])
        return replaced(lines, i, m, value, "word")
    if kind == "swap" and i + 1 < len(lines):
        lines[i], lines[i + 1] = lines[i + 1], lines[i]
        return "\n".join(lines), "lines %d and %d swapped" % (i + 1, i + 2)
    if kind == "blank":
        lines[i] = ""
        return "\n".join(lines), "line %d blanked" % (i + 1)
    if kind == "delete":
        del lines[i]
        return "\n".join(lines), "line %d deleted" % (i + 1)
    lines.insert(i, lines[i])
    return "\n".join(lines), "line %d duplicated" % (i + 1)


FOLDER = object()
PAIR = object()
STOP = object()


def mutate_command(args, rng):
    """(arguments, description): one argument dropped, replaced or added."""
    how = rng.choice(["drop", "replace", "add", "none"])
    args = list(args)
    if how == "none" or (how != "add" and not args):
        return [], "no arguments"
    i = rng.randrange(len(args)) if args else 0
    value = rng.choice(["", "-", "x" * 300, "../../x", "2147483648", "-1", "NaN", "1e39", "-num", "-dir", "/"])
    if how == "drop":
        del args[i]
        return args, "argument %d dropped" % (i + 1)
    if how == "replace":
        args[i] = value
        return args, "argument %d -> %r" % (i + 1, value)
    args.insert(i, value)
    return args, "argument %r inserted at %d" % (value, i + 1)


def plan(seed, index, jobs):
    """The mutation of run `index`: job, file, mutated text (None: no file
    mutation), arguments, standard input and description."""
    rng = random.Random("%d:%d" % (seed, index))
    names = sorted(jobs)
    name = names[index % len(names)]
    j = jobs[name]
    args, stdin, parts = list(j["args"]), j["stdin"], []
    target, text = None, None
    if rng.randrange(PAIR_SHARE) == 0:
        return name, None, PAIR, args, stdin, "two runs at once"
    # A job that may be stopped: one run in STOP_SHARE is its unmutated run
    # stopped by a signal (drawn from a generator of its own, so that the
    # other runs' mutations stay those of the seed).
    if j.get("stoppable") and random.Random("stop:%d:%d" % (seed, index)).randrange(STOP_SHARE) == 0:
        return name, None, STOP, args, stdin, "stopped by a signal"
    if rng.randrange(COMMAND_SHARE) == 0:
        args, what = mutate_command(args, rng)
        parts.append("command line: " + what)
    else:
        target = rng.choice(sorted(j["kinds"]))
        kind = j["kinds"][target]
        others = [("%s/%s" % (n, f), t) for n, o in jobs.items() if n != name
                  for f, t in o["files"].items() if o["kinds"][f] == kind]
        focus = j.get("focus", {}).get(target)
        if focus and rng.random() < 0.5:
            text, what = mutate_line(j["files"][target], focus, rng)
        else:
            text, what = mutate(j["files"][target], rng, others)
        parts.append("%s (%s file): %s" % (target, j["kinds"][target], what))
    if rng.randrange(STDIN_SHARE) == 0:
        stdin = None
        parts.append("standard input closed")
    return name, target, text, args, stdin, "; ".join(parts)


# --- running and classifying -------------------------------------------------

SANITIZER = re.compile(r"runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|SUMMARY: UndefinedBehaviorSanitizer")
UBSAN_SITE = re.compile(r"^(\S+?):(\d+):\d+: runtime error: (.*)$", re.M)
ASAN_KIND = re.compile(r"ERROR: AddressSanitizer: ([\w-]+)")
FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+ in (\S+) (\S+?):(\d+)", re.M)
ASSERTION = re.compile(r"^\S+: (\S+?):\d+: .*?(Assertion .*)$", re.M)
ERROR_LINE = re.compile(r"^.*(?:\berror\b|abnormal end|divergence|cannot|not found|refused).*$", re.I | re.M)
NONFINITE = re.compile(r"(?<![A-Za-z])(?:nan|inf|infinity)(?![A-Za-z])", re.I)
STARS = re.compile(r"\*{4,}")
# A standard deviation in units of the value's last place, in parentheses
# after it, that its integer field cannot hold: "0.12345(****)" is the
# listing's sign of an uncertainty beyond its field, the value itself shown.
SIGMA_STARS = re.compile(r"(?<=[0-9.])\(\*+\)")


def short_path(path):
    path = os.path.normpath(path)
    root = str(TREE) + os.sep
    if path.startswith(root):
        return path[len(root):]
    for top in ("refinement/", "library/", "platform/"):
        k = path.find("/" + top)
        if k >= 0:
            return path[k + 1:]
    return path


def generic(text):
    """A message with its numbers taken out, so that one site is one key."""
    return re.sub(r"[-+]?\d[\d.eE+-]*|0x[0-9a-f]+", "#", text).strip()


def generic_report(text):
    """A sanitizer message with its values (numbers, inf, nan) taken out."""
    return generic(re.sub(r"(?<![A-Za-z])-?(?:inf|nan)(?![A-Za-z])", "#", text))


def sanitizer_sites(err):
    """The sites of the sanitizer reports in err, in their order."""
    sites = ["%s:%s: %s" % (short_path(m.group(1)), m.group(2), generic_report(m.group(3))) for m in UBSAN_SITE.finditer(err)]
    m = ASAN_KIND.search(err)
    if m:
        frames = [f for f in FRAME.finditer(err[m.start():]) if not short_path(f.group(2)).startswith("/")]
        sites.append("%s%s" % (m.group(1), " in %s at %s:%s" % (frames[0].group(1), short_path(frames[0].group(2)),
                                                               frames[0].group(3)) if frames else ""))
    return list(dict.fromkeys(sites)) or ["report"]


def is_text(data):
    return b"\0" not in data[:65536]


def nonfinite_lines(outputs, base_outputs, echoed=()):
    """The lines of the outputs holding NaN, Infinity or a field of stars
    (numbers taken out) that the unmutated run's same file does not hold,
    nor the mutated input (a listing that echoes its input), in the order of
    the files."""
    # The mutated input's text, to tell the user's own words echoed in a
    # line (a title "NaN map", a label) from a value written by the program.
    said = " ".join(" ".join(l.split()) for l in echoed).lower()
    # Its lines of words (a title, a heading): a single number or NaN is
    # taken for the user's text only within such a line.
    wordy = [" ".join(l.split()).lower() for l in echoed
             if sum(1 for w in l.split() if re.fullmatch(r"[A-Za-z][A-Za-z,.:;'-]*", w)) >= 4]
    echoed = {" ".join(generic(l).split()) for l in echoed}

    def echoes_input(line, before_lines):
        """The line is one of the unmutated run's but for a stretch that the
        mutated input holds, and its stars (a banner's frame) lie outside
        that stretch."""
        for b in before_lines:
            p = 0
            while p < min(len(line), len(b)) and line[p] == b[p]:
                p += 1
            q = 0
            while q < min(len(line), len(b)) - p and line[-1 - q] == b[-1 - q]:
                q += 1
            middle = " ".join(line[p:len(line) - q].split()).lower()
            if len(middle) < 2 or "*" in middle:
                continue
            if (" " in middle and middle in said) or any(middle in l for l in wordy):
                return True
        return False

    found = []
    for f in sorted(outputs):
        data = outputs[f]
        if not is_text(data):
            continue
        # Spacing aside too: a field of stars the unmutated job writes
        # itself, on a line whose numbers differ in width, is not the
        # mutation's.
        before_lines = base_outputs.get(f, b"").decode("latin-1").split("\n")
        before = {" ".join(generic(l).split()) for l in before_lines}
        for line in data.decode("latin-1").split("\n"):
            if " ".join(generic(line).split()) in before or " ".join(generic(line).split()) in echoed:
                continue
            body = line.strip().lstrip("=>").strip()
            starred = SIGMA_STARS.sub("", line)
            if not (NONFINITE.search(line) or (STARS.search(starred) and body.strip("*"))):
                continue
            if echoes_input(line, before_lines):
                continue
            found.append("%s: %s" % (pathlib.Path(f).suffix or f, generic(line)[:70]))
    # Lines with NaN or Infinity first, then those with stars alone.
    return sorted(found, key=lambda l: not NONFINITE.search(l.split(": ", 1)[1]))


def outputs_of(folder, inputs):
    """{file: bytes} of every regular file below folder that is no input."""
    found = {}
    for path in sorted(folder.rglob("*")):
        rel = path.relative_to(folder).as_posix()
        if path.is_file() and not path.is_symlink() and rel not in inputs:
            found[rel] = path.read_bytes()
    return found


def first_new(found, base):
    """The first of the lines (or sanitizer sites) that the unmutated job
    does not print, else the first, marked as the unmutated job's."""
    new = [l for l in found if l not in base]
    return new[0] if new else found[0] + "  (as the unmutated job)"


def hang_stack(pid):
    """The program's functions at the moment of the time limit (gdb)."""
    if not shutil.which("gdb"):
        return "hang"
    try:
        r = subprocess.run(["gdb", "-batch", "-nx", "-p", str(pid), "-ex", "bt 12"], capture_output=True, text=True,
                           timeout=30)
    except subprocess.TimeoutExpired:
        return "hang"
    names = our_frames(r.stdout)
    return "hang in " + names if names else "hang"


FUNCTION = re.compile(r"^#\d+\s+(?:0x[0-9a-f]+ in )?(?:(?:void|int|float|double|bool) )?([\w:~]+)", re.M)
NOT_OURS = ("__", "std::", "_start", "start_thread", "clone", "raise", "abort", "rt::Array", "rt::View", "gomp_",
            "GOMP_")


def our_frames(backtrace, count=4):
    """The first functions of the project in a gdb backtrace, innermost first."""
    names = FUNCTION.findall(backtrace.replace("(anonymous namespace)::", ""))
    names = [n for n in names if n and not n.startswith(NOT_OURS)]
    return " < ".join(re.sub(r"^tessaro::", "", n) for n in names[:count])


def crash_stack(exe, folder, args):
    """The functions of the project where the crash happens, from a second
    run of the same files under gdb."""
    if not shutil.which("gdb"):
        return ""
    try:
        r = subprocess.run(["gdb", "-batch", "-nx", "-ex", "run", "-ex", "bt 30", "--args", exe] + args, cwd=folder,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120, env=environment())
    except subprocess.TimeoutExpired:
        return ""
    return our_frames(r.stdout)


def environment():
    env = dict(os.environ)
    env["OMP_NUM_THREADS"] = "1"
    # An allocation above 2 GB, or a resident size above it, is a report.
    env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0:max_allocation_size_mb=2048:hard_rss_limit_mb=2048"
    # Every report, not only the first: a report the unmutated job draws
    # too must not hide the one the mutation adds (each site is reported
    # once a run).
    env["UBSAN_OPTIONS"] = "halt_on_error=0:print_stacktrace=1"
    return env


def limits(sanitized, close_stdin):
    """What the child sets up before the program starts: the address space
    of 2 GB (AddressSanitizer limits its allocations itself) and standard
    input closed."""
    def apply():
        if not sanitized:
            resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
        if close_stdin:
            os.close(0)
    return apply


def lay_out(folder, files, target=None, text=None, outputs=None):
    """The job's files in folder (with the outputs of its previous run),
    target spoiled: None removes it, FOLDER puts a folder in its place."""
    for f, t in (outputs or {}).items():
        (folder / f).parent.mkdir(parents=True, exist_ok=True)
        (folder / f).write_bytes(t)
    for f, t in files.items():
        (folder / f).parent.mkdir(parents=True, exist_ok=True)
        (folder / f).write_text(t, encoding="latin-1")
    if target is not None:
        path = folder / target
        path.unlink()
        if text is FOLDER:
            path.mkdir()
        elif isinstance(text, Fifo):
            os.mkfifo(path)
        elif isinstance(text, Device):
            path.symlink_to(text.path)
        elif text is not None:
            path.write_text(text, encoding="latin-1")
    return folder


def feed_fifo(path, text, stop):
    """Writes text into the FIFO at path once for each opening by a reader,
    until stop is set (a thread of the run): after the text, the next
    writing waits until the reader has closed it, so that a reader past the
    end of the text reads the end of the file, never the text again."""
    data = text.encode("latin-1")
    while not stop.is_set():
        try:
            fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:
            time.sleep(0.01)  # no reader yet
            continue
        try:
            os.set_blocking(fd, True)
            os.write(fd, data)
        except OSError:
            pass
        finally:
            os.close(fd)
        # Wait for the reader to close its end (an opening without a reader
        # fails); opening and closing at once writes nothing.
        while not stop.is_set():
            try:
                os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
            except OSError:
                break
            time.sleep(0.01)


def run_program(exe, folder, args, stdin, timeout, sanitized, stacks):
    """(status or None at the time limit, stdout, stderr, hang site)."""
    p = subprocess.Popen([exe] + args, cwd=folder, stdin=subprocess.PIPE if stdin is not None else None,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment(), start_new_session=True,
                         preexec_fn=limits(sanitized, stdin is None))
    site = None
    try:
        out, err = p.communicate(input=stdin.encode() if stdin is not None else None, timeout=timeout)
        status = p.returncode
    except subprocess.TimeoutExpired:
        site = hang_stack(p.pid) if stacks else "hang"
        os.killpg(p.pid, signal.SIGKILL)
        out, err = p.communicate()
        status = None
    return status, out.decode(errors="replace"), err.decode(errors="replace"), site


FRAME_REFUSAL = "needs more memory than is available: the run is stopped"


def run_one(args):
    """Runs one mutant on one build; returns a record of the run."""
    index, build, build_dir, sanitized, jobs, base, seed, timeout, keep, stacks = args
    name, target, text, argv, stdin, what = plan(seed, index, jobs)
    j = jobs[name]
    exe = executable(build_dir, j["program"])
    before = base[(name, build)]
    folder = pathlib.Path(tempfile.mkdtemp(prefix="mut%d-" % index))
    if text is PAIR or text is STOP:
        try:
            if text is STOP:
                record, out, err = run_stop(index, seed, build, exe, folder, name, j, before, timeout, sanitized,
                                            what)
                if record["kind"] not in CLEAN and keep:
                    where = pathlib.Path(keep) / ("%d-%s-%s" % (index, name, build))
                    where.mkdir(parents=True, exist_ok=True)
                    (where / "stdout.txt").write_text(out[-20000:])
                    (where / "stderr.txt").write_text(err[-20000:])
                    (where / "mutation.txt").write_text("%s\n%s\nclass: %s\nsite: %s\nstatus: %s\nreproduce: %s\n" % (
                        name, record["mutation"], record["kind"], record["site"], record["status"],
                        reproduce_line(seed, index, build_dir, timeout)))
                return record
            return run_pair(index, build, exe, folder, name, j, before, timeout, sanitized, what)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    stop = threading.Event()
    try:
        lay_out(folder, j["files"], target, text, before["outputs"])
        if isinstance(text, Fifo):
            threading.Thread(target=feed_fifo, args=(folder / target, text.text, stop), daemon=True).start()
        start = time.monotonic()
        status, out, err, site = run_program(exe, folder, argv, stdin, timeout, sanitized, stacks)
        stop.set()
        seconds = time.monotonic() - start
        after = outputs_of(folder, set(j["files"]))
        # An input the program rewrote (the control file) is an output too.
        rewritten = {}
        for f, t in j["files"].items():
            laid = text if f == target else t
            path = folder / f
            if isinstance(laid, str) and path.is_file() and path.read_bytes() != laid.encode("latin-1"):
                rewritten[f] = path.read_bytes()
        changed = [f for f, data in sorted(before["outputs"].items())
                   if f not in j["listings"] and after.get(f) != data]
        if status is None:
            kind = "hang"
        elif SANITIZER.search(err):
            kind, site = "sanitizer", first_new(sanitizer_sites(err), before["sites"])
        elif status < 0 or status >= 128:
            sig = -status if status < 0 else status - 128
            name_of = signal.Signals(sig).name if sig in signal.valid_signals() else str(sig)
            m = ASSERTION.search(err)
            assertion = "%s: %s" % (os.path.basename(m.group(1)), m.group(2)) if m else name_of
            frames = crash_stack(exe, lay_out(folder, j["files"], target, text), argv) if stacks else ""
            kind, site = "crash", assertion + (" in " + frames if frames else "")
        elif FRAME_REFUSAL in out + err:
            kind, site = "memory", generic([l for l in (out + err).split("\n") if FRAME_REFUSAL in l][0])[:90]
        elif status != 0 and changed:
            kind, site = "old-output", "%s: %s changed" % (j["program"], pathlib.Path(changed[0]).suffix or changed[0])
        elif status != 0:
            kind = "clean-error"
        else:
            found = [m.group() for m in ERROR_LINE.finditer(out + "\n" + err)]
            new_errors = [l for l in found if generic(l) not in before["errors"] and
                          not (j["accepted"] and j["accepted"].search(l))]
            echoed = text.split("\n") if isinstance(text, str) else ()
            bad = nonfinite_lines(dict(after, **rewritten), dict(before["outputs"], **j["files_bytes"]), echoed)
            if new_errors:
                kind, site = "exit0-error", "%s: %s" % (j["program"], generic(new_errors[0])[:90])
            elif bad:
                stars_only = not NONFINITE.search(bad[0].split(": ", 1)[1])
                kind, site = "exit0-stars" if stars_only else "exit0-nonfinite", "%s: %s" % (j["program"], bad[0])
            else:
                kind = "normal-end"
        record = dict(index=index, build=build, job=name, file=target or "", mutation=what, kind=kind,
                      site=site or "", status=status, seconds=seconds)
        if kind not in CLEAN and keep:
            where = pathlib.Path(keep) / ("%d-%s-%s" % (index, name, build))
            where.mkdir(parents=True, exist_ok=True)
            if target is not None and isinstance(text, str) and not isinstance(text, (Fifo, Device)):
                (where / pathlib.Path(target).name).write_text(text, encoding="latin-1")
            (where / "stdout.txt").write_text(out[-20000:])
            (where / "stderr.txt").write_text(err[-20000:])
            # The run's whole folder as it ended, to look at its outputs.
            # (A FIFO or device laid as input is left out: copying would read it.)
            shutil.copytree(folder, where / "run", symlinks=True, dirs_exist_ok=True,
                            ignore=lambda d, names: [n for n in names if not (
                                os.path.islink(os.path.join(d, n)) or os.path.isfile(os.path.join(d, n)) or
                                os.path.isdir(os.path.join(d, n)))])
            (where / "mutation.txt").write_text(
                "%s\n%s\nclass: %s\nsite: %s\nstatus: %s\narguments: %s\nchanged: %s\nreproduce: %s\n" %
                (name, what, kind, site, status, argv, changed, reproduce_line(seed, index, build_dir, timeout)))
        return record
    finally:
        stop.set()
        shutil.rmtree(folder, ignore_errors=True)


def run_pair(index, build, exe, folder, name, j, before, timeout, sanitized, what):
    """Two runs of the unmutated job in one folder, the second started a
    while after the first (a share of the first's time): both must end with
    the status of the job alone and leave one whole set of files, no
    temporaries."""
    lay_out(folder, j["files"], None, None, before["outputs"])
    rng = random.Random("pair:%d" % index)
    delay = rng.uniform(0.0, max(before.get("seconds", 1.0), 0.05))
    env = environment()
    start = time.monotonic()

    def launch():
        return subprocess.Popen([exe] + j["args"], cwd=folder, stdin=subprocess.PIPE if j["stdin"] is not None else None,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, start_new_session=True,
                                preexec_fn=limits(sanitized, j["stdin"] is None))

    def finish(p):
        try:
            out, err = p.communicate(input=j["stdin"].encode() if j["stdin"] is not None else None,
                                     timeout=max(timeout - (time.monotonic() - start), 1.0))
            return p.returncode, out.decode(errors="replace"), err.decode(errors="replace")
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.communicate()
            return None, "", ""

    first = launch()
    time.sleep(delay)
    second = launch()
    results = [finish(first), finish(second)]
    seconds = time.monotonic() - start
    after = outputs_of(folder, set(j["files"]))
    left = sorted(f for f in after if f.endswith(".tmp") or f.endswith(".commit"))
    missing = sorted(set(before["outputs"]) - set(after))
    extra = sorted(set(after) - set(before["outputs"]) - set(left))
    site = ""
    if any(r[0] is None for r in results):
        site = "a run of the two hung"
    elif any(SANITIZER.search(r[2]) for r in results):
        site = "sanitizer report: " + first_new(sanitizer_sites(results[0][2] + results[1][2]), before["sites"])
    elif any(r[0] != before["status"] for r in results):
        # (a job that ends refused alone, as Curvane's fifteen FILE lines
        # do, ends so in a pair too)
        bad = [r for r in results if r[0] != before["status"]][0]
        lines = [l for l in (bad[1] + bad[2]).split("\n") if l.strip()]
        site = "status %s: %s" % (bad[0], generic(lines[-1])[:80] if lines else "")
    elif left or missing or extra:
        site = "left %s, missing %s, extra %s" % (left[:3], missing[:3], extra[:3])
    kind = "pair-broken" if site else "normal-end"
    return dict(index=index, build=build, job=name, file="", mutation=what + " (second after %.2f s)" % delay,
                kind=kind, site=site, status=results[1][0], seconds=seconds)


def session_processes(sid):
    """(pid, state) of the processes of session sid still there (zombies
    aside): a run is started in a session of its own, and the processes it
    forks stay in it, whoever becomes their parent."""
    found = []
    for d in pathlib.Path("/proc").iterdir():
        if not d.name.isdigit():
            continue
        try:
            stat = (d / "stat").read_text()
        except OSError:
            continue
        # pid (comm) state ppid pgrp session ...
        fields = stat[stat.rfind(")") + 2:].split()
        if len(fields) > 3 and int(fields[3]) == sid and fields[0] not in ("Z", "X"):
            found.append((int(d.name), fields[0]))
    return found


def same_lines(a, b):
    """Whether two outputs are the same file but for their numbers and
    their spacing (the clock a file holds, the draws of a search)."""
    if a == b:
        return True
    la, lb = a.decode("latin-1").split("\n"), b.decode("latin-1").split("\n")
    return len(la) == len(lb) and all(generic(x).split() == generic(y).split() for x, y in zip(la, lb))


def finished_before_the_stop(screen):
    """The screen of a run that wrote its end lines ("=> END   Date:" and
    its last, "=>  END") without a word of a stop."""
    lines = [l.strip() for l in screen.split("\n") if l.strip()]
    return bool(lines) and lines[-1].startswith("=>  END") and not any("Run stopped by signal" in l for l in lines)


def run_stop(index, seed, build, exe, folder, name, j, before, timeout, sanitized, what):
    """The unmutated job stopped by SIGTERM or SIGINT, sent to the program
    or to its process group (as a terminal's interrupt key), at a random
    moment within the length of its run, on one, three or seven threads
    (16 chains on three or seven workers: one of them paused at any
    moment). It is sound when the status is 128 + the signal (or the death
    by it), no process of the run is left, running or stopped, no temporary
    is left, and every output of the previous run is either whole or a
    complete new file (the listings a failed run writes aside). Returns the
    record and the screen output (standard output, standard error)."""
    lay_out(folder, j["files"], None, None, before["outputs"])
    rng = random.Random("stop-run:%d:%d" % (seed, index))
    sig = rng.choice([signal.SIGTERM, signal.SIGINT])
    to_group = rng.random() < 0.5
    threads = rng.choice([1, 3, 7])
    delay = rng.uniform(0.0, max(before.get("seconds", 1.0) / threads, 0.05))
    what = "%s (%s to the %s at %.2f s, %d thread%s)" % (what, sig.name, "process group" if to_group else "program",
                                                          delay, threads, "s" if threads > 1 else "")
    env = environment()
    env["OMP_NUM_THREADS"] = str(threads)
    # The screen goes to files, not pipes: a process of the run left behind
    # holds a pipe open, and the end of the program is what is waited for.
    with tempfile.TemporaryFile() as out_file, tempfile.TemporaryFile() as err_file:
        start = time.monotonic()
        p = subprocess.Popen([exe] + j["args"], cwd=folder,
                             stdin=subprocess.PIPE if j["stdin"] is not None else None, stdout=out_file,
                             stderr=err_file, env=env, start_new_session=True,
                             preexec_fn=limits(sanitized, j["stdin"] is None))
        if p.stdin:
            try:
                p.stdin.write(j["stdin"].encode())
                p.stdin.close()
            except OSError:
                pass
        time.sleep(delay)
        sent = p.poll() is None
        if sent:
            try:
                if to_group:
                    os.killpg(p.pid, sig)
                else:
                    os.kill(p.pid, sig)
            except ProcessLookupError:
                sent = False
        site = ""
        try:
            p.wait(max(timeout - (time.monotonic() - start), 1.0))
        except subprocess.TimeoutExpired:
            site = "no end %g s after the signal" % timeout
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
        status = p.returncode
        out_file.seek(0)
        err_file.seek(0)
        out, err = out_file.read().decode(errors="replace"), err_file.read().decode(errors="replace")
    # The run's other processes have a moment to end after the program.
    left = session_processes(p.pid)
    for _ in range(20):
        if not left:
            break
        time.sleep(0.1)
        left = session_processes(p.pid)
    for pid, _ in left:
        for s in (signal.SIGKILL, signal.SIGCONT):
            try:
                os.kill(pid, s)
            except ProcessLookupError:
                pass
    after = outputs_of(folder, set(j["files"]))
    temporaries = sorted(f for f in after if f.endswith(".tmp") or f.endswith(".commit"))
    broken = []
    for f, data in sorted(before["outputs"].items()):
        if f in j["listings"]:
            continue
        if f not in after:
            broken.append(f + " removed")
        elif not same_lines(after[f], data):
            broken.append(f + " cut or changed")
    for f, t in sorted(j["files_bytes"].items()):
        path = folder / f
        now = path.read_bytes() if path.is_file() else None
        if now is None:
            broken.append(f + " removed")
        elif not (same_lines(now, t) or (f in before.get("rewritten", {}) and same_lines(now, before["rewritten"][f]))):
            broken.append(f + " cut or changed")
    extra = sorted(set(after) - set(before["outputs"]) - set(temporaries) - j["listings"])
    if site:
        pass
    elif SANITIZER.search(err):
        site = "sanitizer report: " + first_new(sanitizer_sites(err), before["sites"])
    elif sent and status == 0 and finished_before_the_stop(out + err):
        # The signal came after the run's last point of hearing it (its
        # end lines were being written): the run ends whole, as if never
        # stopped, and its outputs are checked below as a new run's.
        sent = False
    elif sent and status not in (-sig, 128 + sig):
        lines = [l for l in (out + err).split("\n") if l.strip()]
        site = "status %s after %s: %s" % (status, sig.name, generic(lines[-1])[:80] if lines else "")
    elif not sent and status != 0:
        site = "status %s without a signal" % status
    elif left:
        states = collections.Counter(state for _, state in left)
        site = "%d process%s of the run left (%s)" % (len(left), "es" if len(left) > 1 else "",
                                                     ", ".join("%d in state %s" % (n, st) for st, n in sorted(states.items())))
    elif temporaries or broken or extra:
        site = "left %s, outputs %s, extra %s" % (temporaries[:3], broken[:3], extra[:3])
    kind = "stop-broken" if site else ("stopped" if sent else "normal-end")
    return dict(index=index, build=build, job=name, file="", mutation=what, kind=kind, site=site, status=status,
                seconds=time.monotonic() - start), out, err


def reproduce_line(seed, index, build_dir, timeout):
    return "/usr/bin/python3 tests/fuzz/mutate_runs.py --seed %d --only %d --build %s --timeout %g OUT" % (
        seed, index, build_dir, timeout)


# --- the summary -------------------------------------------------------------


def summary(records, builds):
    lines = []
    for build in builds:
        rs = [r for r in records if r["build"] == build]
        lines.append("build %s: %d runs" % (build, len(rs)))
        width = max(len(j) for j in {r["job"] for r in rs} | {"job", "total"})
        lines.append("%-*s %s" % (width, "job", " ".join("%15s" % c for c in CLASSES)))
        table = collections.Counter((r["job"], r["kind"]) for r in rs)
        for job in sorted({r["job"] for r in rs}) + ["total"]:
            counts = [sum(v for (j, k), v in table.items() if k == c and (job == "total" or j == job)) for c in CLASSES]
            lines.append("%-*s %s" % (width, job, " ".join("%15d" % n for n in counts)))
        sites = collections.defaultdict(list)
        for r in rs:
            if r["kind"] not in CLEAN:
                sites[(r["kind"], r["site"])].append(r)
        lines.append("distinct failure sites: %d" % len(sites))
        for (kind, site), hits in sorted(sites.items(), key=lambda kv: (CLASSES.index(kv[0][0]), -len(kv[1]))):
            first = hits[0]
            lines.append("  %-15s %5d  %s  [e.g. run %d, %s: %s]" % (kind, len(hits), site, first["index"],
                                                                     first["job"], first["mutation"]))
        lines.append("")
    return "\n".join(lines)


def unmutated(name, job, build_dir, sanitized, timeout):
    """What the unmutated job leaves and prints on a build: its outputs,
    its sanitizer sites, its error lines and non-finite lines, its status."""
    with tempfile.TemporaryDirectory() as d:
        folder = lay_out(pathlib.Path(d), job["files"])
        start = time.monotonic()
        status, out, err, _ = run_program(executable(build_dir, job["program"]), folder, job["args"], job["stdin"],
                                          max(timeout, 60), sanitized, False)
        seconds = time.monotonic() - start
        outputs = outputs_of(folder, set(job["files"]))
        # The inputs the run writes again (the control file).
        rewritten = {f: (folder / f).read_bytes() for f, t in job["files_bytes"].items()
                     if (folder / f).is_file() and (folder / f).read_bytes() != t}
    errors = {generic(m.group()) for m in ERROR_LINE.finditer(out + "\n" + err)}
    sites = set(sanitizer_sites(err)) if SANITIZER.search(err) else set()
    return dict(outputs=outputs, sites=sites, errors=errors, status=status, seconds=seconds,
                nonfinite=nonfinite_lines(outputs, {}), rewritten=rewritten)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out", help="folder for the summary and the non-clean mutants (outside the tree)")
    ap.add_argument("--runs", type=int, default=5000, help="mutants (default 5000), each run on every build")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--first", type=int, default=0, help="index of the first mutant (default 0)")
    ap.add_argument("--only", type=int, help="run this one mutant alone")
    ap.add_argument("--build", action="append",
                    help="a build folder holding the programs (repeatable; default build/)")
    ap.add_argument("--sanitize", action="store_true", help="run each mutant on build-san/ too")
    ap.add_argument("--programs", help="the programs whose jobs run, separated by commas (default: all nine)")
    ap.add_argument("--timeout", type=float, default=20.0, help="seconds before a run counts as a hang (20)")
    ap.add_argument("--workers", type=int, default=6, help="runs at a time (6)")
    ap.add_argument("--no-stacks", action="store_true", help="do not ask gdb where a hung run is")
    ap.add_argument("--base", action="store_true", help="run every job unmutated and stop")
    a = ap.parse_args()

    out = pathlib.Path(a.out).resolve()
    if out == TREE or TREE in out.parents:
        sys.exit("mutate_runs.py: give an output folder outside the tree")
    dirs = [os.path.abspath(d) for d in a.build or [str(TREE / "build")]]
    if a.sanitize:
        dirs.append(str(TREE / "build-san"))
    jobs = read_jobs()
    if a.programs:
        wanted = set(a.programs.split(","))
        jobs = {n: j for n, j in jobs.items() if j["program"] in wanted}
    for d in dirs:
        for exe in sorted({executable(d, j["program"]) for j in jobs.values()}):
            if not os.access(exe, os.X_OK):
                sys.exit("mutate_runs.py: no executable %s (build it first)" % exe)
    builds = {d: pathlib.Path(d).name for d in dirs}
    sanitized = {d: (pathlib.Path(d) / "CMakeCache.txt").exists() and
                 "KLVR_SANITIZE:BOOL=ON" in (pathlib.Path(d) / "CMakeCache.txt").read_text() for d in dirs}
    out.mkdir(parents=True, exist_ok=True)

    # The unmutated jobs: their outputs are the previous run of every
    # mutant, what they print the reference of the sites.
    base = {}
    for d in dirs:
        for name, job in sorted(jobs.items()):
            b = base[(name, builds[d])] = unmutated(name, job, d, sanitized[d], a.timeout)
            if b["status"] != 0 or b["errors"] or b["nonfinite"] or b["sites"] or a.base:
                print("unmutated %-20s (%s): status %s  %s  %s  %s" % (
                    name, builds[d], b["status"], " | ".join(sorted(b["errors"]))[:200],
                    " | ".join(b["nonfinite"])[:200], " | ".join(sorted(b["sites"]))[:200]), file=sys.stderr)
    if a.base:
        return

    indices = [a.only] if a.only is not None else list(range(a.first, a.first + a.runs))
    tasks = [(i, builds[d], d, sanitized[d], jobs, base, a.seed, a.timeout, str(out), not a.no_stacks)
             for i in indices for d in dirs]
    records = []
    start = time.monotonic()
    with concurrent.futures.ProcessPoolExecutor(max_workers=a.workers) as pool:
        for n, r in enumerate(pool.map(run_one, tasks, chunksize=4), 1):
            records.append(r)
            if n % 500 == 0:
                print("%d of %d runs, %.0f s" % (n, len(tasks), time.monotonic() - start), file=sys.stderr, flush=True)

    header = "seed %d, mutants %d to %d, timeout %g s, %.0f s\n\n" % (a.seed, indices[0], indices[-1], a.timeout,
                                                                     time.monotonic() - start)
    text = header + summary(records, list(dict.fromkeys(builds[d] for d in dirs)))
    print(text)
    (out / "summary.txt").write_text(text)
    with open(out / "nonclean.tsv", "w") as f:
        f.write("run\tbuild\tjob\tclass\tstatus\tsite\tmutation\n")
        for r in records:
            if r["kind"] not in CLEAN:
                f.write("%d\t%s\t%s\t%s\t%s\t%s\t%s\n" % (r["index"], r["build"], r["job"], r["kind"], r["status"],
                                                          r["site"], r["mutation"]))


if __name__ == "__main__":
    main()
