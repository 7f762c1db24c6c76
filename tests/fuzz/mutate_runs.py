#!/usr/bin/python3
"""Mutation runs of the console refinement program.

Each run copies one job (the bundled example or a test job of the tree),
spoils one of its input files (control, data or resolution file) by one
mutation, runs tessarun on it in a folder of its own with a time limit, and
classifies what the program did:

  clean-error     exit status non-zero, no crash, no sanitizer report
  normal-end      exit status 0, no error message, finite results
  crash           ended by a signal (an abort, a segmentation fault)
  sanitizer       a report of AddressSanitizer or UndefinedBehaviorSanitizer
  hang            still running at the time limit (killed)
  exit0-error     exit status 0 after an error message
  exit0-nonfinite exit status 0 with NaN, Infinity or a field of '*' in the
                  .sum or .out files (or NaN/Infinity in a rewritten .pcr)

Run i of seed s is the same mutation on every machine: its random numbers
come from the text "s:i" alone. The summary goes to standard output and to
OUT/summary.txt; every run that is not a clean error or a normal end is
listed in OUT/nonclean.tsv, with its mutated file, its screen output and a
line to reproduce it in OUT/<run>-<job>/. See tests/fuzz/README.md."""
import argparse
import collections
import concurrent.futures
import os
import pathlib
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TREE = pathlib.Path(__file__).resolve().parents[2]
CLASSES = ["clean-error", "normal-end", "crash", "sanitizer", "hang", "exit0-error", "exit0-nonfinite"]
CLEAN = {"clean-error", "normal-end"}
VALUES = ["NaN", "Inf", "-Inf", "1e38", "1E+39", "2147483648", "-9999", "0"]
# (mutation, weight)
MUTATIONS = [("number", 8), ("duplicate", 2), ("swap", 2), ("blank", 2), ("delete", 2), ("truncate", 2)]

# --- the jobs ----------------------------------------------------------------


def source(rel):
    return (TREE / rel).read_text()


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


def read_jobs():
    """name -> (code, {file: text}, {file: kind}) for every job."""
    cycles = "tests/refinement/cycles/data/whole_profile/"
    codes = "tests/refinement/cycles/data/whole_profile_codes/"
    patterns = "tests/refinement/patterns/data/"
    jobs = {}

    def job(name, code, files, kinds):
        jobs[name] = (code, files, kinds)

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
    full = "tests/refinement/setup/data/full_listing/"
    job("nacl_cry1", "nacl_cry1", {"nacl_cry1.pcr": source(full + "nacl_cry1.pcr"),
                                   "nacl_cry1.int": source(full + "nacl_cry1.int")},
        {"nacl_cry1.pcr": "control", "nacl_cry1.int": "data"})
    # The corpus file is read with X-rays; a magnetic phase is refined with
    # neutrons (Job 1).
    magnetic = source("tests/refinement/control_file/corpus/magnetic_jbt1_cw.pcr").replace(
        "Aut\n   0   7", "Aut\n   1   7", 1)
    job("magnetic_jbt1_cw", "magnetic_jbt1_cw",
        {"magnetic_jbt1_cw.pcr": magnetic, "magnetic_jbt1_cw.dat": flat_data(10.0, 0.02, 120.0)},
        {"magnetic_jbt1_cw.pcr": "control", "magnetic_jbt1_cw.dat": "data"})
    return jobs


# --- the mutations -----------------------------------------------------------

NUMBER = re.compile(r"(?<![\w.+-])[+-]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][+-]?\d+)?(?![\w.])")


def mutate(text, rng):
    """(mutated text, description) for one mutation chosen by rng."""
    kind = rng.choices([m for m, _ in MUTATIONS], [w for _, w in MUTATIONS])[0]
    lines = text.split("\n")
    if kind == "number":
        found = [(i, m) for i, line in enumerate(lines) for m in NUMBER.finditer(line)]
        if found:
            i, m = rng.choice(found)
            value = rng.choice(VALUES)
            lines[i] = lines[i][:m.start()] + value + lines[i][m.end():]
            return "\n".join(lines), "line %d: number %r (column %d) -> %s" % (i + 1, m.group(), m.start() + 1, value)
        kind = "truncate"
    if kind == "truncate":
        n = rng.randrange(len(text)) if text else 0
        return text[:n], "truncated at byte %d of %d" % (n, len(text))
    count = len(lines) - 1 if lines and lines[-1] == "" else len(lines)
    i = rng.randrange(max(count, 1))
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


def plan(seed, index, jobs):
    """(job, file, mutated text, description) of run `index`."""
    rng = random.Random("%d:%d" % (seed, index))
    names = sorted(jobs)
    name = names[index % len(names)]
    code, files, kinds = jobs[name]
    target = rng.choice(sorted(kinds))
    text, what = mutate(files[target], rng)
    return name, target, text, "%s (%s file): %s" % (target, kinds[target], what)


# --- running and classifying -------------------------------------------------

SANITIZER = re.compile(r"runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|SUMMARY: UndefinedBehaviorSanitizer")
UBSAN_SITE = re.compile(r"^(\S+?):(\d+):\d+: runtime error: (.*)$", re.M)
ASAN_KIND = re.compile(r"ERROR: AddressSanitizer: ([\w-]+)")
FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+ in (\S+) (\S+?):(\d+)", re.M)
ASSERTION = re.compile(r"^\S+: (\S+?):\d+: .*?(Assertion .*)$", re.M)
ERROR_LINE = re.compile(r"^.*(?:\berror\b|abnormal end|divergence|cannot|not found|refused).*$", re.I | re.M)
NONFINITE = re.compile(r"(?<![A-Za-z])(?:nan|inf|infinity)(?![A-Za-z])", re.I)
STARS = re.compile(r"\*{4,}")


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


def nonfinite_lines(folder, pcr_before, code):
    """The result lines holding NaN, Infinity or a field of stars (numbers
    taken out), in the order of the files."""
    found = []
    for path in sorted(folder.iterdir()):
        if path.suffix not in (".sum", ".out"):
            continue
        for line in path.read_text(errors="replace").split("\n"):
            body = line.strip().lstrip("=>").strip()
            if NONFINITE.search(line) or (STARS.search(line) and body.strip("*")):
                found.append("%s: %s" % (path.suffix, generic(line)[:70]))
    pcr = folder / (code + ".pcr")
    if pcr.exists():
        after = pcr.read_text(errors="replace")
        if after != pcr_before:
            found += [".pcr (rewritten): " + generic(l)[:70] for l in after.split("\n") if NONFINITE.search(l)]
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


def crash_stack(exe, folder, code):
    """The functions of the project where the crash happens, from a second
    run of the same files under gdb."""
    if not shutil.which("gdb"):
        return ""
    try:
        r = subprocess.run(["gdb", "-batch", "-nx", "-ex", "run", "-ex", "bt 30", "--args", exe, code], cwd=folder,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120, env=environment())
    except subprocess.TimeoutExpired:
        return ""
    return our_frames(r.stdout)


def environment():
    env = dict(os.environ)
    env["OMP_NUM_THREADS"] = "1"
    env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0"
    # Every report, not only the first: a report the unmutated job draws
    # too must not hide the one the mutation adds (each site is reported
    # once a run).
    env["UBSAN_OPTIONS"] = "halt_on_error=0:print_stacktrace=1"
    return env


def lay_out(folder, files, target, text):
    """The job's files in folder, target spoiled."""
    for f, t in files.items():
        (folder / f).write_text(t)
    (folder / target).write_text(text)
    return folder


def run_one(args):
    """Runs one mutant on one build; returns a record of the run."""
    index, build, exe, jobs, base, seed, timeout, keep, stacks = args
    name, target, text, what = plan(seed, index, jobs)
    code, files, _ = jobs[name]
    folder = pathlib.Path(tempfile.mkdtemp(prefix="mut%d-" % index))
    try:
        lay_out(folder, files, target, text)
        pcr_before = (folder / (code + ".pcr")).read_text()
        start = time.monotonic()
        p = subprocess.Popen([exe, code], cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=environment(), start_new_session=True)
        try:
            out, err = p.communicate(timeout=timeout)
            status, site = p.returncode, None
        except subprocess.TimeoutExpired:
            site = hang_stack(p.pid) if stacks else "hang"
            os.killpg(p.pid, signal.SIGKILL)
            out, err = p.communicate()
            status = None
        seconds = time.monotonic() - start
        out, err = out.decode(errors="replace"), err.decode(errors="replace")
        if status is None:
            kind = "hang"
        elif SANITIZER.search(err):
            kind, site = "sanitizer", first_new(sanitizer_sites(err), base.get(name, set()))
        elif status < 0 or status >= 128:
            sig = -status if status < 0 else status - 128
            name_of = signal.Signals(sig).name if sig in signal.valid_signals() else str(sig)
            m = ASSERTION.search(err)
            assertion = "%s: %s" % (os.path.basename(m.group(1)), m.group(2)) if m else name_of
            frames = crash_stack(exe, lay_out(folder, files, target, text), code) if stacks else ""
            kind, site = "crash", assertion + (" in " + frames if frames else "")
        elif status != 0:
            kind = "clean-error"
        else:
            m = ERROR_LINE.search(out + "\n" + err)
            bad = nonfinite_lines(folder, pcr_before, code)
            if m:
                kind, site = "exit0-error", generic(m.group())[:90]
            elif bad:
                kind, site = "exit0-nonfinite", first_new(bad, base.get(name, set()))
            else:
                kind = "normal-end"
        record = dict(index=index, build=build, job=name, file=target, mutation=what, kind=kind, site=site or "",
                      status=status, seconds=seconds)
        if kind not in CLEAN and keep:
            where = pathlib.Path(keep) / ("%d-%s-%s" % (index, name, build))
            where.mkdir(parents=True, exist_ok=True)
            (where / target).write_text(text)
            (where / "stdout.txt").write_text(out[-20000:])
            (where / "stderr.txt").write_text(err[-20000:])
            (where / "mutation.txt").write_text(
                "%s\n%s\nclass: %s\nsite: %s\nstatus: %s\nreproduce: %s\n" %
                (name, what, kind, site, status, reproduce_line(seed, index, exe, timeout)))
        return record
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def reproduce_line(seed, index, exe, timeout):
    return "/usr/bin/python3 tests/fuzz/mutate_runs.py --seed %d --only %d --tessarun %s --timeout %g OUT" % (
        seed, index, exe, timeout)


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
        lines.append("exit0-nonfinite runs with a line the unmutated job does not print: %d" % sum(
            1 for r in rs if r["kind"] == "exit0-nonfinite" and not r["site"].endswith("(as the unmutated job)")))
        lines.append("distinct failure sites: %d" % len(sites))
        for (kind, site), hits in sorted(sites.items(), key=lambda kv: (CLASSES.index(kv[0][0]), -len(kv[1]))):
            first = hits[0]
            lines.append("  %-15s %5d  %s  [e.g. run %d, %s: %s]" % (kind, len(hits), site, first["index"],
                                                                     first["job"], first["mutation"]))
        lines.append("")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out", help="folder for the summary and the non-clean mutants (outside the tree)")
    ap.add_argument("--runs", type=int, default=5000, help="mutants (default 5000), each run on every build")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--first", type=int, default=0, help="index of the first mutant (default 0)")
    ap.add_argument("--only", type=int, help="run this one mutant alone")
    ap.add_argument("--tessarun", action="append",
                    help="a tessarun executable (repeatable; default build/refinement/front_console/tessarun)")
    ap.add_argument("--sanitize", action="store_true",
                    help="run each mutant on build-san/refinement/front_console/tessarun too")
    ap.add_argument("--timeout", type=float, default=20.0, help="seconds before a run counts as a hang (20)")
    ap.add_argument("--workers", type=int, default=6, help="runs at a time (6)")
    ap.add_argument("--no-stacks", action="store_true", help="do not ask gdb where a hung run is")
    ap.add_argument("--base", action="store_true", help="run every job unmutated and stop")
    a = ap.parse_args()

    out = pathlib.Path(a.out).resolve()
    if out == TREE or TREE in out.parents:
        sys.exit("mutate_runs.py: give an output folder outside the tree")
    exes = [os.path.abspath(e) for e in a.tessarun or [str(TREE / "build/refinement/front_console/tessarun")]]
    if a.sanitize:
        exes.append(str(TREE / "build-san/refinement/front_console/tessarun"))
    for exe in exes:
        if not os.access(exe, os.X_OK):
            sys.exit("mutate_runs.py: no executable %s (build it first)" % exe)
    builds = {exe: pathlib.Path(exe).resolve().parents[2].name for exe in exes}
    jobs = read_jobs()
    out.mkdir(parents=True, exist_ok=True)

    # The unmutated jobs: what they print is the reference of the sites.
    base = {}
    for exe in exes:
        for name, (code, files, _) in sorted(jobs.items()):
            with tempfile.TemporaryDirectory() as d:
                for f, t in files.items():
                    (pathlib.Path(d) / f).write_text(t)
                r = subprocess.run([exe, code], cwd=d, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                   env=environment(), timeout=max(a.timeout, 60))
                m = ERROR_LINE.search(r.stdout + r.stderr)
                bad = nonfinite_lines(pathlib.Path(d), files[code + ".pcr"], code)
                base.setdefault(name, set()).update(bad)
                if SANITIZER.search(r.stderr):
                    bad = sanitizer_sites(r.stderr)
                    base[name].update(bad)
                if r.returncode != 0 or m or bad or a.base:
                    print("unmutated %-18s (%s): status %d  %s  %s" % (name, builds[exe], r.returncode,
                                                                      m.group().strip() if m else "",
                                                                      " | ".join(bad)), file=sys.stderr)
    if a.base:
        return

    indices = [a.only] if a.only is not None else list(range(a.first, a.first + a.runs))
    tasks = [(i, builds[exe], exe, jobs, base, a.seed, a.timeout, str(out), not a.no_stacks) for i in indices for exe in exes]
    records = []
    start = time.monotonic()
    with concurrent.futures.ProcessPoolExecutor(max_workers=a.workers) as pool:
        for n, r in enumerate(pool.map(run_one, tasks, chunksize=4), 1):
            records.append(r)
            if n % 500 == 0:
                print("%d of %d runs, %.0f s" % (n, len(tasks), time.monotonic() - start), file=sys.stderr, flush=True)

    header = "seed %d, mutants %d to %d, timeout %g s, %.0f s\n\n" % (a.seed, indices[0], indices[-1], a.timeout,
                                                                     time.monotonic() - start)
    text = header + summary(records, list(dict.fromkeys(builds[e] for e in exes)))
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
