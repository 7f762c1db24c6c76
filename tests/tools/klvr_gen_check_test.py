"""The --check mode of the generators and the shared pieces of
tools/common/klvr_gen.py. Run by CTest from a scratch directory; every file
it makes lies in a temporary directory below the working directory."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "common"))
sys.dont_write_bytecode = True

import klvr_gen as G  # noqa: E402

EQUIV = os.path.join(ROOT, "tools", "tables", "gen_equiv_table.py")
FACTS = os.path.join(ROOT, "tools", "tables", "equiv_settings.txt")
COMMITTED = os.path.join(ROOT, "library", "tables", "generated", "system_equiv_rows.h")


def run(*args):
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run([sys.executable, EQUIV] + list(args), capture_output=True, text=True, env=env)


class CheckMode(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(dir=os.getcwd(), prefix="klvr_gen_")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def out(self):
        return os.path.join(self.dir, "system_equiv_rows.h")

    def test_up_to_date_copy_passes(self):
        shutil.copy(COMMITTED, self.out())
        r = run("--check", FACTS, self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(os.listdir(self.dir), ["system_equiv_rows.h"])

    def test_changed_or_missing_file_fails_naming_it(self):
        with open(COMMITTED, encoding="utf-8") as f:
            text = f.read()
        for content in (text.replace("C1_1 ", "C1_2 ", 1), text + "\n", None):
            if content is None:
                if os.path.exists(self.out()):
                    os.unlink(self.out())
            else:
                with open(self.out(), "w", encoding="utf-8") as f:
                    f.write(content)
            r = run("--check", FACTS, self.dir)
            self.assertEqual(r.returncode, 1)
            self.assertIn("system_equiv_rows.h differs from what the generator makes", r.stderr)
            if content is not None:  # the check leaves the file alone
                with open(self.out(), encoding="utf-8") as f:
                    self.assertEqual(f.read(), content)

    def test_writing_gives_the_committed_file_and_no_temporaries(self):
        r = run(FACTS, self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(os.listdir(self.dir), ["system_equiv_rows.h"])
        with open(self.out(), encoding="utf-8") as a, open(COMMITTED, encoding="utf-8") as b:
            self.assertEqual(a.read(), b.read())

    def test_bad_input_is_a_message_not_a_traceback(self):
        bad = os.path.join(self.dir, "facts.txt")
        with open(FACTS, encoding="utf-8") as f:
            lines = f.readlines()
        i = next(k for k, l in enumerate(lines) if l.startswith('| "'))
        lines[i] = lines[i].replace('"', "", 1)
        with open(bad, "w", encoding="utf-8") as f:
            f.writelines(lines)
        r = run("--check", bad, self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("gen_equiv_table.py: ", r.stderr)
        self.assertIn("bad settings line", r.stderr)
        self.assertNotIn("Traceback", r.stderr)


class SharedPieces(unittest.TestCase):
    def test_texts_must_fit_their_field(self):
        self.assertEqual(G.text("P 21/c", 12), '"P 21/c"')
        self.assertEqual(G.text('a"b'), '"a\\"b"')
        with self.assertRaises(G.GenError):
            G.text("P 42/n b c :1", 12)
        with self.assertRaises(G.GenError):
            G.text("a\\b")

    def test_float_literals_read_back_as_the_value(self):
        import numpy
        cases = [(0.0, "0.0f"), (-0.0, "0.0f"), (2.0, "2.0f"), (1.00797, "1.00797f"), (-20.307, "-20.307f"),
                 (1e-30, "1e-30f")]
        for x, lit in cases:
            self.assertEqual(G.float_lit(x), lit)
        for x in (0.2386191860831969, 1.0 / 3.0, 1e-8):
            lit = G.float_lit(numpy.float32(x))
            self.assertEqual(numpy.float32(lit[:-1]), numpy.float32(x), lit)
        with self.assertRaises(G.GenError):
            G.float_lit(float("nan"))

    def test_number_ranges(self):
        self.assertEqual(G.number_ranges("1, 3-5,9"), [1, 3, 4, 5, 9])
        for bad in ("5-3", "a", "1,,2", ""):
            with self.assertRaises(G.GenError, msg=bad):
                G.number_ranges(bad)

    def test_triplets(self):
        cases = [("x,y,z", "x,y,z"), ("-y+1/2, x, z+5/4", "-y+1/2,x,z+1/4"), ("1/2-x,-1/4,2z", "-x+1/2,3/4,2z"),
                 ("x-y,x,0", "x-y,x,0")]
        for t, want in cases:
            self.assertEqual(G.canonical_triplet(*G.parse_triplet(t)), want)
        for bad in ("x,y", "x,y,z,1", "x,y,q", "x,,z", "x,y,z+"):
            with self.assertRaises(ValueError, msg=bad):
                G.parse_triplet(bad)
        # Cell choice 1 to 2 of the monoclinic groups.
        self.assertEqual(G.transform_triplet("1/4,1/4,1/2", "-z,y,x-z"), "1/2,1/4,3/4")
        # A special position written with other free coordinates.
        self.assertEqual(G.canonical_triplet(*G.pivot_form(*G.parse_triplet("-x,-x,1/2"))), "x,x,1/2")

    def test_markdown_tables_drop_header_and_rule(self):
        path = os.path.join(tempfile.mkdtemp(dir=os.getcwd(), prefix="klvr_gen_"), "t.md")
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write("intro\n| a | b |\n|---|---|\n| 1 | 2 |\n## Two\n| c |\n|---|\n| 3 |\n| 4 |\n")
            self.assertEqual(G.markdown_tables(path), {"": [["1", "2"]], "Two": [["3"], ["4"]]})
            self.assertEqual(G.markdown_rows(path), [["1", "2"], ["3"], ["4"]])
        finally:
            shutil.rmtree(os.path.dirname(path))


if __name__ == "__main__":
    unittest.main()
