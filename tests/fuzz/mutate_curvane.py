#!/usr/bin/python3
"""Mutation runs of Curvane's command files and of its settings file.

The machinery of mutate_runs.py (the mutations, the runs in folders of
their own, the classes and the summary) over Curvane's jobs: a command
file `run.cmd` given as Curvane's one argument, run on a machine without a
display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset: the program
draws offscreen by itself), with a HOME of its own in the run's folder.

Two kinds of jobs, one chosen by --kind:

  command   run.cmd spoiled: the README's example, the moves and factors,
            the fits, the difference of two files, a GSAS file, fifteen
            FILE lines and a plot, the multi-scan normalisation; and, with
            their data file spoiled too, a GSAS file of two banks behind a
            long heading (format 11, EPS and BMP) and a .PGF (BMP and EPS)
  settings  curvane.set spoiled (every section of the settings), under the
            README's command file

A command file ends with status 0 even after a refused line (its messages
name the file and line on standard error): the lines that begin with
"curvane: " are its own messages, not errors of the run. What counts is a
crash, a hang, a sanitizer report, an allocation that failed, and NaN,
Infinity or stars in the files written.

    /usr/bin/python3 tests/fuzz/mutate_curvane.py --kind command /tmp/mutants-cmd
    /usr/bin/python3 tests/fuzz/mutate_curvane.py --kind settings /tmp/mutants-set
    /usr/bin/python3 tests/fuzz/mutate_curvane.py --kind command --build build-san /tmp/mutants-cmd-san

The other options are mutate_runs.py's (--runs, --seed, --first, --only,
--build, --sanitize, --timeout, --workers, --no-stacks, --base); see
tests/fuzz/README.md."""
import math
import os
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import mutate_runs as mr  # noqa: E402

KINDS = ("command", "settings")


def peak_pattern(title, first, step, last, centre, fwhm, height, background):
    """A start-step-end file (format 2) of one pseudo-Voigt peak, counts
    rounded, ten to a line."""
    n = round((last - first) / step) + 1
    counts = []
    for i in range(n):
        x = first + step * i
        t = (x - centre) / fwhm
        pv = 0.5 / (1 + 4 * t * t) + 0.5 * math.exp(-4 * math.log(2) * t * t)
        counts.append("%8d" % round(background + height * pv))
    rows = ["".join(counts[k:k + 10]) for k in range(0, n, 10)]
    return "%s\n%10.4f %8.4f %10.4f\n%s\n" % (title, first, step, last, "\n".join(rows))


def gsas_counts(first, step, n, centre, height):
    """The counts of a GSAS bank of one peak on a flat background."""
    return [50 + height * math.exp(-0.5 * ((first + step * i - centre) / 0.08) ** 2) for i in range(n)]


def gsas_pattern(first, step, n):
    """A GSAS file of one bank of one peak (mutate_runs.py's GSAS files)."""
    return mr.gsas_file(["A GSAS pattern of one peak"], [(first, step, gsas_counts(first, step, n, 30.0, 2000))])


def curvane_jobs(kind):
    """name -> job of the kind, in mutate_runs.py's form."""
    nacl = mr.source("examples/curvane/nacl.dat")
    uxd = mr.source("examples/curvane/scans.uxd")
    settings = mr.source("tests/curvane/model/settings/all_sections.set")
    peak = peak_pattern("One peak", 28.0, 0.01, 32.0, 30.0, 0.12, 5000.0, 100.0)
    shifted = peak_pattern("One peak, shifted", 28.0, 0.01, 32.0, 30.02, 0.12, 4000.0, 80.0)
    gsas = gsas_pattern(28.0, 0.01, 400)
    # Two banks behind a heading of thirteen lines: every bank is a pattern
    # to plot.
    banks = mr.gsas_file(mr.GSAS_HEADING, [(28.0, 0.01, gsas_counts(28.0, 0.01, 400, 30.0, 2000)),
                                           (20.0, 0.02, gsas_counts(20.0, 0.02, 1000, 30.0, 800))])
    pgf = mr.source("tests/curvane/model/plotfiles/golden/three_patterns.pgf")
    readme = "FILE nacl.dat 2\nTRANSF_2THETA_TO_D\nSAVE_AS_XY\nEPS\n"
    scripts = {
        "readme": (readme, {"nacl.dat": nacl}),
        "moves": ("FILE nacl.dat 2\nOFFSET_Y 10\nMULTIPLY_Y 2\nSHIFT_X 0.1\nOFFSET_X 0.5\nMULTIPLY_X 1.0\nWAVE 1.5\n"
                  "SAVE_AS_INSTRM_0\nTRANSF_2THETA_TO_Q\nSAVE_AS_XY\nBMP\n", {"nacl.dat": nacl}),
        "fits": ("FILE peak.dat 2\nFIT_SINGLE_PEAK 29.2 30.8\nFIT_SINGLE_PEAK\nFIT_SINGLE_DOUBLET_CU 29 31\n"
                 "TRANSF_2THETA_TO_D\nSAVE_AS_XY\n", {"peak.dat": peak}),
        "difference": ("SUBSTRACT peak.dat shifted.dat 2 2.5\nFILE shifted.dat 2\nTRANSF_2THETA_TO_S\nSAVE_AS_XY\n"
                       "PS\n", {"peak.dat": peak, "shifted.dat": shifted}),
        "gsas": ("FILE peak.gsa 11\nFIT_SINGLE_PEAK 29.5 30.5\nTRANSF_2THETA_TO_STL\nSAVE_AS_XY\nEPS\n",
                 {"peak.gsa": gsas}),
        "many": ("".join("FILE peak.dat 2\n" for _ in range(15)) + "EPS\nBMP\n", {"peak.dat": peak}),
        "uxd": ("FILE scans.uxd 56\nNORM_UXD\nSAVE_AS_XY\n", {"scans.uxd": uxd}),
    }
    # Two jobs whose data file is spoiled too, half of the time on the lines
    # the plot's counts come from: the GSAS file of two banks (its heading
    # and BANK lines) and a .PGF (its graduation counts and ranges).
    spoiled = {
        "gsas_banks": ("FILE two_banks.gsa 11\nEPS\nBMP\n", {"two_banks.gsa": banks}, "GSAS",
                       list(range(len(mr.GSAS_HEADING))) + mr.lines_matching(banks, r"^BANK ")),
        "pgf": ("FILE three.pgf -1\nBMP\nEPS\n", {"three.pgf": pgf}, "plot",
                mr.lines_matching(pgf, r"^# (X AND Y GRADUATIONS|XMIN XMAX|YMIN YMAX):")),
    }
    jobs = {}
    if kind == "command":
        for name, (script, data) in scripts.items():
            files = dict(data, **{"run.cmd": script})
            jobs["cmd_" + name] = job(files, {"run.cmd": "command"})
        for name, (script, data, data_kind, focus) in spoiled.items():
            (f, _), = data.items()
            jobs["cmd_" + name] = job(dict(data, **{"run.cmd": script}), {"run.cmd": "command", f: data_kind},
                                      focus={f: focus})
    else:
        # The settings of every section, with room for the jobs' 5,001
        # points: the unmutated jobs run to their end.
        settings = re.sub(r"Max_Points   = +100 ", "Max_Points   = 20000 ", settings)
        settings = re.sub(r"Max_Refl     = +10 ", "Max_Refl     =  6000 ", settings)
        jobs["set_readme"] = job({"run.cmd": readme, "nacl.dat": nacl, "curvane.set": settings},
                                 {"curvane.set": "settings"})
        jobs["set_fits"] = job({"run.cmd": scripts["fits"][0], "peak.dat": peak, "curvane.set": settings},
                               {"curvane.set": "settings"})
    return jobs


# Curvane's own messages (a refused line, a file it cannot read) are said
# on standard error, each on a line of its own that begins with "curvane: ".
OWN_MESSAGE = r"^curvane: |^ ?(=>|!|curvane message|curvane warning)"


def job(files, kinds, focus=None):
    return dict(accepted=re.compile(OWN_MESSAGE, re.I), program="curvane", code="run", args=["run.cmd"],
                files=files, files_bytes={f: t.encode("latin-1") for f, t in files.items()}, kinds=kinds, stdin="",
                listings=set(), focus=focus or {})


def reproduce_line(seed, index, build_dir, timeout):
    return "/usr/bin/python3 tests/fuzz/mutate_curvane.py --kind %s --seed %d --only %d --build %s --timeout %g OUT" % (
        KIND, seed, index, build_dir, timeout)


KIND = "command"
plan_of_runs = mr.plan


def plan(seed, index, jobs):
    """mutate_runs.py's plan over the files of a kind only: the data files
    a command file reads are laid out whole, never spoiled (their readers
    have drivers of their own), but for the GSAS file of two banks and the
    .PGF, whose counts reach the plot."""
    kinds_only = {n: dict(j, files={f: t for f, t in j["files"].items() if f in j["kinds"]}) for n, j in jobs.items()}
    return plan_of_runs(seed, index, kinds_only)


def main():
    global KIND
    args = sys.argv[1:]
    if "--kind" in args:
        at = args.index("--kind")
        KIND = args[at + 1] if at + 1 < len(args) else ""
        del args[at:at + 2]
    if KIND not in KINDS:
        sys.exit("mutate_curvane.py: --kind is one of " + ", ".join(KINDS))
    # No display, and a home of the run's own (the last-folder file
    # Curvane writes stays in the run's folder): set before the runs start,
    # the runs' environment is a copy of this one.
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        os.environ.pop(name, None)
    os.environ["HOME"] = "."
    os.environ["TESSARO"] = "."
    os.environ.pop("CURVANE", None)
    mr.read_jobs = lambda: curvane_jobs(KIND)
    mr.reproduce_line = reproduce_line
    mr.plan = plan
    sys.argv = [sys.argv[0]] + args
    mr.main()


if __name__ == "__main__":
    main()
