#!/usr/bin/python3
"""Writes tests/fuzz/corpus/fuzz_curvane_columns/, fuzz_curvane_instruments/,
fuzz_curvane_scans/ and fuzz_curvane_vendors/: the fixtures of Curvane's readers
(tests/curvane/fixtures/make_patterns.py), each behind the byte that
chooses its reading in the driver (see the head of each driver)."""
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
MAKER = HERE.parent / "curvane" / "fixtures" / "make_patterns.py"

COLUMNS = {".dat": 0, ".xy": 0, ".xys": 0, ".INT": 1, ".int": 1, ".chi": 2, ".spc": 3}
INSTRUMENTS = [2, 3, 4, 5, 6, 7, 8, 10, 14, 11]
# The readings of fuzz_curvane_vendors by format and extension.
VENDORS = [(13, ".xrdml"), (58, ".xrdml"), (9, ".uxd"), (56, ".uxd"), (9, ".dql"), (13, ".udf"), (13, ".jcp"),
           (13, ".csv"), (13, "")]


def main():
    with tempfile.TemporaryDirectory() as tmp:
        out = subprocess.run([sys.executable, "-B", str(MAKER), tmp], check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            if not line.startswith("case "):
                continue
            _, name, fmt, _ = line.split()
            fmt = int(fmt)
            data = (pathlib.Path(tmp) / name).read_bytes()
            if fmt in (1, 16):
                driver, byte = "fuzz_curvane_columns", COLUMNS[pathlib.Path(name).suffix]
            elif fmt == 57:
                driver, byte = "fuzz_curvane_scans", None
            elif (fmt, pathlib.Path(name).suffix) in VENDORS:
                driver, byte = "fuzz_curvane_vendors", VENDORS.index((fmt, pathlib.Path(name).suffix))
            elif fmt in INSTRUMENTS:
                driver, byte = "fuzz_curvane_instruments", INSTRUMENTS.index(fmt)
            else:
                continue
            folder = HERE / "corpus" / driver
            folder.mkdir(parents=True, exist_ok=True)
            (folder / name.replace(".", "_")).write_bytes(data if byte is None else bytes([byte]) + data)
    refl = HERE / "corpus" / "fuzz_curvane_columns"
    (refl / "reflections").write_bytes(bytes([4]) + b"! list\n12.5 1 0 0\n  14.25     1 1 0\n15.0\n")
    (refl / "buffer").write_bytes(bytes([5]) + b"TITLE two\na.dat\n\"b c.dat\"\n")


if __name__ == "__main__":
    main()
