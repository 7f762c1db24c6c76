#!/usr/bin/python3
"""Writes tests/fuzz/corpus/fuzz_instrument_file/ and
tests/fuzz/corpus/fuzz_xl9_numor/: the instrument files and the XL9 numor
of the numor tests, each behind the selector byte of its driver (see the
heads of fuzz_instrument_file.cpp and fuzz_xl9_numor.cpp)."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
RAW = HERE.parent / "library" / "raw_data"
OUT = HERE / "corpus"

INSTRUMENTS = [("data/full.instr", [0, 1, 3]), ("data/lower.instr", [0, 3]),
               ("data/alphas_before_dim.instr", [1]), ("data/angles_before_count.instr", [1]),
               ("golden/four_circle.instr", [1, 3]), ("golden/laue.instr", [0]),
               ("golden/one_disp.instr", [1])]
XL9 = [("data/xl9.numor", [0, 1, 6, 7, 9, 14])]


def write(folder, files):
    out = OUT / folder
    out.mkdir(parents=True, exist_ok=True)
    for old in out.iterdir():
        old.unlink()
    for name, selectors in files:
        body = (RAW / name).read_bytes()
        for sel in selectors:
            (out / f"{pathlib.Path(name).stem}_{sel}").write_bytes(bytes([sel]) + body)


def main():
    write("fuzz_instrument_file", INSTRUMENTS)
    write("fuzz_xl9_numor", XL9)
    # The XL9 numor cut inside its third frame, and with its frames only.
    lines = (RAW / "data/xl9.numor").read_text().splitlines(keepends=True)
    (OUT / "fuzz_xl9_numor" / "xl9_cut_3").write_bytes(bytes([3]) + "".join(lines[:115]).encode())
    (OUT / "fuzz_xl9_numor" / "xl9_frames_only_0").write_bytes(bytes([0]) + "".join(lines[40:]).encode())


if __name__ == "__main__":
    main()
