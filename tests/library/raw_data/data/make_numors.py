#!/usr/bin/python3
"""Writes the numor and instrument-file fixtures of this folder from the
block layout of the facility's numor files: header lines of ten equal
capitals (padded to 80), count lines of 8-column integers, reals five a
line in 16 columns, I integers ten a line in 8 columns, J integers eight a
line in 10 columns, A blocks as their character count and the characters in
lines of 80. Run it from anywhere; it rewrites the files it owns."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent


class Numor:
    def __init__(self):
        self.lines = []

    def header(self, c):
        self.lines.append((c * 10).ljust(80))

    def counts(self, values):
        self.lines.append("".join("%8d" % v for v in values))

    def r(self, numor, texts=("  numor text",)):
        self.header("R")
        self.counts([numor, len(texts), 0])
        self.lines.extend(texts)

    def a(self, chars, texts=()):
        self.header("A")
        self.counts([len(chars), len(texts)])
        self.lines.extend(texts)
        for k in range(0, len(chars), 80):
            self.lines.append(chars[k:k + 80])

    def s(self, fields=(1, 2, 3, 4, 0, 6)):
        self.header("S")
        self.counts(list(fields))

    def f(self, values, texts=("  reals",)):
        self.header("F")
        self.counts([len(values), len(texts)])
        self.lines.extend(texts)
        for k in range(0, len(values), 5):
            self.lines.append("".join("%16.8E" % v for v in values[k:k + 5]))

    def ints(self, c, values, texts, per, width):
        self.header(c)
        self.counts([len(values), len(texts)])
        self.lines.extend(texts)
        for k in range(0, len(values), per):
            self.lines.append("".join("%*d" % (width, v) for v in values[k:k + per]))

    def i(self, values, texts=("  integers",)):
        self.ints("I", values, texts, 10, 8)

    def j(self, values, texts=("  counts",)):
        self.ints("J", values, texts, 8, 10)

    def save(self, name):
        (HERE / name).write_text("".join(l + "\n" for l in self.lines))


def first_a(code):
    return code.ljust(4) + "HEADER-ONE" + "28-Dec-26 12:00:00"


def header_ints(area, n_angles, n_frames, n_pixels):
    v = [0] * 31
    v[1] = 2 if area else 1
    v[3] = 3           # principal angle
    v[4] = n_angles
    v[6] = n_frames
    v[8] = 1           # angle-calculation type
    v[23] = n_pixels
    for k in range(25, 32):
        v[k - 1] = k
    return v


def header_reals():
    v = [0.0] * 50
    v[0:3] = [1.0, 2.0, 3.0]                     # hkl where the scan starts
    v[3:8] = [10.0, 20.0, 30.0, 40.0, 50.0]      # phi chi omega gamma psi
    v[8:17] = [0.01 * k for k in range(1, 10)]   # UB row by row
    v[17] = 1.54                                 # wavelength
    v[21:24] = [4.0, 5.0, 6.0]                   # hkl where it ends
    v[24:27] = [0.1, 0.2, 0.3]                   # step in hkl
    v[29] = 7.5                                  # extra value
    v[35:38] = [11.0, 0.5, 3.0]                  # scan start, step, width
    v[38] = 1000.0                               # preset
    v[42] = 2.5                                  # coupling factor
    v[45:50] = [10.0, 11.0, 12.0, 0.25, 1.5]     # T set, regul, sample; volt; field
    return v


def frame_values(n, frame):
    """Time (ms), monitor, total counts, then n_angles angles (mdeg)."""
    return [1000.0 * frame, 100.0 * frame, 55.0 * frame] + [1000.0 * (frame + k) for k in range(1, n - 2)]


def frame_counts(n_pixels, frame):
    return [1000 * frame + c for c in range(1, n_pixels + 1)]


def family(code, area=True, n_angles=2, n_frames=3, n_pixels=6, scan="omega"):
    w = Numor()
    w.r(4711)
    w.a(first_a(code))
    w.a(("%s test scan" % code).ljust(72) + scan.ljust(8))
    w.i(header_ints(area, n_angles, n_frames, n_pixels))
    w.f(header_reals())
    for fr in range(1, n_frames + 1):
        w.s()
        w.f(frame_values(n_angles + 3, fr))
        w.i(frame_counts(n_pixels, fr))
    return w


def xl9():
    """40 header lines, 10 frames of 30 lines (n_angles 4, 200 cells)."""
    w = Numor()
    w.r(13579, texts=["  numor text %d" % k for k in range(12)])
    w.a(first_a("XL9"))
    w.a("XL9 test scan".ljust(72) + "omega".ljust(8))
    w.i(header_ints(True, 4, 10, 200))
    w.f(header_reals())
    assert len(w.lines) == 40
    for fr in range(1, 11):
        w.s()
        w.f(frame_values(7, fr))
        w.i(frame_counts(200, fr))
    assert len(w.lines) == 40 + 10 * 30
    return w


def keyed(a2):
    """RX6 blocks 1 2 1 6 0 1 0; F#1 announces 7 reals with three text
    lines (names of 16 columns from the second on)."""
    w = Numor()
    w.r(123)
    w.a(first_a("RX6"))
    w.a(a2)
    w.s()
    names1 = "".join(n.ljust(16) for n in ["Wavelength", "Monochromator", "Collimation", "Flux", "Reactor"])
    names2 = "".join(n.ljust(16) for n in ["Power", "Guide", "Unused8", "Unused9", "Unused10"])
    w.f([2.52, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0], texts=["  optics", names1, names2])
    w.f([10.0, 20.0], texts=["  mono", "".join(n.ljust(16) for n in ["Theta-mono", ""])])
    w.f([30.0], texts=["  motors", "Two-theta"])
    w.f([40.0, 41.0], texts=["  detector"])
    w.f([4000.0, 60.0], texts=["  acquisition", "".join(n.ljust(16) for n in ["Monitor", "Time"])])
    w.f([1.5, 2.5], texts=["  sample", "".join(n.ljust(16) for n in ["Temperature", "Field"])])
    w.j([100 + k for k in range(1, 1601)])
    return w


def numors():
    family("J2").save("j2.numor")
    family("ZP4").save("zp4_area.numor")
    family("ZP4", area=False).save("zp4_point.numor")
    family("YN2", scan="").save("yn2.numor")
    xl9().save("xl9.numor")
    keyed("Sample NiO in a vanadium can, sixty characters of text here.").save("rx6_keyed_60.numor")
    items160 = "Name: NiO\tLocal Contact:someone\tProposal 42\t"
    keyed(items160.ljust(160)).save("rx6_keyed_160.numor")
    items170 = "Name: NiO\tLocal Contact:someone\tProposal 42\tExperimentalist:me\tlast item\t"
    keyed(items170.ljust(160) + "tail text!").save("rx6_keyed_170.numor")


FULL = """! every keyword of the instrument file
INFO   A test diffractometer with every keyword
NAME   TestDiff
GEOM   2 Eulerian 4C
BLFR   z-up
DIST_UNITS mm
ANGL_UNITS deg
DET_TYPE Flat_rect ipsd 1
DIST_DET 488.5
WAVE 1.2
DIM_XY 64.0 32.0 4 3
GAPS_DET 2.0 2.5
UBMAT
  -0.0989455  0.0045075 -0.1588914
   0.0671905 -0.1487497 -0.0460609
  -0.1005396 -0.0642365  0.0607861
SETTING 0 1 0  -1 0 0  0 0 1
NUM_ANG 2
NUM_DISP 1
ANG_LIMITS
  2Theta  2.0 130.0 0.125
  'Omega' 1.0, 49.0, -0.25
DISP_LIMITS
  X 0.0 10.0 0.5
DET_OFF 0.1 0.2 0.3
DET_ALPHAS
 1.0 1.1 1.2 1.3
 2.0 2.1
     2.2 2.3

 3.0 3.1 3.2 3.3 and the rest is ignored
"""

LOWER = """# keywords in lower case
wave 1.2
dim_xy 10.0 10.0 2 2
wave_limits 0.7 5.5
ubmat
 1 0 0
 0 2 0
 0 0 4
num_ang 1
ang_limits
 Phi -180 180 0
"""

BEFORE = """DET_ALPHAS
""" + "\n".join(" ".join("1.5" for _ in range(32)) for _ in range(32)) + """
DIM_XY 64.0 64.0 2 2
"""

def instruments():
    (HERE / "full.instr").write_text(FULL)
    (HERE / "lower.instr").write_text(LOWER)
    (HERE / "alphas_before_dim.instr").write_text(BEFORE)
    (HERE / "angles_before_count.instr").write_text("ANG_LIMITS\n Phi -180 180 0\nNUM_ANG 1\n")


if __name__ == "__main__":
    numors()
    instruments()
