"""Runs the run lines of README.md and of the program pages (docs/programs/)
as written, each in a scratch copy of its example, and checks what the text
says they do; and checks that the README's install line names every program
of the suite.

A run line is a line of a code block (indented by four blanks) that starts
a program of the build, "$OLDPWD"/build/bin/<program>, after setting up
its folder:
    cp -r examples/<example> /tmp/<folder> && cd /tmp/<folder> && ... "$OLDPWD"/build/bin/<program> <arguments>
    mkdir -p /tmp/<folder> && cd /tmp/<folder> && "$OLDPWD"/build/bin/<program>
or, alone on its line, in the folder of a run line named (in backquotes)
in the text just before it. Only /tmp/ (the scratch folder) and
"$OLDPWD"/build/bin/ (the build's programs) are replaced. A line is known
by its last program and that program's arguments (its key): a console
program's key needs its entry in OUTPUTS (the files the run leaves), a
windowed program's in WINDOWS (the title of the window it opens and the
files it writes at once); every entry needs its line. Where the lines sit
in the README, and the text around them, does not matter.

A code block that follows a console run line in the same section and holds
no run line of its own is what the run shows (the console's lines, or lines
of a file it writes): each of its lines must be found, blanks at either end
aside, in the run's output or in a file of its folder.

A console run must end with status 0 within 300 s. A windowed program is
started on a virtual X screen of its own (Xvfb: no display needed), with
the suite's fonts; a box it shows before its window is answered by its
default button; the line passes once a window of that title is shown and
the files are written (60 s at the most), and the program is then ended.

Usage:
  run_lines.py --keys DOC                 each line's programs and key
  run_lines.py --check DOC PROGRAMS       every line has its checks; for the
                                          README also every check its line
                                          and the install line names every
                                          program
  run_lines.py DOC SCRATCH BIN KEY        runs the line of that key
(DOC: README.md or a page; PROGRAMS: every program of the suite, separated
by commas; BIN: the build's folder of programs.)
"""
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import time


def points(content):
    """A pattern file written as X Y lines after its header of "!" lines."""
    rows = [line.split() for line in content.splitlines() if line.strip() and not line.startswith("!")]
    good = [r for r in rows if len(r) >= 2 and all(re.fullmatch(r"[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?", v) for v in r[:2])]
    return None if len(good) >= 10 else "holds %d points" % len(good)


# What the README says each console run leaves in its folder: file -> texts
# it holds, or checks of its whole content (an empty list: the file exists
# and is not empty).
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
    "tessarun caf2_tof": {"caf2_tof.out": [" => Run finished at:", "5.4630"], "caf2_tof.prf": []},
    "wavect satellites.sat": {"satellites.kup": []},
    "valsum srtio3": {"srtio3.bvs": [], "srtio3_sum.bvs": ["2.109", "4.138", "2.082"]},
    "gofar nacl": {"nacl.prf": [], "nacl_pairs.lst": [], "nacl_pdf.out": []},
    "reduxa demo < /dev/null": {"demo.int": [], "demo.rej": [], "demo.out": []},
    "corpex ammonia": {"ammonia.rbdx": ["Spherical internal coordinates", "Cartesian internal coordinates"]},
    "normode pnma.smb": {"pnma.nrbx": [], "pnma.tsx": ["BASI"]},
    "fourier nacl": {"nacl.fout": [], "nacl.pks": [], "nacl.bin": []},
    "fetcha -fil sum.txt < /dev/null": {"summed_0001.xys": [points]},
    "curvane run.cmd": {"nacl_dat.XY": ["! X_data : d", points], "nacl.EPS": ["%!PS"]},
}

# What each windowed program's line shows and writes at once: the title of
# its window (as shown, from its start) and files -> texts as above.
WINDOWS = {
    "wtessarun nacl": ("Tessaro Program", {"nacl.out": [" => Run finished at:"], "nacl.sum": ["5.640"]}),
    "dossel nacl": ("Editor of PCR Files", {}),
    "dossel": ("Editor of PCR Files", {}),
    "curvix nacl.xys": ("Curvix Version: 0.50-2012", {}),
    "curvix nacl.prf": ("Curvix Version: 0.50-2012", {}),
    "curvane nacl.dat 2": ("Curvane [Tessaro suite, crystallographic analysis]", {}),
    "simudif": ("Powder Pattern Calculator", {}),
    "sievra pbso4": ("Sievra Program", {}),
    "orbitra": ("Orbitra", {}),
    "lumeno nacl.qzf": ("Lumeno Program", {}),
    "sbr nacl.pcr": ("Tessaro Suite ToolBar", {}),
    "gvalsum srtio3.qzf": ("Valsum GU-Interface", {}),
    "greduxa demo.red": ("GUI Reduxa Program", {}),
    "gnormode pnma.smb": ("Normode Gui Interface", {}),
    "vistel nacl1": ("Vistel - nacl1.qvx", {}),
    "gdensel nacl.inp": ("GDensel Program", {"nacl.bin": [], "nacl.fout": []}),
}

PROGRAM = re.compile(r'"\$OLDPWD"/build/bin/([\w-]+)')
FOLDER = re.compile(r'^(?:cp -r (examples/[\w.-]+) /tmp/([\w.-]+)|mkdir -p /tmp/([\w.-]+)) && cd /tmp/([\w.-]+) && ')


class Line:
    def __init__(self, doc, number, text, key, program, folder, before):
        self.doc, self.number, self.text, self.key, self.program, self.folder = doc, number, text, key, program, folder
        self.before = before  # the line run first in the same shell, or None
        self.shown = []  # (line number, text) of what the text says the run shows

    def where(self):
        return "%s:%d" % (self.doc, self.number)


def key_of(text):
    """The last program of a line and its arguments."""
    found = list(PROGRAM.finditer(text))
    return found[-1].group(1), (found[-1].group(1) + text[found[-1].end():]).strip()


def shown_blocks(raw, lines):
    """Gives each run line the code blocks after it in its section that hold
    no run line."""
    at = {l.number: l for l in lines}
    last, block, block_runs = None, [], False

    def close():
        if last is not None and block and not block_runs and last.key in OUTPUTS:
            last.shown.extend(block)

    for number, line in enumerate(raw, 1):
        if line.startswith("    ") and line.strip():
            block.append((number, line))
            if number in at:
                block_runs = True
                last = at[number]
            continue
        if not line.strip() and block:
            continue  # a blank line inside a block
        close()
        block, block_runs = [], False
        if line.startswith("#"):
            last = None
    close()


def run_lines(readme, doc="README.md"):
    """The run lines, and the faults of lines that cannot be run."""
    lines, faults, code = [], [], []
    raw = readme.splitlines()
    for number, line in enumerate(raw, 1):
        if not line.startswith("    ") or not PROGRAM.search(line):
            continue
        text = line.strip()
        program, key = key_of(text)
        m = FOLDER.match(text)
        if m:
            if m.group(4) != (m.group(2) or m.group(3)):
                faults.append("%s:%d: the line goes into another folder than the one it makes" % (doc, number))
                continue
            lines.append(Line(doc, number, text, key, program, m.group(4), None))
            continue
        if not text.startswith('"$OLDPWD"/build/bin/'):
            faults.append("%s:%d: a run line that makes no folder of its own" % (doc, number))
            continue
        # A line alone: in the folder of the run line named just before it.
        context = " ".join(raw[max(0, number - 4):number - 1])
        named = [l for l in lines if "`%s`" % l.key in context]
        if not named:
            faults.append("%s:%d: `%s` names no run line before it to run after" % (doc, number, key))
            continue
        lines.append(Line(doc, number, text, key, program, named[-1].folder, named[-1]))
    shown_blocks(raw, lines)
    return lines, faults


def install_line_failures(readme, programs):
    paragraphs = readme.split("\n\n")
    install = [p for p in paragraphs if "cmake --install build" in p]
    if not install:
        return ["README.md has no install line (cmake --install build ...)"]
    named = set(re.findall(r"`([\w-]+)`", install[0]))
    return ["the install line does not name `%s`" % p for p in programs if p not in named]


def command_of(line, scratch, bin_dir):
    text = line.text.replace("/tmp/", str(scratch) + "/").replace('"$OLDPWD"/build/bin/', '"%s"/' % bin_dir)
    if line.before:
        return command_of(line.before, scratch, bin_dir) + " && " + text
    return text


def file_failures(line, folder, files):
    failures = []
    for name, checks in files.items():
        path = folder / name
        if not path.is_file() or path.stat().st_size == 0:
            failures.append("%s: `%s` left no %s" % (line.where(), line.key, name))
            continue
        content = path.read_text(encoding="latin-1")
        for c in checks:
            if callable(c):
                why = c(content)
                if why:
                    failures.append("%s: %s of `%s` %s" % (line.where(), name, line.key, why))
            elif c not in content:
                failures.append("%s: %s of `%s` does not hold \"%s\"" % (line.where(), name, line.key, c))
    return failures


class VirtualScreen:
    """An X server of its own (it picks a free display itself). It does not
    reset when its last client leaves (-noreset): each look at its windows is
    a client that leaves, and a program that connected during the reset found
    no server."""

    def __init__(self, folder):
        self.folder = folder
        folder.mkdir(parents=True, exist_ok=True)
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1200x24", "-nolisten",
                                        "tcp", "-noreset"], pass_fds=[write], stdout=subprocess.DEVNULL,
                                       stderr=open(folder / "xvfb.log", "w"))
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()

    def windows(self):
        """The windows shown, (id, title) in the order of the screen's stack."""
        env = dict(os.environ, DISPLAY=self.display)
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=env, capture_output=True,
                             text=True).stdout.split()
        found = []
        for i in ids:
            found.append((i, subprocess.run(["xdotool", "getwindowname", i], env=env, capture_output=True, text=True,
                                            errors="replace").stdout.strip()))
        return found

    def press_return(self, window):
        env = dict(os.environ, DISPLAY=self.display)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, capture_output=True, timeout=10)
        subprocess.run(["xdotool", "key", "Return"], env=env, capture_output=True, timeout=10)

    def close(self):
        self.server.terminate()
        self.server.wait()


def run_console(line, command, env, source, folder):
    try:
        done = subprocess.run(["bash", "-c", command], cwd=source, env=dict(env, QT_QPA_PLATFORM="offscreen"),
                              capture_output=True, text=True, errors="replace", timeout=300)
    except subprocess.TimeoutExpired:
        return ["%s: `%s` did not end within 300 s" % (line.where(), line.key)]
    if done.returncode != 0:
        return ["%s: `%s` ended with status %d:\n%s%s" %
                (line.where(), line.key, done.returncode, done.stdout[-2000:], done.stderr[-2000:])]
    failures = file_failures(line, folder, OUTPUTS[line.key])
    if line.shown:
        seen = done.stdout + done.stderr
        for path in sorted(folder.rglob("*")):
            if path.is_file():
                seen += "\n" + path.read_text(encoding="latin-1")
        for number, text in line.shown:
            if text.strip() not in seen:
                failures.append("%s:%d: `%s` shows no line \"%s\"" % (line.doc, number, line.key, text.strip()))
    return failures


def run_windowed(line, command, env, source, folder, screen):
    title, files = WINDOWS[line.key]
    log = open(folder.parent / (folder.name + ".log"), "w")
    started = subprocess.Popen(["bash", "-c", command], cwd=source, stdin=subprocess.DEVNULL, stdout=log,
                               stderr=subprocess.STDOUT, start_new_session=True,
                               env=dict(env, DISPLAY=screen.display, QT_QPA_PLATFORM="xcb"))
    failures = []
    shown = []
    start = time.monotonic()
    answered = start
    while True:
        ended = started.poll() is not None
        windows = screen.windows()
        shown = [t for _, t in windows]
        failures = file_failures(line, folder, files)
        has_window = any(t.startswith(title) for t in shown)
        if (has_window and not failures) or ended or time.monotonic() > start + 60:
            break
        # A box the program shows before its window (settings it does not
        # find, say) is answered by its default button, as the user would.
        if not has_window and windows and time.monotonic() > answered + 3:
            screen.press_return(windows[-1][0])
            answered = time.monotonic()
        time.sleep(0.5)
    if started.poll() is None:
        os.killpg(started.pid, signal.SIGKILL)
    else:
        failures.insert(0, "%s: `%s` ended (status %d) before showing its window" %
                        (line.where(), line.key, started.returncode))
    started.wait()
    log.close()
    if not any(t.startswith(title) for t in shown):
        failures.insert(0, "%s: `%s` showed no window \"%s\" (shown: %s; its output in %s.log)" %
                        (line.where(), line.key, title, shown or "none", folder))
    if failures:
        # The program's last words, since a CI run keeps no scratch folder.
        output = (folder.parent / (folder.name + ".log")).read_text(errors="replace").splitlines()
        failures.append("the last lines of its output:\n    " + "\n    ".join(output[-30:] or ["(none)"]))
    return failures


def main():
    if sys.argv[1] == "--keys":
        doc = pathlib.Path(sys.argv[2])
        lines, _ = run_lines(doc.read_text(encoding="utf-8"), doc.name)
        for line in lines:
            print("%s\t%s" % (",".join([line.program] + ([line.before.program] if line.before else [])), line.key))
        return 0
    if sys.argv[1] == "--check":
        doc = pathlib.Path(sys.argv[2])
        readme = doc.read_text(encoding="utf-8")
        programs = [p for p in sys.argv[3].split(",") if p]
        lines, failures = run_lines(readme, doc.name)
        keys = [line.key for line in lines]
        if doc.name == "README.md":
            failures += install_line_failures(readme, programs)
            # Every check has its line in the README or in a page.
            every = set(keys)
            for page in sorted((doc.resolve().parent / "docs" / "programs").glob("*.md")):
                every |= {l.key for l in run_lines(page.read_text(encoding="utf-8"), page.name)[0]}
            failures += ["no run line in README.md or a page for the checks of `%s`" % k
                         for k in list(OUTPUTS) + list(WINDOWS) if k not in every]
        failures += ["%s: no checks for `%s` (add it to OUTPUTS or WINDOWS)" % (l.where(), l.key) for l in lines
                     if l.key not in OUTPUTS and l.key not in WINDOWS]
        for f in failures:
            print("FAILED: " + f)
        if not failures:
            print("%d run lines, each with its checks; the install line names every program" % len(lines))
        return 1 if failures else 0
    readme_path, scratch, bin_dir, only = sys.argv[1:5]
    readme = pathlib.Path(readme_path).read_text(encoding="utf-8")
    # The top of the checkout, where the lines start.
    source = pathlib.Path(__file__).resolve().parent.parent.parent
    scratch = pathlib.Path(scratch)
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    doc = pathlib.Path(readme_path).name
    lines, failures = run_lines(readme, doc)
    lines = [l for l in lines if l.key == only]
    if not lines:
        failures.append("%s holds no run line `%s`" % (doc, only))
    env = dict(os.environ, HOME=str(scratch))
    env.pop("TESSARO", None)
    screen = None
    try:
        for line in lines:
            if line.key not in OUTPUTS and line.key not in WINDOWS:
                failures.append("%s: no checks for `%s` (add it to OUTPUTS or WINDOWS)" % (line.where(), line.key))
                continue
            missing = [p for p in [line.program] + ([line.before.program] if line.before else [])
                       if not (pathlib.Path(bin_dir) / p).is_file()]
            if missing:
                failures.append("%s: %s was not built" % (line.where(), ", ".join(missing)))
                continue
            folder = scratch / line.folder
            command = command_of(line, scratch, bin_dir)
            if line.key in WINDOWS:
                if screen is None:
                    screen = VirtualScreen(scratch / "screen")
                found = run_windowed(line, command, env, source, folder, screen)
            else:
                found = run_console(line, command, env, source, folder)
            failures += found
            if not found:
                print("%s: `%s` ran, %s" % (line.where(), line.key,
                                            "its window and outputs as named" if line.key in WINDOWS
                                            else "its outputs as named"))
    finally:
        if screen:
            screen.close()
    for f in failures:
        print("FAILED: " + f)
    if not failures:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
