#!/usr/bin/python3
"""Writes tests/fuzz/corpus/fuzz_pattern_data/: the pattern and resolution
files of the pattern tests, each behind the two bytes that choose its
reading in fuzz_pattern_data (see the head of that driver)."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent / "refinement" / "patterns" / "data"
OUT = HERE / "corpus" / "fuzz_pattern_data"

CODES = [0, 1, 2, 3, 4, -4, 5, 6, 7, 8, 9, 10, 11, -11, 12, 13, 14, -14]
RESOLUTION = len(CODES)
PANALYTICAL = [".csv", ".xrdml", ".udf", ".jcp"]
RES_CODES = [-1, 1, 2, 3, 4, 5, 6, 8]

TWO, TOF_RANGE, TOF_JOB = 0x01, 0x02, 0x10


def ste(n):
    return n << 2


# (file, INSTR, flags)
DATA_FILES = [
    ("ff_range.dat", 0, 0), ("ff_banks.dat", 0, TWO),
    ("ta_counts.dat", 1, 0), ("ta_counts.dat", 1, ste(2)), ("ta_fixed.dat", 2, 0),
    ("ta_run.dat", 3, 0), ("ta_run394.dat", 3, 0), ("ta_multi.dat", 5, 0),
    ("sy_scan.dat", 4, 0), ("sy_scan.dat", 4, TWO), ("sy_sets_oct85.dat", -4, 0), ("sy_sets_aug86.dat", -4, 0),
    ("fu_hires.dat", 6, 0), ("fu_triplets.dat", 7, 0), ("fu_hrpt.dat", 8, 0),
    ("uxd_counts.uxd", 9, 0), ("uxd_2thetacps.uxd", 9, 0),
    ("xy_plain.xye", 10, 0), ("xy_keyword.xy", 10, 0), ("xy_oracle.xye", 10, TOF_RANGE),
    ("vt_scan.dat", 11, 0), ("vt_scan.dat", -11, 0),
    ("gsas_cw_std.gsa", 12, 0), ("gsas_cw_std.gsa", 12, TOF_JOB), ("gsas_two_banks.gsa", 12, TWO | TOF_JOB),
    ("gsas_two_banks.gsa", 12, TOF_JOB | TOF_RANGE),
    ("pan_scan.csv", 13, 0), ("pan_scan.xrdml", 13, 0), ("pan_scan.udf", 13, 0), ("pan_scan.jcp", 13, 0),
    ("mb_two_banks.dat", 14, TWO), ("mb_two_banks.dat", -14, 0), ("mb_two_banks.dat", 14, TOF_RANGE),
    ("mb_ralf.dat", 14, 0),
]

EDITOR, SHARED = 0x40, 0x20

# (file, Res, Uni, flags)
RESOLUTION_FILES = [
    ("irf_cw.irf", 1, 0, 0), ("irf_cw.irf", 1, 0, EDITOR), ("irf_cw.irf", -1, 0, 0),
    ("irf_tof.irf", 5, 1, 0), ("irf_tof.irf", 5, 1, EDITOR), ("irf_tof_free_tables.irf", 5, 1, 0),
    ("irf_table4.irf", 4, 0, 0), ("irf_table8.irf", 8, 0, 0), ("irf_shared.irf", 1, 0, SHARED),
]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.iterdir():
        old.unlink()
    for name, instr, flags in DATA_FILES:
        sel = CODES.index(instr)
        if instr == 13:
            sel += (RESOLUTION + 1) * PANALYTICAL.index(pathlib.Path(name).suffix)
        body = (DATA / name).read_bytes()
        out = OUT / f"{pathlib.Path(name).stem}_{instr}_{flags:02x}{pathlib.Path(name).suffix}"
        out.write_bytes(bytes([sel, flags]) + body)
    for name, res, uni, flags in RESOLUTION_FILES:
        sel = RESOLUTION
        flags |= RES_CODES.index(res) | (uni << 3)
        body = (DATA / name).read_bytes()
        out = OUT / f"{pathlib.Path(name).stem}_res{res}_{flags:02x}.irf"
        out.write_bytes(bytes([sel, flags]) + body)


if __name__ == "__main__":
    main()
