// The space-group information: every group typed by its number (and the
// typed forms of 225), its listing and the library's group against gemmi
// (number of the symbol, centring, operator count, absences over hkl up
// to 6) and spglib (Hall symbols); the dialogue's endings, a rejected
// symbol, the control file's group, cell and wavelength.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/tools/reflections_gen.h"
#include "curvane/model/tools/sg_info.h"
#include "library/reflections/reflections_utilities.h"
#include "tests/curvane/model/shell_fixture.h"
#include "tests/curvane/model/tools/scripted_dialogue.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using namespace curvane;
namespace cs = klvr_crystallographic_symmetry;

// Takes the place of the report windows and records what each callback receives. The callbacks
// from windows() capture this object's address, so it must stay where it is until get_spg_info has
// returned.
struct Recorded_Windows {
  std::vector<std::string> titles, listings;
  std::vector<bool> interactive;
  std::vector<std::string> errors;
  int closes = 0;
  Sg_Windows windows() {
    return {[this](std::string_view title, std::string_view file, bool inter) {
              titles.emplace_back(title);
              // The text is read while the window is being shown, because sg.out no longer exists
              // once a typed dialogue has ended.
              listings.push_back(klvr_test::read_file(std::string(file)));
              interactive.push_back(inter);
            },
            [this] { ++closes; }, [this](std::string_view m) { errors.emplace_back(m); }};
  }
};

class CurvaneSgInfo : public CurvaneModelTest {
 protected:
  // The group is a global that outlives a test. Resetting it lets a test tell a refused symbol,
  // which leaves the default, from a group kept from an earlier test.
  void SetUp() override {
    CurvaneModelTest::SetUp();
    pcr_spacegroup = cs::Spg_Type{};
  }
  // Plays the answers through the dialogue in order. A list without a final empty answer stands
  // for a dialogue closed by hand. The dialogue is copied to out only after the call, so its text
  // and close count are complete.
  Recorded_Windows run(std::deque<std::string> answers, Scripted_Dialogue* out = nullptr) {
    Scripted_Dialogue d;
    d.answers = std::move(answers);
    Recorded_Windows w;
    get_spg_info("", d.window(), w.windows(), fs::current_path().string());
    if (out) *out = d;
    return w;
  }
};

// The absences of a group over -6..6 as a text of 0 and 1, h outer.
std::string absences(const cs::Spg_Type& spg) {
  // The result has 13 x 13 x 13 = 2197 characters, with l running fastest. The Python script below
  // nests its loops the same way, so the two texts can be compared directly; 0 0 0 is at index
  // 6*169 + 6*13 + 6 = 1098.
  std::string s;
  for (int h = -6; h <= 6; ++h)
    for (int k = -6; k <= 6; ++k)
      for (int l = -6; l <= 6; ++l)
        s += klvr_reflections_utilities::hkl_absenti({h, k, l}, spg) ? '1' : '0';
  return s;
}

TEST_F(CurvaneSgInfo, EveryGroupByNumberAgreesWithGemmiAndSpglib) {
  std::deque<std::string> answers;
  for (int n = 1; n <= 230; ++n) answers.push_back(std::to_string(n));
  answers.push_back("");
  // The listing of each group shown, and the groups themselves kept.
  Scripted_Dialogue d;
  d.answers = answers;
  Recorded_Windows w;
  std::vector<cs::Spg_Type> groups;
  Sg_Windows windows = w.windows();
  // The recording callback is copied out before being replaced; calling it through windows would
  // make the new lambda call itself. The group is copied at each listing because the next answer
  // overwrites the global.
  auto show = windows.show_listing;
  windows.show_listing = [&](std::string_view t, std::string_view f, bool i) {
    show(t, f, i);
    groups.push_back(pcr_spacegroup);
  };
  get_spg_info("", d.window(), windows, fs::current_path().string());
  // Fatal, because groups and listings, filled by the same callback, are indexed by n - 1 below.
  ASSERT_EQ(groups.size(), 230u);
  ASSERT_TRUE(w.errors.empty());
  EXPECT_FALSE(fs::exists("sg.out"));

  // One line per group, such as "F m -3 m|-F 4 2 3". The number is not sent: the script takes it
  // from the line's position, so the order must stay 1 to 230.
  std::string input;
  for (const auto& g : groups) input += std::string(g.hm_symbol.trimmed()) + "|" + std::string(g.hall_symbol.trimmed()) + "\n";
  // Each output row holds the position, the number found from the H-M symbol (0 if unknown), the
  // number found from the Hall operators, the centring, the operator count, whether spglib lists
  // the Hall symbol under that number, and the absences. The count multiplies symmetry by centring
  // operators: 48 x 4 = 192 for group 225. Hall symbols are compared without blanks.
  const auto r = klvr_test::run_python_code(
      "import sys, gemmi, spglib\n"
      "halls = {}\n"
      "for hn in range(1, 531):\n"
      "    t = spglib.get_spacegroup_type(hn)\n"
      "    num = t['number'] if isinstance(t, dict) else t.number\n"
      "    hall = t['hall_symbol'] if isinstance(t, dict) else t.hall_symbol\n"
      "    halls.setdefault(num, set()).add(hall.replace(' ', ''))\n"
      "for n, line in enumerate(sys.stdin.read().splitlines(), 1):\n"
      "    hm, hall = line.split('|')\n"
      "    g = gemmi.find_spacegroup_by_name(hm)\n"
      "    ops = gemmi.symops_from_hall(hall)\n"
      "    ab = ''.join('1' if ops.is_systematically_absent([h, k, l]) else '0'\n"
      "                 for h in range(-6, 7) for k in range(-6, 7) for l in range(-6, 7))\n"
      "    print(n, g.number if g else 0, gemmi.find_spacegroup_by_ops(ops).number, ops.find_centering(),\n"
      "          len(ops.sym_ops) * len(ops.cen_ops), int(hall.replace(' ', '') in halls[n]), ab)\n",
      {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    int n = 0, by_name = 0, by_ops = 0, ops = 0, hall_known = 0;
    std::string centring, ab;
    l >> n >> by_name >> by_ops >> centring >> ops >> hall_known >> ab;
    // A row that cannot be parsed leaves n at 0, which must stop here before groups[n - 1] is
    // read.
    ASSERT_GE(n, 1);
    const auto& g = groups[n - 1];
    SCOPED_TRACE(std::to_string(n) + " " + std::string(g.hm_symbol.trimmed()) + " / " +
                 std::string(g.hall_symbol.trimmed()));
    ++rows;
    EXPECT_EQ(g.number, n);
    EXPECT_EQ(by_name, n);
    EXPECT_EQ(by_ops, n);
    EXPECT_EQ(hall_known, 1);
    // A centring reported as H is accepted as the library's R; other letters must be equal.
    EXPECT_EQ(std::string(g.lattice_letter.view()), centring == "H" ? "R" : centring);
    EXPECT_EQ(g.multiplicity, ops);
    EXPECT_EQ(absences(g), ab);
    const std::string& listing = w.listings[n - 1];
    EXPECT_NE(listing.find("Information on Space Group:"), std::string::npos);
    std::ostringstream number;
    // The number is padded to three places, "  2", " 14", "225". Unpadded, a search for 2 would
    // also match the listing of 225.
    number << " =>  Number of Space group: " << (n < 10 ? "  " : n < 100 ? " " : "") << n;
    EXPECT_NE(listing.find(number.str()), std::string::npos);
  }
  // Missing rows would otherwise go unnoticed, as the loop checks only those printed.
  EXPECT_EQ(rows, 230);
}

TEST_F(CurvaneSgInfo, TypedFormsReplaceTheListingAndAnEmptyAnswerClosesAll) {
  Scripted_Dialogue d;
  // The number, the H-M symbol and the Hall symbol of one group, so all three listings must report
  // 225.
  const auto w = run({"225", "F m -3 m", "-F 4 2 3", ""}, &d);
  ASSERT_EQ(w.listings.size(), 3u);
  for (const auto& l : w.listings) EXPECT_NE(l.find(" =>  Number of Space group: 225"), std::string::npos);
  EXPECT_EQ(w.titles[0], "Space group infos (sg.out): ");
  EXPECT_TRUE(w.interactive[0]);
  // Each listing closes the one before; the empty answer both windows.
  EXPECT_EQ(w.closes, 4);
  EXPECT_EQ(d.closes, 1);
  EXPECT_FALSE(fs::exists("sg.out"));
  EXPECT_EQ(pcr_spacegroup.number, 225);
  EXPECT_NE(d.text().find("   > Please enter space group (H-M, Hall, number): [exit=CR]"), std::string::npos);
}

TEST_F(CurvaneSgInfo, ClosedByHandKeepsTheListingAndRemovesSgOut) {
  Scripted_Dialogue d;
  const auto w = run({"P 21/c"}, &d);
  EXPECT_EQ(w.listings.size(), 1u);
  // A single listing already counts one close, consistent with the 3 + 1 = 4 of the previous test,
  // where the empty answer adds the last.
  EXPECT_EQ(w.closes, 1);
  EXPECT_EQ(d.closes, 0);
  EXPECT_FALSE(fs::exists("sg.out"));
}

TEST_F(CurvaneSgInfo, RejectedSymbolGivesTheLibraryMessageAndNoListing) {
  // The dialogue goes on after a refusal. Only the first answer is accepted, so errors[1] belongs
  // to "P 21/x".
  const auto w = run({"P 21/c", "Q 9 9 9", "P 21/x", "231", ""});
  ASSERT_EQ(w.errors.size(), 3u);
  for (std::size_t i = 0; i < w.errors.size(); ++i) EXPECT_FALSE(rt::trim(w.errors[i]).empty()) << i;
  EXPECT_EQ(w.errors[1], " Neither a table symbol, with or without blanks, nor a Hall symbol");
  EXPECT_EQ(w.listings.size(), 1u);
  // The refused answers leave the last accepted group in place.
  EXPECT_EQ(pcr_spacegroup.number, 14);
}

TEST_F(CurvaneSgInfo, ControlFileGroupCellAndWavelength) {
  Recorded_Windows w;
  Scripted_Dialogue d;
  get_spg_info("PCR", d.window(), w.windows(), fs::current_path().string());
  EXPECT_TRUE(w.listings.empty());  // none read yet: nothing

  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  // Both texts are 11 characters long, so the rest of the line keeps its columns. If the example
  // no longer holds the symbol, find gives npos and replace throws.
  pcr.replace(pcr.find("F m -3 m   "), 11, "P 21/c     ");
  klvr_test::write_file("job.pcr", pcr);
  ASSERT_TRUE(read_pcr_file("job.pcr", "SPACE_GROUP"));
  ASSERT_TRUE(read_pcr_file("job.pcr", "CELL"));
  ASSERT_TRUE(read_pcr_file("job.pcr", "WAVE"));
  EXPECT_EQ(pcr_spacegroup.number, 14);
  // Reading the group also sets the number used by the reflection generator.
  EXPECT_EQ(hkl_gen_module::hkl_spg_number, 14);
  // The cell is taken as written: it stays cubic although the group is now monoclinic.
  EXPECT_EQ(unit_cell.param, (std::array<float, 6>{5.64f, 5.64f, 5.64f, 90, 90, 90}));
  EXPECT_FLOAT_EQ(pcr_wavelength, 1.54056f);

  // The same recorder is used again; the first call added nothing, so index 0 is this listing.
  get_spg_info("PCR", d.window(), w.windows(), fs::current_path().string());
  ASSERT_EQ(w.listings.size(), 1u);
  EXPECT_EQ(w.titles[0], "PCR space group infos: ");
  EXPECT_FALSE(w.interactive[0]);
  EXPECT_NE(w.listings[0].find(" =>  Number of Space group:  14"), std::string::npos);
  // The reflection conditions follow the report.
  EXPECT_NE(w.listings[0].find("screw axis // [010] with  b/2 translation (21)"), std::string::npos);
  EXPECT_NE(w.listings[0].find("(010) glide plane with c/2 translation (c)"), std::string::npos);
  EXPECT_TRUE(fs::exists("sg.out"));  // the control-file mode leaves it
  EXPECT_FALSE(read_pcr_file("missing.pcr", "CELL"));
}

// A symbol is read whole, typed or in the control file: one whose first 20
// characters are another symbol is refused (it had been cut to them: the
// text below was taken as P 21/c).
TEST_F(CurvaneSgInfo, ASymbolIsReadWholeNotCutToTwentyCharacters) {
  // Six characters and 14 blanks fill the first 20 places, and the x is the 21st.
  const std::string longer = "P 21/c              x";
  const auto w = run({longer, ""});
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_TRUE(w.listings.empty());
  // The multiplicity is still that of the default group set in SetUp, so the refused symbol stored
  // nothing.
  EXPECT_EQ(pcr_spacegroup.multiplicity, cs::Spg_Type{}.multiplicity);
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  // The added blank keeps the x apart from whatever follows on the line.
  pcr.replace(pcr.find("F m -3 m   "), 11, longer + " ");
  klvr_test::write_file("long.pcr", pcr);
  EXPECT_FALSE(read_pcr_file("long.pcr", "SPACE_GROUP"));
}

}  // namespace
