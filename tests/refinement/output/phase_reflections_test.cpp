// The phase reflection file (merging, RF2, exclusion marks, satellites)
// against goldens written by golden/make_reflection_file_goldens.f90 with
// the layouts' formats, and the magnetic structure-factor file: a golden
// of a tetragonal cell and the interaction vectors of a monoclinic cell
// against numpy in Cartesian axes.
// ctest-labels: golden oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/output/cif_reports.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

// Goldens come from the source tree, while the files under test are read from the working
// directory the test runs in.
std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/output/golden/" + name));
}

// Fields are in the order of the brace lists in load_reflections, which fill them by position.
// Reordering them would silently mix up values of the same type. ivk goes to ihkl, pos and d to
// slots 2 and 4 of refs_at, fc to ff and fo to bsfa.
struct Row {
  int phase, h, k, l, mult, ivk;
  float pos, d, fc, fo;
};

// The reflections of the golden program (phase 1 but one; one below the
// threshold, two pairs at one position, one in the excluded region, one at
// Thmax once the zero is added).
void load_reflections(int nvk, float thmax, int npatt = 1) {
  // The state filled here is global and outlives a test, so each call sets it up afresh. Callers
  // must make their own changes after this call, because it also resets the file code and
  // save_mag_strf.
  eor_test::allocate(npatt);
  run_identity.file_code = rt::ftext(512, "plain");
  suffix_mode = false;
  reflection_input_fallback = 0;
  pattern_control = Pattern_Control{};
  pattern_parameters.clear();
  for (int n = 1; n <= npatt; ++n) {
    pattern_control.thmin(n) = 10.0f;
    pattern_control.thmax(n) = thmax;
    pattern_control.nex(n) = 1;
    control_file_head.exc_low(1, n) = 20.0f;
    control_file_head.exc_high(1, n) = 22.0f;
    // This zero moves the reflection at 39.99 to 40.00, exactly thmax when that is 40. The one at
    // 20.99 becomes 21.00 and stays inside the excluded region from 20 to 22.
    pattern_parameters.value(1, n) = 0.01f;
    pattern_input.numor(n) = 1234;
    pattern_input.tsamp(n) = 295.5f;
  }
  phase_control = Phase_Control{};
  phase_control.nvk(1) = nvk;
  phase_texts.name(1) = "Sodium chloride";
  phase_state.save_mag_strf(1) = false;
  propagation_vectors.clear();
  // The vector (0.5, 0.25 on components 1 and 3) is stored even when nvk is 0, and rows with ivk 1
  // are loaded then too.
  propagation_vectors.value(1, 1, 1) = 0.5f;
  propagation_vectors.value(3, 1, 1) = 0.25f;
  // The pairs lie 0.0004 and 0.0005 apart, and the second pair mixes ivk 1 with ivk 0. The 0.0005
  // is the calculated value below the threshold. The last two rows are out of order in position,
  // 39.99 before 25.0.
  const std::array<Row, 9> rows{{{1, 1, 0, 0, 2, 0, 12.0f, 7.3f, 50.0f, 48.0f},
                                 {1, 0, 1, 0, 2, 0, 12.0004f, 7.3f, 50.02f, 49.0f},
                                 {1, 1, 1, 0, 4, 1, 15.0f, 5.2f, 30.0f, 31.0f},
                                 {1, 0, 1, 1, 4, 0, 15.0005f, 5.2f, 33.0f, 32.0f},
                                 {2, 1, 1, 1, 8, 0, 16.0f, 4.9f, 44.0f, 40.0f},
                                 {1, 2, 0, 0, 2, 0, 18.0f, 3.6f, 0.0005f, 0.0f},
                                 {1, 1, 1, 1, 8, 1, 20.99f, 4.2f, 20.0f, 25.0f},
                                 {1, 2, 1, 0, 8, 0, 39.99f, 2.3f, 10.0f, 9.0f},
                                 {1, 2, 1, 1, 16, 1, 25.0f, 2.1f, 12.0f, 11.5f}}};
  for (int n = 1; n <= npatt; ++n)
    for (int j = 1; j <= 9; ++j) {
      const Row& r = rows[static_cast<std::size_t>(j - 1)];
      irefs(j, n) = eor_test::pack(r.phase, 1, r.h, r.k, r.l);
      mlt(j, n) = r.mult;
      ihkl(j, n) = r.ivk;
      refs_at(j, 2, n) = r.pos;
      refs_at(j, 4, n) = r.d;
      ff(j, n) = r.fc;
      bsfa(j, n) = r.fo;
    }
}

TEST(OutputPhaseReflections, MergedFilesEqualTheGoldens) {
  struct Case {
    const char* golden;
    int nvk;
    float thmax;
  };
  // With thmax 10 the range shrinks to its lower limit, 10, and all nine positions lie above it.
  // The plain and satellite cases differ only in nvk.
  for (const Case& c :
       {Case{"plain.hkl", 0, 40.0f}, Case{"all_excluded.hkl", 0, 10.0f}, Case{"satellites.hkl", 1, 40.0f}}) {
    SCOPED_TRACE(c.golden);
    load_reflections(c.nvk, c.thmax);
    write_magnetic_structure_factors(1, 9, 1);
    EXPECT_FALSE(rt::unit_connected(16));
    // All three cases write this same name, the file code followed by the pattern number, so each
    // must replace what the previous one left.
    EXPECT_EQ(klvr_test::read_lines("plain1.hkl"), golden(c.golden));
    EXPECT_FALSE(std::filesystem::exists("plain_ph1.mstf"));  // not asked for
  }
}

TEST(OutputPhaseReflections, ReflectionFileThatCannotBeOpenedStopsTheRun) {
  load_reflections(0, 40.0f);
  // Set after load_reflections, which would put "plain" back.
  run_identity.file_code = rt::ftext(512, "blocked");
  // A directory holding the output's name makes the open fail.
  std::filesystem::create_directories("blocked1.hkl");
  std::string shown;
  Sink_Bodies b;
  b.stop_warning = [&](std::string_view text, std::int32_t) { shown = std::string(text); };
  install_sink_bodies(b);
  // A stop now throws rt::ProgramStopped, which the test can catch.
  rt::throw_on_stop();
  EXPECT_THROW(write_magnetic_structure_factors(1, 9, 1), rt::ProgramStopped);
  // The installed body refers to the local variable shown, so it must be removed before the test
  // returns. EXPECT_THROW carries on after a failure, so this line is still reached.
  reset_sink_bodies();
  EXPECT_NE(shown.find(" => Error opening file: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("blocked1.hkl"), std::string::npos) << shown;
}

// Three reflections of phase 1 with magnetic structure factors (M along the
// unit cell axes), d from the cell.
void load_magnetic(const std::array<float, 6>& cell, const std::string& code) {
  load_reflections(0, 40.0f, 2);
  run_identity.file_code = rt::ftext(512, code);
  phase_state.save_mag_strf(1) = true;
  klvr_crystal_metrics::set_crystal_cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, phase_cells(1));
  magnetic_vectors = rt::Array2<std::complex<double>>(3, 3, {});
  const std::array<std::array<int, 3>, 3> hkl{{{1, 0, 0}, {0, 0, 1}, {1, 1, 1}}};
  const std::array<std::array<std::complex<float>, 3>, 3> m{{{{{1.5f, 0.5f}, {0.0f, 0.0f}, {2.0f, -1.0f}}},
                                                             {{{0.0f, 0.0f}, {1.0f, 0.25f}, {3.0f, 0.0f}}},
                                                             {{{2.5f, 0.0f}, {-1.0f, 0.5f}, {0.5f, 0.5f}}}}};
  // Only the first three reflections of pattern 1 are replaced. The other six remain from
  // load_reflections, so callers pass 3 as the count.
  for (int j = 1; j <= 3; ++j) {
    const auto& h = hkl[static_cast<std::size_t>(j - 1)];
    irefs(j, 1) = eor_test::pack(1, 1, h[0], h[1], h[2]);
    // q is h G* h, the squared length of the reciprocal vector, and d = 1 / sqrt(q). For 1 1 1 in
    // the 4, 4, 6 cell, q = 1/16 + 1/16 + 1/36 = 0.1528 and d = 2.558.
    float q = 0.0f;
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c)
        q += phase_cells(1).GR(r, c) * float(h[static_cast<std::size_t>(r - 1)]) *
             float(h[static_cast<std::size_t>(c - 1)]);
    refs_at(j, 4, 1) = 1.0f / std::sqrt(q);
    ff(j, 1) = 0.0f;  // below the threshold of the reflection file
    for (int c = 1; c <= 3; ++c)
      magnetic_vectors(c, j) = m[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(c - 1)];
  }
}

TEST(OutputPhaseReflections, MagneticStructureFactorFileOfTheFirstPattern) {
  load_magnetic({4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f}, "te tra");
  // The golden's metric is exactly diagonal.
  auto& gr = phase_cells(1).GR;
  // The d values were already stored by load_magnetic and are not recomputed from this metric.
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) gr(r, c) = r != c ? 0.0f : r == 3 ? 1.0f / 36.0f : 1.0f / 16.0f;
  write_magnetic_structure_factors(1, 3, 1);
  // Blanks of the code are removed from the name; every reflection of the
  // phase is listed, those below the threshold too.
  EXPECT_EQ(klvr_test::read_lines("tetra_ph1.mstf"), golden("tetragonal.mstf"));
  // Removed so that the check after the second call can only find a file which that call wrote.
  std::filesystem::remove("tetra_ph1.mstf");
  write_magnetic_structure_factors(2, 3, 1);
  EXPECT_FALSE(std::filesystem::exists("tetra_ph1.mstf"));  // pattern 2: the reflection file only
}

TEST(OutputPhaseReflections, InteractionVectorsOfAMonoclinicCellAgainstNumpy) {
  // With beta at 105 degrees a and c are not perpendicular, so a projection done as if the axes
  // were orthogonal would show. For 1 0 0, d = 5 sin 105 = 4.830, not 5.
  load_magnetic({5.0f, 6.0f, 7.0f, 90.0f, 105.0f, 90.0f}, "mono");
  write_magnetic_structure_factors(1, 3, 1);
  // The script skips five heading lines, then takes h k l, the real and imaginary parts of M,
  // those of the interaction vector, and d from columns 4 to 19. U has the unit vectors along the
  // cell axes as columns: it takes M to Cartesian axes, the part along q is subtracted, and
  // solving with U brings the result back.
  const std::string script =
      "import sys, gemmi, numpy as np\n"
      "cell = gemmi.UnitCell(5, 6, 7, 90, 105, 90)\n"
      "O = np.array(cell.orth.mat.tolist()); U = O / np.linalg.norm(O, axis=0)\n"
      "rows = [l.split() for l in open(sys.argv[1]).read().splitlines()[5:]]\n"
      "for r in rows:\n"
      "    H = np.array([float(v) for v in r[4:7]])\n"
      "    M = np.array([float(v) for v in r[7:10]]) + 1j * np.array([float(v) for v in r[10:13]])\n"
      "    q = np.array(cell.frac.mat.tolist()).T @ H; e = q / np.linalg.norm(q)\n"
      "    Mc = U @ M; P = Mc - e * (e @ Mc); p = np.linalg.solve(U, P)\n"
      "    got = np.array([float(v) for v in r[13:16]]) + 1j * np.array([float(v) for v in r[16:19]])\n"
      "    print(np.max(np.abs(got - p)), abs(float(r[19]) - 1 / np.linalg.norm(q)))\n";
  const klvr_test::ProcessResult r = klvr_test::run_python_code(script, {"mono_ph1.mstf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = klvr_test::split_lines(r.out);
  // Without this count, an empty table would pass the loop below unchecked.
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& l : lines) {
    std::istringstream in(l);
    // A number missing from the line leaves its 1.0 in place, far above the 1e-5 limit.
    double vector_error = 1.0, d_error = 1.0;
    in >> vector_error >> d_error;
    EXPECT_LT(vector_error, 1e-5) << l;
    EXPECT_LT(d_error, 1e-5) << l;
  }
}

}  // namespace
