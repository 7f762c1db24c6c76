// The reflection conditions of a space group and the extinction report:
// which rows hold for typical groups, the gates of the crystal systems, the
// layout of the reports (golden files) and the list form with its scratch
// file.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "library/reflections/reflection_conditions.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/files.h"

namespace {

using klvr_symmetry_test::group;
using klvr_symmetry_test::listing;

namespace ru = klvr_reflections_utilities;
namespace cs = klvr_crystallographic_symmetry;
namespace fs = std::filesystem;

constexpr int unit = 43;

std::string golden(const std::string& name) { return klvr_symmetry_test::golden("reflections", name); }

// Row numbers of the condition lines of a report ("     #NN: ...").
std::set<int> rows_of(const std::string& report) {
  std::set<int> rows;
  for (const auto& l : klvr_test::split_lines(report))
    if (l.size() > 8 && l.compare(0, 6, "     #") == 0) rows.insert(std::stoi(l.substr(6, 2)));
  return rows;
}

std::set<int> conditions(const cs::Spg_Type& g) {
  return rows_of(listing(unit, "rows.txt", [&] { ru::search_extinctions_iunit(g, unit); }));
}

TEST(ReflectionsConditions, TableTexts) {
  ru::init_ref_cond();
  ASSERT_EQ(ru::condition_texts.size(), 58);
  EXPECT_EQ(ru::condition_texts(1).trimmed(), "(h k l)    h+k=2n : xy0 centred face (C)");
  EXPECT_EQ(ru::condition_texts(29).trimmed(),
            "(  h  h  l)  2h+l=4n : (1-10) glide plane with a/4 +- b/4 +- c/4 translation (d)");
  EXPECT_EQ(ru::condition_texts(40).trimmed(), "(h 0 0)      h=2n : screw axis // [100] with  a/2 translation (21)");
  EXPECT_EQ(ru::condition_texts(58).trimmed(),
            "(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)");
  // Equal texts under different numbers.
  EXPECT_EQ(ru::condition_texts(25), ru::condition_texts(28));
  EXPECT_EQ(ru::condition_texts(26), ru::condition_texts(32));
  EXPECT_EQ(ru::condition_texts(27), ru::condition_texts(36));
  // A second call writes the same content.
  const auto before = ru::condition_texts(33);
  ru::init_ref_cond();
  EXPECT_EQ(ru::condition_texts(33), before);
}

struct Rows_Case {
  const char* symbol;
  std::set<int> rows;
};

TEST(ReflectionsConditions, RowsThatHoldForTypicalGroups) {
  const std::vector<Rows_Case> cases = {
      {"P 1", {}},
      {"P -1", {}},
      // Body centring: row 4, and the zonal and serial rows it implies.
      {"I 2 2 2", {4, 9, 13, 17, 25, 26, 27, 40, 44, 48}},
      // All-face centring.
      {"F 2 2 2", {1, 2, 3, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 40, 44, 48}},
      // C centring alone shows rows 1, 7, 11, 17, 40 and 44.
      {"C 2 2 2", {1, 7, 11, 17, 40, 44}},
      {"C 2 2 21", {1, 7, 11, 17, 40, 44, 48}},
      {"P 21 21 21", {40, 44, 48}},
      {"P 1 21/c 1", {12, 44, 48}},
      {"P n m a", {9, 15, 40, 44, 48}},
      {"P 61", {52, 53, 54, 55, 56, 57, 58}},
      {"P 63", {52}},
      {"P 31", {53, 54}},
      {"P 41", {49, 50, 51}},
      {"P 42", {49}},
      {"R 3", {6, 53, 54}},
      {"P 63 m c", {22, 23, 24, 25, 52}},
  };
  for (const auto& c : cases) {
    const cs::Spg_Type g = group(c.symbol);
    EXPECT_EQ(conditions(g), c.rows) << c.symbol;
  }
}

TEST(ReflectionsConditions, GatesFollowCrystalSystemLatticeSymbolAndLaueClass) {
  // A 21 axis along b is reported for a monoclinic group only; the same
  // operators under a triclinic name test rows 1-6 and 25-27 alone.
  cs::Spg_Type g = group("P 1 21 1");
  EXPECT_EQ(conditions(g), (std::set<int>{44}));
  g.crystal_system = "Triclinic";
  EXPECT_EQ(conditions(g), (std::set<int>{}));

  // A sixfold screw axis without the Laue class 6/m: rows 55 to 58 are not
  // tested.
  cs::Spg_Type h = group("P 61");
  h.laue_class = "-3";
  EXPECT_EQ(conditions(h), (std::set<int>{52, 53, 54}));
  // Outside the hexagonal family the four-index rows are not tested.
  h = group("P 61");
  h.lattice_symbol = "mP";
  EXPECT_EQ(conditions(h), (std::set<int>{}));
}

TEST(ReflectionsConditions, ReportsOfIdentityGroupAndRichGroups) {
  ru::init_ref_cond();
  const cs::Spg_Type p1 = group("P 1");
  EXPECT_EQ(listing(unit, "p1.txt",
                    [&] {
                      ru::integral_conditions(p1, unit);
                      ru::glide_planes_conditions(p1, unit);
                      ru::screw_axis_conditions(p1, unit);
                    }),
            golden("reflection_conditions_p1.txt"));
  const cs::Spg_Type fd3m = group("F d -3 m");
  EXPECT_EQ(listing(unit, "fd3m.txt", [&] { ru::search_extinctions_iunit(fd3m, unit); }),
            golden("reflection_conditions_fd-3m.txt"));
  const cs::Spg_Type p61 = group("P 61 2 2");
  EXPECT_EQ(listing(unit, "p6122.txt", [&] { ru::search_extinctions_iunit(p61, unit); }),
            golden("reflection_conditions_p6122.txt"));
}

TEST(ReflectionsConditions, WithoutUnitNothingIsWritten) {
  ru::init_ref_cond();
  const cs::Spg_Type g = group("I a -3 d");
  testing::internal::CaptureStdout();
  ru::integral_conditions(g);
  ru::glide_planes_conditions(g);
  ru::screw_axis_conditions(g);
  ru::search_extinctions_iunit(g);
  rt::flush_unit(6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The list form: a scratch directory of its own stands for the system's
// temporary directory, so that the test sees what the routine leaves there.
class ReflectionsConditionsList : public testing::Test {
 protected:
  void SetUp() override {
    tmp_ = fs::absolute("tmp_list");
    fs::remove_all(tmp_);
    fs::create_directories(tmp_);
    const char* old = std::getenv("TMPDIR");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    ::setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    if (had_old_) ::setenv("TMPDIR", old_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    fs::remove_all(tmp_);
  }
  bool tmp_empty() const { return fs::is_empty(tmp_); }

  fs::path tmp_;
  bool had_old_ = false;
  std::string old_;
};

TEST_F(ReflectionsConditionsList, IdentityGroupGivesFifteenLines) {
  const cs::Spg_Type g = group("P 1");
  std::vector<std::string> lines(100, std::string(132, 'x'));
  int32_t n = -1;
  ru::search_extinctions_file(g, n, rt::View1<std::string>(lines.data(), 100));
  EXPECT_FALSE(ru::refl_error);
  ASSERT_EQ(n, 15);
  for (int i : {1, 4, 6, 9, 11, 14}) EXPECT_EQ(lines[i - 1], std::string(132, ' ')) << i;
  EXPECT_EQ(rt::trim(lines[1]), "  >>> Integral reflections conditions for centred lattices:");
  EXPECT_EQ(rt::trim(lines[4]), "      =====>>> no general reflection condition");
  // The elements after the report are blank, also those that held text.
  for (int i = 16; i <= 100; ++i) EXPECT_EQ(lines[i - 1], std::string(132, ' ')) << i;
  for (const auto& l : lines) EXPECT_EQ(l.size(), 132u);
  EXPECT_TRUE(tmp_empty());
}

TEST_F(ReflectionsConditionsList, LinesAreTheUnitReportWithoutTrailingBlanks) {
  const cs::Spg_Type g = group("I 41/a m d");
  const auto expected =
      klvr_test::split_lines(listing(unit, "i41amd.txt", [&] { ru::search_extinctions_iunit(g, unit); }));
  std::vector<std::string> lines(80, std::string(100, ' '));
  int32_t n = 0;
  ru::search_extinctions_file(g, n, rt::View1<std::string>(lines.data(), 80));
  ASSERT_EQ(n, static_cast<int32_t>(expected.size()));
  for (int i = 0; i < n; ++i) EXPECT_EQ(rt::trim(lines[i]), rt::trim(expected[i])) << i + 1;
  // Two calls in a row give the same lines.
  std::vector<std::string> again(80, std::string(100, ' '));
  int32_t n2 = 0;
  ru::search_extinctions_file(g, n2, rt::View1<std::string>(again.data(), 80));
  EXPECT_EQ(n2, n);
  EXPECT_EQ(again, lines);
  EXPECT_TRUE(tmp_empty());
}

TEST_F(ReflectionsConditionsList, ShortElementsAreCutAndAShortListIsReported) {
  const cs::Spg_Type g = group("F d -3 m");
  std::vector<std::string> lines(10, std::string(12, 'x'));
  int32_t n = 0;
  ru::search_extinctions_file(g, n, rt::View1<std::string>(lines.data(), 10));
  EXPECT_EQ(n, 10);
  EXPECT_TRUE(ru::refl_error);
  EXPECT_NE(rt::trim(ru::refl_error_message), "");
  EXPECT_EQ(lines[1], "  >>> Integr");
  EXPECT_EQ(lines[2], " -----------");
  for (const auto& l : lines) EXPECT_EQ(l.size(), 12u);
  EXPECT_TRUE(tmp_empty());
  // A later call with room enough clears the error.
  std::vector<std::string> full(100, std::string(132, ' '));
  ru::search_extinctions_file(g, n, rt::View1<std::string>(full.data(), 100));
  EXPECT_FALSE(ru::refl_error);
  EXPECT_GT(n, 10);
}

TEST_F(ReflectionsConditionsList, NoFileIsLeftInTheWorkingDirectory) {
  // A file of the old fixed name is neither used nor removed.
  klvr_test::write_file("search_extin_xyx.tmp", "keep\n");
  const auto before = std::distance(fs::directory_iterator("."), fs::directory_iterator());
  const cs::Spg_Type g = group("P 21 21 21");
  std::vector<std::string> lines(100, std::string(132, ' '));
  int32_t n = 0;
  ru::search_extinctions_file(g, n, rt::View1<std::string>(lines.data(), 100));
  EXPECT_GT(n, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), before);
  EXPECT_EQ(klvr_test::read_file("search_extin_xyx.tmp"), "keep\n");
  EXPECT_TRUE(tmp_empty());
  fs::remove("search_extin_xyx.tmp");
}

TEST_F(ReflectionsConditionsList, MissingTemporaryDirectoryIsReported) {
  ::setenv("TMPDIR", (tmp_ / "missing").c_str(), 1);
  const cs::Spg_Type g = group("P 1");
  std::vector<std::string> lines(100, std::string(132, 'x'));
  int32_t n = -1;
  ru::search_extinctions_file(g, n, rt::View1<std::string>(lines.data(), 100));
  EXPECT_TRUE(ru::refl_error);
  EXPECT_EQ(n, 0);
  for (const auto& l : lines) EXPECT_EQ(l, std::string(132, ' '));
}

}  // namespace
