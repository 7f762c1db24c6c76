// ctest-labels: golden oracle
// The size and strain direction files and their diagram maps: header and
// sampled direction records against golden/make_size_strain_goldens.f90,
// the isotropic model's single value and spherical diagram read back with
// numpy, the fixed part of the map file's layout, the names and titles,
// and the failures.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

// Goldens are found through source_path, in the source tree, whereas the tests read the files they
// write by bare name, such as dir_size_1.siz.
std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

// Phase k of a one-pattern 2theta run, tetragonal cell a x a x c.
void load_phase(int k, float a, float c) {
  // Both resets come before any assignment, because the state is global and load_phase runs again
  // for each case of a loop. Values set earlier would be lost, and values of the previous case
  // must not reach the next one.
  init_global_state();
  reset_phase_state();
  // The file code is the stem of the output names: phase 1 gives dir_size_1.siz and
  // dir_strain_1.str.
  run_identity.file_code = rt::ftext(512, "dir");
  run_dimensions.npatt = 1;
  run_dimensions.maxreflx = 100;
  run_control.nph = k;
  pattern_control.uni(1) = 0;
  pattern_control.lambda1(1) = 1.5406f;
  // Cleared before the cell terms are set, so that size or strain coefficients of an earlier case
  // read as absent. The strain cases fill two or four slots and rely on the others being empty.
  phase_pattern_parameters.clear();
  phase_state.sg_symbol(k) = "P 4/m m m";
  klvr_crystallographic_symmetry::set_spacegroup("P 4/m m m", phase_space_groups(k));
  phase_pattern_state.cell_parameters(k)(1) = {a, a, c, 90.0f, 90.0f, 90.0f};
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(a, a, c), rt::Vec3<float>(90.0f, 90.0f, 90.0f),
                                         phase_cells(k));
  // Slots 6 to 8 hold the squared reciprocal edges, which for right angles are simply 1/a², 1/a²
  // and 1/c². With a = 5 and c = 7 they are 0.04, 0.04 and about 0.0204. They must agree with the
  // cell set above.
  phase_pattern_parameters.value(k, 6, 1) = 1.0f / (a * a);
  phase_pattern_parameters.value(k, 7, 1) = 1.0f / (a * a);
  phase_pattern_parameters.value(k, 8, 1) = 1.0f / (c * c);
  phase_pattern_state.size_model(k) = 0;
  phase_control.str(k) = 1;
  // The exact float comparison works because callers pass the same literal for both edges: 5 and 5
  // select model 14, 5 and 7 select model 5. The space group symbol stays tetragonal in both
  // cases.
  phase_pattern_state.strain_model(k) = a == c ? 14 : 5;
  // Ten entries, indexed from 1, cover the parameter number 2 that the refined-parameter test
  // uses.
  svalx = rt::Array1<float>(10, 0.0f);
  nampar = rt::Array1<rt::FixedText<20>>(10);
}

// The header (up to the dashes) and the records of theta 0, 30, 45, 90 by
// phi 0, 45, 90, 270, 360.
std::vector<std::string> sampled(const std::string& file) {
  // The header length is found from the dashes and not assumed, so the sampled records stay right
  // if a header has more parameter rows.
  const auto lines = klvr_test::read_lines(file);
  const auto dashes =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(" ---", 0) == 0; });
  std::vector<std::string> out(lines.begin(), dashes + 1);
  const std::size_t first = out.size();
  for (int t : {0, 30, 45, 90})
    for (int f : {0, 45, 90, 270, 360}) {
      // Theta runs over 0 to 90 and phi over 0 to 360, both ends included, so each theta owns 361
      // records. Theta 30, phi 45 is record 30 x 361 + 45 = 10875 after the header, and theta 90,
      // phi 360 is the last, 32850.
      const std::size_t i = first + static_cast<std::size_t>(t) * 361 + static_cast<std::size_t>(f);
      // A short file gives a placeholder, so the comparison with the golden fails on that record
      // instead of reading past the end.
      out.push_back(i < lines.size() ? lines[i] : "(missing)");
    }
  // The samples alone would not notice surplus or lost records between them, so the total is
  // checked too.
  EXPECT_EQ(lines.size(), first + 91 * 361) << file;
  return out;
}

class SizeStrain : public ::testing::Test {
 protected:
  // Turns a program stop into an rt::ProgramStopped exception, which the failure test expects and
  // which keeps a stop from ending the whole test program.
  void SetUp() override { rt::throw_on_stop(); }
};

TEST_F(SizeStrain, DirectionFilesEqualTheirGoldens) {
  struct Case {
    const char* golden;
    float c, gausiz, y;
    std::vector<float> strain;
  } cases[] = {
      {"size_isotropic.siz", 5.0f, 0.0004f, 0.002f, {}},
      {"size_resolution_limited.siz", 5.0f, 0.0f, 0.0f, {}},
      {"strain_m3m.str", 5.0f, 0.0f, 0.0f, {0.05f, 0.02f}},
      {"strain_4mmm.str", 7.0f, 0.0f, 0.0f, {0.05f, 0.03f, 0.02f, 0.01f}},
  };
  // Each case overwrites the same output name, so its file must be read before the next iteration.
  for (const Case& c : cases) {
    load_phase(1, 5.0f, c.c);
    phase_pattern_parameters.value(1, 34, 1) = c.gausiz;
    phase_pattern_parameters.value(1, 16, 1) = c.y;
    // Strain coefficients fill consecutive slots from 18: four of them take 18 to 21.
    for (std::size_t n = 0; n < c.strain.size(); ++n)
      phase_pattern_parameters.value(1, 18 + static_cast<int>(n), 1) = c.strain[n];
    // An empty coefficient list marks a size case; this picks both the writer and the file to
    // compare.
    const bool size = c.strain.empty();
    if (size) write_size_file(1, 1);
    else
      write_strain_file(1, 1);
    EXPECT_EQ(sampled(size ? "dir_size_1.siz" : "dir_strain_1.str"), golden(c.golden)) << c.golden;
  }
}

// An isotropic size gives one size in every direction and a sphere of
// radius 1/1.05 in the diagram, whose values are only 0 and 5.
TEST_F(SizeStrain, IsotropicSizeIsOneValueAndASphere) {
  load_phase(1, 5.0f, 5.0f);
  phase_pattern_parameters.value(1, 34, 1) = 0.0004f;
  phase_pattern_parameters.value(1, 16, 1) = 0.002f;
  write_size_file(1, 1);
  const auto lines = klvr_test::read_lines("dir_size_1.siz");
  // Guards the unsigned subtraction below, which would wrap round for a file shorter than 32851
  // records.
  ASSERT_GT(lines.size(), 91u * 361u);
  std::vector<std::string> sizes;
  // Counting back from the end avoids knowing the header length. The first 16 characters of a
  // record are dropped, and the next 20 are compared as text, so the sizes must agree to the last
  // printed digit.
  for (std::size_t i = lines.size() - 91 * 361; i < lines.size(); ++i) sizes.push_back(lines[i].substr(16, 20));
  EXPECT_EQ(std::count(sizes.begin(), sizes.end(), sizes.front()), static_cast<long>(sizes.size())) << sizes.front();
  // The radius reaches the reader as the text 0.952381, since std::to_string keeps six decimals.
  const auto r = klvr_test::run_python("tests/refinement/end_of_run/oracles/diagram_reader.py",
                                       {"dir_size_1.bin", std::to_string(1.0 / 1.05)});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(klvr_test::split_lines(r.out),
            (std::vector<std::string>{"title 'Average-Size Diagram'", "version 04.06", "grid 61 61 61",
                                      "values 0.0 5.0", "mismatches 0"}));
}

// The parts of the map file this writer lays out itself: title, version
// and, after the library's cell, group and atom records, the names,
// variables and grid description, little-endian.
TEST_F(SizeStrain, MapFileLayout) {
  load_phase(1, 5.0f, 5.0f);
  phase_pattern_parameters.value(1, 34, 1) = 0.0004f;
  write_size_file(1, 1);
  phase_pattern_parameters.value(1, 18, 1) = 0.05f;
  write_strain_file(1, 1);
  const std::string bin = klvr_test::read_file("dir_strain_1.bin");
  ASSERT_GT(bin.size(), 85u + 61u * 61u * 61u * 4u);
  EXPECT_EQ(bin.substr(0, 80), rt::ftext(80, " Micro-Strain Diagram"));
  EXPECT_EQ(bin.substr(80, 5), "04.06");
  // Groups 6 to 9 stand before the map: 600 blanks, 10 integers, 3 + 2
  // reals, an integer, 3 reals, an integer, 3 integers and 13 reals.
  const std::size_t tail = 600 + 4 * (9 + 1 + 3 + 2 + 1 + 3 + 1 + 3 + 2 + 6 + 3 + 2);
  // The position is taken from the end, because the length of the library's records in the middle
  // is not fixed here, while the map is always 61³ x 4 = 907924 bytes.
  const std::size_t at = bin.size() - 61u * 61u * 61u * 4u - tail;
  EXPECT_EQ(bin.substr(at, 600), std::string(600, ' '));
  std::vector<unsigned char> expected;
  // Writes the low byte first whatever the byte order of the host: 61 becomes 3D 00 00 00.
  const auto i4 = [&](std::uint32_t v) {
    for (int b = 0; b < 4; ++b) expected.push_back(static_cast<unsigned char>(v >> (8 * b)));
  };
  const auto r4 = [&](float f) {
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    i4(v);
  };
  for (int n = 0; n < 10; ++n) i4(0);
  for (float f : {2.0f, 2.0f, 0.0f, 0.0f, 0.0f}) r4(f);
  i4(1);
  for (float f : {0.0f, 1.0f, 2.0f}) r4(f);
  i4(0);
  for (int n = 0; n < 3; ++n) i4(61);
  // The steps are 1/60 because 61 points from 0 to 1 enclose 60 intervals.
  for (float f : {0.0f, 5.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f, 5.0f, 0.0f})
    r4(f);
  EXPECT_EQ(bin.substr(at + 600, expected.size()), std::string(expected.begin(), expected.end()));
}

// Coefficients 2 and 3 on parameter 2 (su 0.0125) with multipliers 1 and
// 0.5: each shows its own deviation and the parameter's name.
TEST_F(SizeStrain, RefinedParametersShowTheirDeviationAndName) {
  load_phase(1, 5.0f, 5.0f);
  run_control.nref_par = 2;
  rjac = rt::Array2<float>(2, 2, 0.0f);
  // The diagonal holds the variance, 0.0125² = 0.00015625, matching the deviation put in svalx
  // below.
  rjac(2, 2) = 0.0125f * 0.0125f;
  // Slots 52 and 53 share parameter 2, so its deviation is scaled by each multiplier: 0.0125 x 1 =
  // 0.0125 and 0.0125 x 0.5 = 0.00625. The first coefficient is left unrefined and shows zero
  // deviation and no name.
  for (int s : {52, 53}) {
    phase_pattern_parameters.value(1, s, 1) = s == 52 ? 0.25f : 0.125f;
    phase_pattern_parameters.number(1, s, 1) = 2;
    phase_pattern_parameters.code(1, s, 1) = s == 52 ? 1.0f : 0.5f;
  }
  svalx(2) = 0.0125f;
  nampar(2) = "Size2_ph1";
  write_size_file(1, 1);
  const auto lines = klvr_test::read_lines("dir_size_1.siz");
  ASSERT_GT(lines.size(), 11u);
  EXPECT_EQ(lines[9], "             P( 1)  :     0.000000   +/-    0.000000                        ");
  EXPECT_EQ(lines[10], "             P( 2)  :     0.250000   +/-    0.012500    Size2_ph1           ");
  EXPECT_EQ(lines[11], "             P( 3)  :     0.125000   +/-    0.006250    Size2_ph1           ");
  // rjac is global and load_phase does not assign it directly, so it is emptied here for the tests
  // that follow.
  rjac = rt::Array2<float>();
}

TEST_F(SizeStrain, NamesCarryTheTwoDigitPhaseNumber) {
  load_phase(12, 5.0f, 5.0f);
  phase_pattern_parameters.value(12, 34, 12) = 0.0f;
  write_size_file(12, 1);
  write_strain_file(12, 1);
  for (const char* f : {"dir_size_12.siz", "dir_size_12.bin", "dir_strain_12.str", "dir_strain_12.bin"})
    EXPECT_FALSE(klvr_test::read_file(f).empty()) << f;
}

TEST_F(SizeStrain, FolderThatCannotBeWrittenStopsNamingTheFile) {
  load_phase(1, 5.0f, 5.0f);
  run_identity.file_code = rt::ftext(512, "no_such_folder/dir");
  std::vector<std::string> messages;
  Sink_Bodies b;
  b.stop_warning = [&](std::string_view t, int) { messages.push_back(std::string(t)); };
  install_sink_bodies(b);
  EXPECT_THROW(write_size_file(1, 1), rt::ProgramStopped);
  EXPECT_THROW(write_strain_file(1, 1), rt::ProgramStopped);
  // The sink holds a reference to the local messages, so it is removed before the ASSERT, which
  // may leave the function early.
  reset_sink_bodies();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("no_such_folder/dir_size_1.siz"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("no_such_folder/dir_strain_1.str"), std::string::npos) << messages[1];
}

}  // namespace
