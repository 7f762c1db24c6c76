#!/usr/bin/python3
"""Mutation runs of the two viewers' start-up: vistel's structure files
(.qvx) and gdensel's maps (the MAP text map and the binary map), read by
their models through tests/fuzz/viewer_load (see its head), spoiled and
classified as mutate_runs.py does for the console programs: the same
mutations, classes, options and outputs (summary.txt, nonclean.tsv and a
folder for each run that is neither a clean error nor a normal end).

The loader ends with status 1 when gdensel's model refuses a map (a clean
error), and with status 0 after vistel's model has read a structure file,
whatever it said of it: the window shows the scene and its messages, so a
message at status 0 is no fault here, but a value that is no number in the
scene is. Its outputs are the scene's summary (<file>.scene), the structure
saved back (<file>.saved.qvx) and the binary map a MAP text map becomes.

    /usr/bin/python3 tests/fuzz/mutate_viewers.py /tmp/viewers            # 5,000 runs of build/
    /usr/bin/python3 tests/fuzz/mutate_viewers.py --sanitize /tmp/viewers # each also on build-san/

The jobs' programs are "vistel" and "gdensel" (both run the loader), so
that --programs vistel (or gdensel) runs the mutants of one kind alone.

Build the loader first: cmake --build build --target viewer_load (and in
build-san/ for --sanitize)."""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import mutate_runs as mr  # noqa: E402

TREE = mr.TREE


def small_map(n=6):
    """A MAP text map of an n^3 grid in a monoclinic cell: a peak at the
    origin and one at the centre, x fastest, eight values a line."""
    import math
    values = []
    for k in range(n):
        for j in range(n):
            for i in range(n):
                x, y, z = i / n, j / n, k / n
                d0 = min(x, 1 - x) ** 2 + min(y, 1 - y) ** 2 + min(z, 1 - z) ** 2
                d1 = (x - 0.5) ** 2 + (y - 0.5) ** 2 + (z - 0.5) ** 2
                values.append("%.4f" % (10 * math.exp(-40 * d0) + 6 * math.exp(-40 * d1) - 0.5))
    rows = [" ".join(values[p:p + 8]) for p in range(0, len(values), 8)]
    return "MAP\n a small map of two peaks\n 5.0 6.0 7.0 90.0 100.0 90.0\n%d %d %d 0 %d 0 %d 0 %d\n%s\n" % (
        n, n, n, n - 1, n - 1, n - 1, "\n".join(rows))


def loader(build_dir):
    return str(pathlib.Path(build_dir) / "bin" / "tests" / "viewer_load")


def first_build():
    """The first build folder of the command line (for the binary map the
    jobs start from), else build/; absolute, since the map is made in a
    folder of its own."""
    args = sys.argv[1:]
    for i, a in enumerate(args):
        if a == "--build" and i + 1 < len(args):
            return os.path.abspath(args[i + 1])
        if a.startswith("--build="):
            return os.path.abspath(a.split("=", 1)[1])
    return str(TREE / "build")


def binary_map(text):
    """The binary map the loader makes of a MAP text map (latin-1 text)."""
    with tempfile.TemporaryDirectory() as d:
        (pathlib.Path(d) / "small.map").write_text(text, encoding="latin-1")
        subprocess.run([loader(first_build()), "map", "small.map", "small.bin"], cwd=d, check=True,
                       capture_output=True)
        return (pathlib.Path(d) / "small.bin").read_bytes().decode("latin-1")


def read_jobs():
    jobs = {}

    def job(name, files, kinds, args, listings=()):
        jobs[name] = dict(accepted=None, program=name.split("_")[0], code=name, args=args, files=files,
                          files_bytes={f: t.encode("latin-1") for f, t in files.items()}, kinds=kinds, stdin=None,
                          listings=set(listings))

    for rel in ("tests/programs/vistel/data/all_keywords.qvx", "tests/refinement/end_of_run/golden/abc_1_mode_1.qvx",
                "tests/refinement/end_of_run/golden/domain_ph1_dom2.qvx",
                "tests/refinement/end_of_run/golden/viewer_mode0.qvx"):
        name = pathlib.Path(rel).stem
        job("vistel_" + name, {name + ".qvx": mr.source(rel)}, {name + ".qvx": "structure"}, ["qvx", name + ".qvx"])
    molecule = ("! a small molecule in its own box\nMOLECULE\nCELL 10 10 10 90 90 90\nATOM C1 C 0.10 0.10 0.10\n"
                "ATOM O1 O 0.22 0.10 0.10\nATOM H1 H 0.05 0.18 0.10\nCONN C O 0 1.5\nCONN C H 0 1.2\n")
    job("vistel_molecule", {"water.qvx": molecule}, {"water.qvx": "structure"}, ["qvx", "water.qvx"])
    text = small_map()
    job("gdensel_map", {"small.map": text}, {"small.map": "map"}, ["map", "small.map", "small.bin"])
    job("gdensel_bin", {"small.bin": binary_map(text)}, {"small.bin": "binary map"}, ["bin", "small.bin"])
    return jobs


def executable(build_dir, program):
    return loader(build_dir)


# mutate_runs.py's main with these jobs and this program (the pool's
# workers are forked, so they see the same).
mr.read_jobs = read_jobs
mr.executable = executable
mr.ERROR_LINE = re.compile(r"(?!)")

if __name__ == "__main__":
    mr.main()
