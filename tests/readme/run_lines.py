"""Runs the console programs' run lines of README.md as written, each in a
scratch copy of its example, and checks the outputs the README names; and
checks that the README's install line names every program of the suite.

A run line is a line of a code block of the form
    cp -r examples/<example> /tmp/<folder> && cd /tmp/<folder> && "$OLDPWD"/build/bin/<program> <arguments>
Only /tmp/ (the scratch folder) and "$OLDPWD"/build/bin/<program> (the
program's built file) are replaced. Every console program's run line needs
its entry in OUTPUTS below (and every entry its line): a new line or a new
program joins the table.

Usage: run_lines.py README SCRATCH PROGRAMS CONSOLE_PROGRAMS name=file...
(PROGRAMS and CONSOLE_PROGRAMS separated by commas; name=file for each
console program built.)
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

# What the README says each run leaves in its folder: file -> texts it
# holds (an empty list: the file exists and is not empty).
OUTPUTS = {
    "tessarun nacl": {
        "nacl.out": [" => Run finished at:"],
        "nacl.sum": ["5.640"],
        "nacl.prf": [],
        "nacl.hkl": [],
        "nacl1.qvx": [],
        "nacl.pcr": ["5.640"],
    },
    "tessarun pbso4": {"pbso4.so1": [], "pbso4.so2": [], "pbso4.so3": []},
    "wavect satellites.sat": {"satellites.kup": []},
    "valsum srtio3": {"srtio3.bvs": [], "srtio3_sum.bvs": ["2.109", "4.138", "2.082"]},
    "gofar nacl": {"nacl.prf": [], "nacl_pairs.lst": [], "nacl_pdf.out": []},
    "reduxa demo < /dev/null": {"demo.int": [], "demo.rej": [], "demo.out": []},
}

RUN_LINE = re.compile(
    r'^ {4}cp -r (examples/[\w.-]+) /tmp/([\w.-]+) && cd /tmp/\2 && "\$OLDPWD"/build/bin/([\w-]+)(.*)$')


def run_lines(readme, console):
    found = []
    for number, line in enumerate(readme.splitlines(), 1):
        m = RUN_LINE.match(line)
        if m and m.group(3) in console:
            found.append((number, line.strip(), m.group(3), (m.group(3) + m.group(4)).strip()))
    return found


def install_line_failures(readme, programs):
    paragraphs = readme.split("\n\n")
    install = [p for p in paragraphs if "cmake --install build" in p]
    if not install:
        return ["README.md has no install line (cmake --install build ...)"]
    named = set(re.findall(r"`([\w-]+)`", install[0]))
    return ["the install line does not name `%s`" % p for p in programs if p not in named]


def main():
    readme_path, scratch, programs, console = sys.argv[1:5]
    exes = dict(a.split("=", 1) for a in sys.argv[5:])
    programs = [p for p in programs.split(",") if p]
    console = [p for p in console.split(",") if p]
    readme = pathlib.Path(readme_path).read_text(encoding="utf-8")
    source = pathlib.Path(readme_path).resolve().parent
    scratch = pathlib.Path(scratch)
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)

    failures = install_line_failures(readme, programs)
    lines = run_lines(readme, console)
    keys = [key for _, _, _, key in lines]
    failures += ["no run line in README.md for the checks of `%s`" % k for k in OUTPUTS if k not in keys]
    for number, line, program, key in lines:
        where = "README.md:%d" % number
        if key not in OUTPUTS:
            failures.append("%s: no outputs to check for `%s` (add it to OUTPUTS)" % (where, key))
            continue
        if program not in exes:
            failures.append("%s: %s was not built" % (where, program))
            continue
        command = line.replace("/tmp/", str(scratch) + "/").replace(
            '"$OLDPWD"/build/bin/' + program, '"%s"' % exes[program])
        env = dict(os.environ, HOME=str(scratch))
        env.pop("TESSARO", None)
        try:
            done = subprocess.run(["bash", "-c", command], cwd=source, env=env, capture_output=True, text=True,
                                  errors="replace", timeout=300)
        except subprocess.TimeoutExpired:
            failures.append("%s: `%s` did not end within 300 s" % (where, key))
            continue
        if done.returncode != 0:
            failures.append("%s: `%s` ended with status %d:\n%s%s" %
                            (where, key, done.returncode, done.stdout[-2000:], done.stderr[-2000:]))
            continue
        folder = scratch / re.match(r"cp -r \S+ /tmp/([\w.-]+)", line).group(1)
        missing = []
        for name, texts in OUTPUTS[key].items():
            path = folder / name
            if not path.is_file() or path.stat().st_size == 0:
                missing.append("%s: `%s` left no %s" % (where, key, name))
                continue
            content = path.read_text(encoding="latin-1")
            missing += ["%s: %s of `%s` does not hold \"%s\"" % (where, name, key, t) for t in texts
                        if t not in content]
        failures += missing
        if not missing:
            print("%s: `%s` ran, its outputs as named" % (where, key))
    for f in failures:
        print("FAILED: " + f)
    if not failures:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
