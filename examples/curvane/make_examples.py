"""Writes the small data files of examples/curvane/ (run from anywhere):
scans.009, three single-crystal scans of a reflection each (format 57,
omega scans of 41, 61 and 51 points with a Gaussian peak on a flat
background), and variable_time.dat, a powder pattern measured with a
counting time per point (format 10, five (time, count) pairs a line), and
scans.uxd, a UXD file of three overlapping 2theta ranges of one sample
measured at 1, 4 and 2 s a step (format 56, multi-scan; Calculations >
Multi-scans data normalisation merges them at a constant time)."""
import math
import pathlib

HERE = pathlib.Path(__file__).resolve().parent


def scan_block(hkl, npts, centre):
    lines = [f"FILE scans.009 reflection {hkl[0]} {hkl[1]} {hkl[2]}", "  single-crystal diffractometer",
             f"{npts} points", "  omega step 0.02 deg", "scan type : 2", "  monitor 10000", "  temperature 300 K",
             "  0.0 0.0 0.0 0.0 " + " ".join(f"{v:.1f}" for v in hkl)]
    for i in range(npts):
        omega = round((centre - 0.02 * (npts // 2) + 0.02 * i) * 100)
        counts = round(20 + 800 * math.exp(-0.5 * ((i - npts // 2) / 4.0) ** 2))
        lines.append(f"{round(2 * omega)} {omega} 0 0 {counts}")
    return lines


def main():
    text = []
    for hkl, n, c in (((1, 1, 0), 41, 10.5), ((2, 0, 0), 61, 14.9), ((2, 2, 0), 51, 21.4)):
        text += scan_block(hkl, n, c)
    (HERE / "scans.009").write_text("\n".join(text) + "\n")
    start, step, n = 20.0, 0.05, 121
    lines = ["Variable counting time, simulated", "  sample: NaCl", "  wavelength 1.5406", "  two times 2 s near the peak",
             f"{start:.2f} {step:.2f} {start + step * (n - 1):.2f}"]
    pairs = []
    for i in range(n):
        x = start + step * i
        t = 2 if abs(x - 23.0) < 1.0 else 1
        pairs.append(f"{t:6.0f}{round(t * (50 + 900 * math.exp(-((x - 23.0) / 0.15) ** 2))):10.0f}")
    lines += ["".join(pairs[i:i + 5]) for i in range(0, n, 5)]
    (HERE / "variable_time.dat").write_text("\n".join(lines) + "\n")
    (HERE / "scans.uxd").write_text("\n".join(uxd_scans()) + "\n")


def uxd_scans():
    """Three ranges of a pattern of four peaks, counts drawn around t times
    the rate (a fixed generator, so the file is the same at every run)."""
    peaks = ((27.4, 900.0), (31.7, 500.0), (45.4, 700.0), (56.5, 300.0))
    state = [20261229]

    def noise():
        # A small linear congruential generator, two uniforms to one normal.
        out = []
        for _ in range(2):
            state[0] = (1103515245 * state[0] + 12345) % 2 ** 31
            out.append((state[0] + 0.5) / 2 ** 31)
        return math.sqrt(-2.0 * math.log(out[0])) * math.cos(2.0 * math.pi * out[1])

    lines = ["_FILEVERSION=1", "_SAMPLE=NaCl, three ranges", "_DATEMEASURED=29-Dec-2026 09:00:00", "_WL1=1.540600"]
    for k, (start, end, t) in enumerate(((20.0, 40.0, 1.0), (30.0, 50.0, 4.0), (44.0, 60.0, 2.0)), 1):
        n = round((end - start) / 0.02) + 1
        counts = []
        for i in range(n):
            x = start + 0.02 * i
            rate = 30.0 + sum(h * math.exp(-0.5 * ((x - c) / 0.08) ** 2) for c, h in peaks)
            mean = rate * t
            counts.append(max(0, round(mean + math.sqrt(mean) * noise())))
        lines += [f"; (Data for Range number {k})", "_DRIVE='COUPLED'", f"_STEPTIME={t:.6f}", "_STEPSIZE=0.020000",
                  f"_START={start:.6f}", f"_STEPCOUNT={n}", "_COUNTS"]
        lines += ["".join(f"{v:8d}" for v in counts[i:i + 8]) for i in range(0, n, 8)]
    return lines


if __name__ == "__main__":
    main()
