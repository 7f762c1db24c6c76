"""Writes the small data files of examples/curvane/ (run from anywhere):
scans.009, three single-crystal scans of a reflection each (format 57,
omega scans of 41, 61 and 51 points with a Gaussian peak on a flat
background), and variable_time.dat, a powder pattern measured with a
counting time per point (format 10, five (time, count) pairs a line)."""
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


if __name__ == "__main__":
    main()
