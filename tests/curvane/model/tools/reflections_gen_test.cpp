// The reflection generation and the unit-cell volume: lists of cubic,
// hexagonal, monoclinic and triclinic cells against cctbx (d-spacings and
// multiplicities between the limits, in increasing 2theta), the crystal
// constraints on the cell, the 2theta limits and conversions, both files
// as goldens, the dialog's refusals; the volume against gemmi, its box
// text and the angles that admit no cell; the 230 names of the list.
// ctest-labels: golden oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/tools/cell_volume.h"
#include "curvane/model/tools/reflections_gen.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "tests/curvane/model/shell_fixture.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using namespace curvane;
using namespace curvane::hkl_gen_module;

// Reads each line as numbers up to the first token that is not one, so "1 2 abc" gives {1, 2} and
// a line opening with text gives nothing and is dropped. Title lines that open with a number still
// come through, which is why callers also check the row length.
std::vector<std::vector<double>> rows_in(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::vector<double> r;
    double v = 0;
    while (l >> v) r.push_back(v);
    if (!r.empty()) rows.push_back(r);
  }
  return rows;
}

// The generator keeps its cell, wavelength, limits and group in globals that outlive a test, so
// each test starts from values reset here. typed() fills those globals through the dialog's own
// reader, and generate_hkl_files() then works from them.
class CurvaneReflectionsGen : public CurvaneModelTest {
 protected:
  void SetUp() override {
    CurvaneModelTest::SetUp();
    // With the flag, group, wavelength and program cell cleared first, the init call yields the
    // defaults that DialogDefaultsAndRefusals expects: edges of 10, angles of 90, wavelength
    // 1.54060 and group 1. Clearing them after the call would leave zeros in place of those
    // defaults.
    hkl_initialised = false;
    hkl_spg_number = 0;
    hkl_wavelength = 0.0f;
    unit_cell.param = {};
    init_hkl_generation_parameters();
  }
  // The dialog opened, the cell, wavelength, limits and group typed, OK.
  static bool typed(const std::array<float, 6>& cell, float lambda, std::string low, std::string high, int group,
                    const std::string& title = "") {
    // Starting from the fields the dialog would show keeps anything not set below at its current
    // value. Numbers go in as text with six decimals, such as "1.540560", because the reader under
    // test parses strings.
    Hkl_Dialog_Fields f = hkl_dialog_fields();
    f.title = title;
    for (int i = 0; i < 6; ++i) f.cell[i] = std::to_string(cell[i]);
    f.wavelength = std::to_string(lambda);
    f.two_theta_min = std::move(low);
    f.two_theta_max = std::move(high);
    f.selected = group;
    return take_hkl_generation_fields(f);
  }
};

// Compares the written list with cctbx twice: first d by position, then multiplicity by a search
// among rows of the same d. The second pass is needed because reflections that share a d have no
// fixed order between the two programs.
TEST_F(CurvaneReflectionsGen, ListsAgreeWithCctbx) {
  struct Case {
    const char* what;
    std::array<float, 6> cell;
    int group;
    const char* cctbx_symbol;
    float low, high;
  };
  const std::vector<Case> cases{
      {"cubic NaCl", {5.6402f, 5.6402f, 5.6402f, 90, 90, 90}, 225, "F m -3 m", 20, 120},
      {"hexagonal", {3.21f, 3.21f, 5.21f, 90, 90, 120}, 194, "P 63/m m c", 10, 100},
      {"monoclinic", {7.1f, 5.3f, 9.2f, 90, 104.5f, 90}, 14, "P 1 21/c 1", 10, 60},
      {"triclinic", {5.1f, 6.2f, 7.3f, 81.0f, 97.0f, 105.0f}, 2, "P -1", 15, 50},
  };
  const float lambda = 1.54056f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(typed(c.cell, lambda, std::to_string(c.low), std::to_string(c.high), c.group));
    const auto files = generate_hkl_files(fs::current_path().string());
    ASSERT_TRUE(files);
    std::ostringstream args;
    for (float v : c.cell) args << v << ' ';
    // The 2theta limits become d limits through Bragg's law, the high angle giving the small d.
    // For the cubic case 120 degrees gives 1.54056 / (2 sin 60) = 0.889 and 20 degrees gives about
    // 4.436. Friedel mates are merged, and sorting by falling d matches our rising 2theta.
    const auto r = klvr_test::run_python_code(
        "import sys, math\n"
        "from cctbx import crystal, miller\n"
        "v = [float(x) for x in sys.argv[1:7]]\n"
        "lam, lo, hi = (float(x) for x in sys.argv[7:10])\n"
        "cs = crystal.symmetry(unit_cell=v, space_group_symbol=sys.argv[10])\n"
        "dmin = lam / (2 * math.sin(math.radians(hi / 2)))\n"
        "dmax = lam / (2 * math.sin(math.radians(lo / 2)))\n"
        "ms = miller.build_set(cs, anomalous_flag=False, d_min=dmin, d_max=dmax)\n"
        "for d, m in sorted(zip(ms.d_spacings().data(), ms.multiplicities().data()), key=lambda t: -t[0]):\n"
        "    print(d, m)\n",
        {std::to_string(c.cell[0]), std::to_string(c.cell[1]), std::to_string(c.cell[2]), std::to_string(c.cell[3]),
         std::to_string(c.cell[4]), std::to_string(c.cell[5]), std::to_string(lambda), std::to_string(c.low),
         std::to_string(c.high), c.cctbx_symbol});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto expected = rows_in(r.out);
    // Our rows after the column titles: i, h, k, l, mult, stl, d, 2theta.
    std::vector<std::vector<double>> ours;
    // The listing also holds titles and cell data, so only rows of exactly eight numbers count as
    // reflections. A column added to the listing would empty this selection and fail the size
    // check below.
    for (const auto& row : rows_in(klvr_test::read_file(files->out)))
      if (row.size() == 8) ours.push_back(row);
    // Fatal on purpose, since the loops below index both lists with the same i.
    ASSERT_EQ(ours.size(), expected.size());
    ASSERT_EQ(hkl_count, static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < ours.size(); ++i) {
      // The tolerance is one part in ten thousand plus a small fixed term that covers the rounding
      // of printed decimals. At d = 4 it comes to about 0.0004.
      EXPECT_NEAR(ours[i][6], expected[i][0], 1e-4 * expected[i][0] + 5e-6) << "row " << i + 1;
      // Equal angles are allowed: in the cubic cell 333 and 511 share one d and so one 2theta.
      if (i > 0) EXPECT_GE(ours[i][7], ours[i - 1][7]);
    }
    // Each row's multiplicity is that of a reflection of cctbx at its d
    // (reflections of equal d may come in another order).
    std::vector<bool> used(expected.size(), false);
    // Each expected row can be claimed once, so a multiplicity listed twice by us but once by
    // cctbx fails. For 333 and 511, with multiplicities 8 and 24, either order passes, but 24 and
    // 24 does not.
    for (std::size_t i = 0; i < ours.size(); ++i) {
      bool found = false;
      for (std::size_t j = 0; j < expected.size() && !found; ++j)
        if (!used[j] && std::abs(expected[j][0] - ours[i][6]) <= 1e-4 * expected[j][0] + 5e-6 &&
            static_cast<int>(expected[j][1]) == static_cast<int>(ours[i][4]))
          used[j] = found = true;
      EXPECT_TRUE(found) << "row " << i + 1 << " d " << ours[i][6] << " mult " << ours[i][4];
    }
  }
}

TEST_F(CurvaneReflectionsGen, NaclFilesAsGoldens) {
  ASSERT_TRUE(typed({5.6402f, 5.6402f, 5.6402f, 90, 90, 90}, 1.54056f, "20", "120", 225, "NaCl"));
  const auto files = generate_hkl_files(fs::current_path().string());
  ASSERT_TRUE(files);
  // With a = 5.6402 and d down to 0.889, h²+k²+l² reaches 40. The F lattice allows fourteen sums
  // from 3 to 40, and 27 (333, 511) and 36 (600, 442) each come from two reflections, which makes
  // 16.
  EXPECT_EQ(hkl_count, 16);
  EXPECT_EQ(hkl_stored_message(*files),
            "hkl list stored in the " + files->out + " and " + files->txt + " file");
  for (const auto& [path, name] : {std::pair{files->out, "gen_hkl.out"}, std::pair{files->txt, "gen_hkl_out.txt"}}) {
    const fs::path golden = klvr_test::source_path(std::string("tests/curvane/model/tools/golden/nacl_") + name);
    const std::string text = klvr_test::read_file(path);
    // With the variable set, the golden is rewritten just before it is compared, so the test then
    // passes whatever the text is. Check the changed golden by eye before keeping it.
    if (std::getenv("KLVR_UPDATE_GOLDENS")) klvr_test::write_file(golden, text);
    EXPECT_EQ(text, klvr_test::read_file(golden)) << name;
  }
}

// Two cells are in play: unit_cell.param keeps what was typed, while the generator's own copy is
// forced to the group's symmetry. The limits "0" and "0" stand for the full range, as
// LimitsAndTwoTheta shows.
TEST_F(CurvaneReflectionsGen, CubicGroupConstrainsTheGenerationNotTheProgramCell) {
  ASSERT_TRUE(typed({4.0f, 5.0f, 6.0f, 90, 90, 90}, 1.54056f, "0", "0", 225));
  ASSERT_TRUE(generate_hkl_files(fs::current_path().string()));
  EXPECT_EQ(unit_cell.param, (std::array<float, 6>{4, 5, 6, 90, 90, 90}));
  // The reopened dialog shows the constrained cell, so b and c have both become 4.
  const auto next = hkl_dialog_fields();
  EXPECT_EQ(next.cell[1], next.cell[0]);
  EXPECT_EQ(next.cell[2], "   4.00000");
  const std::string out = klvr_test::read_file("gen_hkl.out");
  EXPECT_NE(out.find(" Cell parameters:    4.00000   4.00000   4.00000"), std::string::npos);
  EXPECT_NE(out.find(" Space group: F m 3 m"), std::string::npos) << out;
}

// Calls the constraint step directly, with one group for each kind of cell shape. The six typed
// values all differ and none is 90 or 120, so a value that was replaced cannot be mistaken for one
// that was kept.
TEST_F(CurvaneReflectionsGen, CrystalSystemConstraints) {
  struct Case {
    int group;
    std::array<float, 6> expected;
  };
  const std::array<float, 6> typed_cell{4, 5, 6, 80, 85, 95};
  const std::vector<Case> cases{{2, {4, 5, 6, 80, 85, 95}},      {14, {4, 5, 6, 90, 85, 90}},
                                {62, {4, 5, 6, 90, 90, 90}},     {139, {4, 4, 6, 90, 90, 90}},
                                {166, {4, 4, 6, 90, 90, 120}},   {221, {4, 4, 4, 90, 90, 90}}};
  for (const auto& c : cases) {
    // The constraint rewrites hkl_cell in place, so the typed cell must be put back before each
    // group or the changes would pile up.
    hkl_cell = typed_cell;
    hkl_spg_number = c.group;
    verif_cell_parameters();
    EXPECT_EQ(hkl_cell, c.expected) << c.group;
  }
}

// Limits out of order are corrected rather than refused: a low limit equal to or above the high
// one gives 0 to 180, and a negative low limit becomes 0 while the high one stays.
TEST_F(CurvaneReflectionsGen, LimitsAndTwoTheta) {
  struct Case {
    const char *low, *high;
    float min, max;
  };
  for (const auto& c : std::vector<Case>{{"0", "0", 0, 180}, {"100", "50", 0, 180}, {"-5", "60", 0, 60},
                                         {"10", "150", 10, 150}}) {
    ASSERT_TRUE(typed({5, 5, 5, 90, 90, 90}, 1.5f, c.low, c.high, 1));
    EXPECT_EQ(hkl_two_theta_min, c.min) << c.low << " " << c.high;
    EXPECT_EQ(hkl_two_theta_max, c.max) << c.low << " " << c.high;
  }
  // The first argument is sin(theta)/lambda, so its product with the wavelength is the sine. Here
  // 0.7 × 1.5 = 1.05 exceeds 1 and the result is pinned at 180 instead of a NaN. The next call has
  // 0.25 × 1.540598 = 0.3851495, whose arcsine doubled is 45.31 degrees.
  EXPECT_EQ(calcul_2theta(0.7f, 1.5f), 180.0f);
  EXPECT_NEAR(calcul_2theta(0.25f, 1.540598f), 2.0 * std::asin(0.3851495) * 180.0 / M_PI, 1e-4);
  EXPECT_NEAR(calcul_2theta(0.25f, 1.540598f), 45.31f, 0.005f);
  EXPECT_EQ(calcul_2theta(0.0f, 1.5f), 0.0f);
}

TEST_F(CurvaneReflectionsGen, DialogDefaultsAndRefusals) {
  const auto first = hkl_dialog_fields();
  // Entries count from 0 while the group numbers and the selected field count from 1, so
  // entries[14] is group 15.
  ASSERT_EQ(first.entries.size(), 230u);
  EXPECT_EQ(first.entries[0], "  1. P 1");
  EXPECT_EQ(first.entries[14], " 15. C 2/C");
  EXPECT_EQ(first.entries[224], "225. F M 3 M");
  EXPECT_EQ(first.cell[0], "  10.00000");
  EXPECT_EQ(first.cell[3], "    90.000");
  EXPECT_EQ(first.wavelength, "   1.54060");
  EXPECT_EQ(first.two_theta_max, "180");
  EXPECT_EQ(first.selected, 1);
  // A blank cell field, an unreadable or too small value end it; the
  // values read before the failure stay.
  auto f = first;
  f.cell[4] = "  ";
  EXPECT_FALSE(take_hkl_generation_fields(f));
  f = first;
  // The fields are stored in order with no rollback: 7.5 is already in hkl_cell when the
  // unreadable second edge ends the reading. A refused dialog can therefore leave a mix of new and
  // old values.
  f.cell[0] = "7.5";
  f.cell[1] = "x";
  EXPECT_FALSE(take_hkl_generation_fields(f));
  EXPECT_EQ(hkl_cell[0], 7.5f);
  f = first;
  f.wavelength = "0";
  EXPECT_FALSE(take_hkl_generation_fields(f));
  f = first;
  f.two_theta_max = "";
  EXPECT_FALSE(take_hkl_generation_fields(f));
  EXPECT_FALSE(fs::exists("gen_hkl.out"));
}

TEST_F(CurvaneReflectionsGen, CellOfNoLatticeIsRefusedAndNothingWritten) {
  // The cell as the group constrains it decides: angles the triclinic group
  // keeps admit no cell, the same angles a monoclinic or cubic group sets to
  // 90 give a list.
  struct Case {
    std::array<float, 6> cell;
    int group;
    bool lattice;
  };
  // Three angles form a cell when their sum is under 360 and each is smaller than the sum of the
  // other two. 130 three times gives 390, 120 three times gives exactly 360 and a flat cell, and
  // 100 exceeds 30 + 60. Group 14 turns 130, 100, 130 into 90, 100, 90, which is possible.
  for (const auto& c : std::vector<Case>{{{10, 10, 10, 130, 130, 130}, 1, false},
                                         {{10, 10, 10, 120, 120, 120}, 2, false},
                                         {{5, 6, 7, 30, 100, 60}, 1, false},
                                         {{10, 10, 10, 130, 100, 130}, 14, true},
                                         {{10, 10, 10, 130, 130, 130}, 225, true}}) {
    // Files left by an earlier case would make the checks for absence below fail, whatever the
    // order of the cases.
    fs::remove("gen_hkl.out");
    fs::remove("gen_hkl_out.txt");
    // The dialog reader accepts these angles; the refusal comes later, from the generation.
    ASSERT_TRUE(typed(c.cell, 1.54056f, "0", "60", c.group));
    std::string message;
    const auto files = generate_hkl_files(fs::current_path().string(), &message);
    EXPECT_EQ(files.has_value(), c.lattice) << c.group << " " << message;
    if (c.lattice) continue;
    EXPECT_EQ(message, impossible_cell_text(c.cell));
    EXPECT_EQ(message.substr(0, impossible_cell_message.size()), impossible_cell_message);
    EXPECT_FALSE(fs::exists("gen_hkl.out"));
    EXPECT_FALSE(fs::exists("gen_hkl_out.txt"));
  }
  EXPECT_EQ(impossible_cell_text({10, 10, 10, 130, 130, 130}),
            impossible_cell_message + "\n Cell: 10.00000 10.00000 10.00000 130.000 130.000 130.000");
}

// Sends each list entry through the symmetry library by its symbol and expects the same number
// back, so a name that parses as another group is caught as well as one that does not parse.
TEST_F(CurvaneReflectionsGen, EveryListedNameBuildsItsGroup) {
  const auto f = hkl_dialog_fields();
  for (int n = 1; n <= 230; ++n) {
    auto g = f;
    g.selected = n;
    ASSERT_TRUE(take_hkl_generation_fields(g));
    EXPECT_EQ(hkl_spg_number, n);
    klvr_crystallographic_symmetry::Spg_Type spg;
    klvr_crystallographic_symmetry::set_spacegroup(hkl_spg_symbol, spg);
    EXPECT_FALSE(klvr_crystallographic_symmetry::symm_error) << n << " " << hkl_spg_symbol;
    EXPECT_EQ(spg.number, n) << hkl_spg_symbol;
  }
}

// Derived so that the volume tests get the same reset of the globals and a suite name of their
// own.
class CurvaneCellVolume : public CurvaneReflectionsGen {};

TEST_F(CurvaneCellVolume, VolumesAgreeWithGemmi) {
  const std::vector<std::array<float, 6>> cells{{10, 10, 10, 90, 90, 90},       {3, 3, 5, 90, 90, 120},
                                                {7.1f, 5.3f, 9.2f, 90, 104.5f, 90}, {5.1f, 6.2f, 7.3f, 81, 97, 105}};
  for (const auto& c : cells) {
    // The reader stores the cell in unit_cell and the calculation takes it from there, so the two
    // calls must come in this order.
    ASSERT_TRUE(get_unit_cell_parameters(cell_field_texts(c)));
    ASSERT_TRUE(volume_calculation());
    const auto r = klvr_test::run_python_code(
        "import sys, gemmi\nprint(gemmi.UnitCell(*[float(x) for x in sys.argv[1:]]).volume)\n",
        {std::to_string(c[0]), std::to_string(c[1]), std::to_string(c[2]), std::to_string(c[3]),
         std::to_string(c[4]), std::to_string(c[5])});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(unit_cell.volume, std::stod(r.out), 2e-6 * std::stod(r.out));
  }
  ASSERT_TRUE(get_unit_cell_parameters(cell_field_texts({10, 10, 10, 90, 90, 90})));
  ASSERT_TRUE(volume_calculation());
  const std::string text = unit_cell_volume_text();
  EXPECT_NE(text.find("           >>>> VOLUME (A3) = " + std::string(7, ' ') + "1000.000"), std::string::npos);
  EXPECT_EQ(text.substr(0, 25), std::string(25, ' '));
  ASSERT_TRUE(get_unit_cell_parameters(cell_field_texts({3, 3, 5, 90, 90, 120})));
  ASSERT_TRUE(volume_calculation());
  // The volume is 3 × 3 × 5 × sin 120 = 38.971, right-aligned in fifteen characters.
  EXPECT_EQ(rt::fmt("(F15.3)", unit_cell.volume), "         38.971");
  // The reflection dialog opens on the cell entered here.
  EXPECT_EQ(hkl_dialog_fields().cell, cell_field_texts({3, 3, 5, 90, 90, 120}));
}

TEST_F(CurvaneCellVolume, RefusedFieldsAndImpossibleAngles) {
  unit_cell.param = {2, 2, 2, 90, 90, 90};
  auto t = cell_field_texts({10, 10, 10, 90, 90, 90});
  // A blank field is refused before anything is stored, so the first edge stays 2 although its own
  // text is valid. A value that is too small is found during storing, and by then the first edge
  // has become 10.
  t[3] = "";
  EXPECT_FALSE(get_unit_cell_parameters(t));
  EXPECT_EQ(unit_cell.param[0], 2.0f);
  t[3] = "90";
  t[1] = "1e-7";
  EXPECT_FALSE(get_unit_cell_parameters(t));
  EXPECT_EQ(unit_cell.param[0], 10.0f);
  // A marker value: the impossible angles pass the field reader, and the failed calculation must
  // leave the previous volume as it was.
  unit_cell.volume = 5.0f;
  ASSERT_TRUE(get_unit_cell_parameters(cell_field_texts({5, 5, 5, 130, 130, 130})));
  EXPECT_FALSE(volume_calculation());
  EXPECT_EQ(unit_cell.volume, 5.0f);
}

}  // namespace
