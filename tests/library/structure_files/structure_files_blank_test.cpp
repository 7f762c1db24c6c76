// Blank CIF forms: the powder-profile block and the submission form, line by
// line against golden files, their line counts and variants, parsed by gemmi
// and PyCifRW; a file held open on another unit is rewritten through it.
// ctest-labels: oracle golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace sf = klvr_structure_files;

std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/library/structure_files/golden/" + name));
}

// Both parsers read the same file, and the script prints one block count from each, so blocks = 2
// must give exactly "2 2". A file that either parser rejects ends the script with a non-zero
// status, and the Python error text is shown with the failure.
void expect_parsed(const std::string& file, int blocks) {
  const auto r = klvr_test::run_python_code(
      "import sys, gemmi, CifFile\n"
      "d = gemmi.cif.read(sys.argv[1])\n"
      "c = CifFile.ReadCif(sys.argv[1])\n"
      "print(len(d), len(c.keys()))\n",
      {file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::to_string(blocks) + " " + std::to_string(blocks) + "\n");
}

TEST(StructureFilesBlankProfile, LinesAndBlockCodes) {
  sf::write_blank_profile_cif("profile.cif", 0);
  EXPECT_EQ(klvr_test::read_file("profile.cif"), golden("blank_profile.cif"));
  const auto l = klvr_test::read_lines("profile.cif");
  ASSERT_EQ(l.size(), 18u);
  for (std::size_t i : {14u, 15u, 16u}) EXPECT_EQ(l[i].size(), 78u);
  // The expected text ends in a blank, so trimming the line on writing or reading would fail here.
  EXPECT_EQ(l[17], "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ");
  expect_parsed("profile.cif", 1);

  struct Row {
    int code;
    const char* line;
  };
  // The code is right-justified and has room for three characters, sign included: -12 and 999 just
  // fit, while 1000 and -100 need four and come out as three asterisks.
  for (const Row& r :
       {Row{7, "_pd_block_id         7"}, Row{-12, "_pd_block_id       -12"}, Row{999, "_pd_block_id       999"},
        Row{1000, "_pd_block_id       ***"}, Row{-100, "_pd_block_id       ***"}}) {
    // Each pass writes over the same file, so the count of 18 also shows that the previous form
    // was replaced and not appended to.
    sf::write_blank_profile_cif("profile.cif", r.code);
    const auto k = klvr_test::read_lines("profile.cif");
    ASSERT_EQ(k.size(), 18u);
    EXPECT_EQ(k[2], r.line);
  }
}

TEST(StructureFilesBlankProfile, OpenFileRewrittenThroughItsUnitAndClosed) {
  // The old content is two lines, one of 5000 characters, so that any of it left behind the new
  // text would upset the count of 18.
  klvr_test::write_file("held.cif", std::string(5000, 'x') + "\n" + std::string(30, 'y') + "\n");
  ASSERT_EQ(rt::open_old_readonly(20, "held.cif"), 0);
  sf::write_blank_profile_cif("held.cif", 3);
  // The unit that held the file must be released, and no other unit may stay connected to it.
  EXPECT_FALSE(rt::unit_connected(20));
  EXPECT_EQ(rt::unit_of_file("held.cif"), -1);
  EXPECT_EQ(klvr_test::read_lines("held.cif").size(), 18u);

  ASSERT_EQ(rt::open_old_readonly(21, "held.cif"), 0);
  sf::write_blank_submission_cif("held.cif", 1, "x");
  EXPECT_FALSE(rt::unit_connected(21));
  EXPECT_EQ(klvr_test::read_lines("held.cif").size(), 462u);
}

TEST(StructureFilesBlankSubmission, VariantsAgainstGoldenFiles) {
  struct Row {
    int kind;
    const char* name;
    const char* golden;
    std::size_t lines;
    const char* heading;
  };
  // The first name has trailing blanks that must not reach the data block line; the all-blank name
  // must give "data_?".
  for (const Row& r : {Row{0, "mystruct  ", "blank_submission_single.cif", 404, "# 6. CRYSTAL DATA"},
                       Row{1, "mystruct", "blank_submission_powder.cif", 462, "# 6. POWDER SPECIMEN AND CRYSTAL DATA"},
                       Row{2, "   ", "blank_submission_other.cif", 359, " "}}) {
    SCOPED_TRACE(r.golden);
    sf::write_blank_submission_cif("form.cif", r.kind, r.name);
    EXPECT_EQ(klvr_test::read_file("form.cif"), golden(r.golden));
    const auto l = klvr_test::read_lines("form.cif");
    ASSERT_EQ(l.size(), r.lines);
    EXPECT_EQ(l[120], r.kind == 2 ? "data_?" : "data_mystruct");
    EXPECT_EQ(l[152], r.heading);
    expect_parsed("form.cif", 2);
    bool pd = false, single_items = false;
    for (const std::string& s : l) {
      // rfind with position 0 matches only at the start of a line, so an item name quoted inside a
      // comment line does not count.
      pd = pd || s.rfind("_pd_", 0) == 0;
      single_items = single_items || s.rfind("_cell_measurement_reflns_used", 0) == 0 ||
                     s.rfind("_diffrn_reflns_", 0) == 0 || s.rfind("_reflns_number_total", 0) == 0;
    }
    // Powder items belong to kind 1 alone and the single-crystal items to kind 0 alone; kind 2
    // must have neither.
    EXPECT_EQ(pd, r.kind == 1);
    EXPECT_EQ(single_items, r.kind == 0);
  }
  // The first 120 lines are shared; the variants first differ at line 153.
  sf::write_blank_submission_cif("a.cif", 0, "");
  sf::write_blank_submission_cif("b.cif", 1, "other");
  // Kind -1 must give the same 359 lines as kind 2 does above.
  sf::write_blank_submission_cif("c.cif", -1, "");
  const auto a = klvr_test::read_lines("a.cif"), b = klvr_test::read_lines("b.cif"), c = klvr_test::read_lines("c.cif");
  EXPECT_EQ(c.size(), 359u);
  for (std::size_t i = 0; i < 120; ++i) {
    EXPECT_EQ(a[i], b[i]);
    EXPECT_EQ(a[i], c[i]);
  }
  // Index 120 is left out of both loops because it holds the data block line, which depends on the
  // name passed.
  for (std::size_t i = 121; i < 152; ++i) {
    EXPECT_EQ(a[i], b[i]);
    EXPECT_EQ(a[i], c[i]);
  }
  EXPECT_NE(a[152], b[152]);
  EXPECT_NE(a[152], c[152]);
  // Every line is within the 80 columns of a CIF line.
  for (const std::string& s : b) EXPECT_LE(s.size(), 80u) << s;
}

}  // namespace
