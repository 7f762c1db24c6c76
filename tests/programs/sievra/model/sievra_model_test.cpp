// Sievra's model: the command-line argument, the keyword lines, the
// reflection readers and their end rules, the good reflections, the test
// of the groups, the ranking and the listing, the fields read by "Run" and
// the inspection by "Browse...".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "programs/sievra/model/sievra_model.h"
#include "tests/support/files.h"

namespace {

using sievra::Box;
using sievra::Selection_Settings;

std::string shelx(int h, int k, int l, double i, double s) {
  char b[64];
  std::snprintf(b, sizeof b, "%4d%4d%4d%8.2f%8.2f\n", h, k, l, i, s);
  return b;
}

// Reflections of P 1 21/c 1 (0k0: k odd, h0l: l odd absent), strong
// elsewhere.
std::string p21c_data() {
  std::string t;
  for (int h = 0; h <= 2; ++h)
    for (int k = 0; k <= 3; ++k)
      for (int l = -2; l <= 2; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const bool absent = (h == 0 && l == 0 && k % 2 != 0) || (k == 0 && l % 2 != 0);
        t += shelx(h, k, l, absent ? 0.0 : 1000.0 + 10 * h + k + l, absent ? 1.0 : 11.0);
      }
  return t;
}

Selection_Settings single(const std::string& file, const std::string& text) {
  klvr_test::write_file(file, text);
  Selection_Settings s;
  s.reflection_file = file;
  s.code = "run";
  return s;
}

std::vector<std::string> listing(const std::string& name) { return klvr_test::read_lines(name); }

int listed_reflections(const std::vector<std::string>& lines) {
  int n = 0;
  bool in = false;
  for (const std::string& l : lines) {
    if (l.find("       h   k   l") == 0) {
      in = true;
      continue;
    }
    if (in && l.empty()) break;
    if (in) ++n;
  }
  return n;
}

TEST(SievraStart, TheArgumentGivesTheDirectoryTheCodeAndTheKeywordFile) {
  struct Case {
    const char *argument, *directory, *code, *keyword_file;
  };
  const Case cases[] = {
      {"dir/job", "dir/", "job", "job.qzf"}, {"job.dat", "", "job", "job.dat"}, {"/a/b/x.y.z", "/a/b/", "x", "x.y.z"}};
  for (const Case& c : cases) {
    Selection_Settings s;
    EXPECT_EQ(sievra::take_argument(c.argument, s), c.directory) << c.argument;
    EXPECT_EQ(s.code, c.code) << c.argument;
    EXPECT_EQ(s.keyword_file, c.keyword_file) << c.argument;
  }
}

TEST(SievraKeywords, EachLineAndItsChecks) {
  struct Case {
    const char* lines;
    const char* message;  // blank: read without a box
    Box::Kind kind;       // of the box; a stop ends the reading
    char system, centring;
    const char *title, *file;
  };
  // Without a SYST line the letter M stays, and the warning says so.
  const char* monoclinic = "No SYST line in job.qzf: the crystal system Monoclinic is assumed";
  const Case cases[] = {
      {"TITL Phase A\nFILE phaseA.hkl\n", monoclinic, Box::Kind::warning, 'M', 'Y', "Phase A", "phaseA.hkl"},
      {"syst t\nCENT n\n", "", Box::Kind::none, 'T', 'N', "", ""},
      {"SYST O\nCENT maybe\n", "", Box::Kind::none, 'O', 'Y', "", ""},
      {"TITLE Sample\nFILE data/run1.hkl\n", monoclinic, Box::Kind::warning, 'M', 'Y', "Sample", "run1.hkl"},
      {"SYST\n", "Crystallographic system was undefined!", Box::Kind::stop, ' ', 'Y', "", ""},
      {"SYST X\n", "Illegal crystal system: X", Box::Kind::stop, 'X', 'Y', "", ""},
  };
  for (const Case& c : cases) {
    klvr_test::write_file("job.qzf", c.lines);
    Selection_Settings s;
    s.keyword_file = "job.qzf";
    const Box b = sievra::read_keyword_file(s);
    EXPECT_EQ(b.text, c.message) << c.lines;
    EXPECT_EQ(b.kind, c.kind) << c.lines;
    EXPECT_EQ(s.input_error, c.kind == Box::Kind::stop) << c.lines;
    if (c.kind == Box::Kind::stop) continue;
    EXPECT_EQ(s.system, c.system) << c.lines;
    EXPECT_EQ(s.centring, c.centring) << c.lines;
    EXPECT_EQ(s.centred, c.centring == 'Y') << c.lines;
    EXPECT_EQ(s.title, c.title) << c.lines;
    EXPECT_EQ(s.reflection_file, c.file) << c.lines;
  }
  klvr_test::write_file("job.qzf",
                        "HKL_ 1\nPOWD\nTHRE 5.5\nNSIG 2,\nLAMB 1.5406\nCELL 5.43 7.21 9.88 90 90 90\n"
                        "ANGM 60.0\nDFWH 2.5\nother lines are ignored\n");
  Selection_Settings s;
  s.keyword_file = "job.qzf";
  EXPECT_EQ(sievra::read_keyword_file(s).kind, Box::Kind::warning);  // no SYST line
  EXPECT_FALSE(s.input_error);
  EXPECT_TRUE(s.powder);
  EXPECT_EQ(sievra::format_entry(s), 4);  // whatever HKL_ says
  EXPECT_EQ(s.format_kind, 1);
  EXPECT_FLOAT_EQ(s.threshold, 5.5f);
  EXPECT_FLOAT_EQ(s.nsigma, 2.0f);
  EXPECT_FLOAT_EQ(s.wavelength, 1.5406f);
  EXPECT_FLOAT_EQ(s.cell[2], 9.88f);
  EXPECT_FLOAT_EQ(s.max_angle, 60.0f);
  EXPECT_FLOAT_EQ(s.dfwh, 2.5f);
  EXPECT_EQ(sievra::cell_field_text(s), "  5.4300  7.2100  9.8800  90.000  90.000  90.000");

  Selection_Settings missing;
  missing.keyword_file = "nofile.qzf";
  const Box b = sievra::read_keyword_file(missing);
  EXPECT_EQ(b.kind, Box::Kind::error);
  EXPECT_EQ(b.text, "Error opening the file: nofile.qzf");
  EXPECT_TRUE(missing.input_error);
}

TEST(SievraSelection, SingleCrystalDataAcceptThe21cSettingAndListIt) {
  Selection_Settings s = single("p21c.hkl", p21c_data());
  const sievra::Run_Result r = sievra::select_space_groups(s);
  ASSERT_FALSE(r.box.shown()) << r.box.text;
  ASSERT_FALSE(r.groups.empty());
  EXPECT_EQ(r.groups[0].number, 14);  // most absences first
  const std::vector<std::string> l = listing("run.spg");
  EXPECT_EQ(r.listing_name, "run.spg");
  EXPECT_EQ(l[1], "     PROGRAM SIEVRA: attempt to select the possible space groups from ");
  EXPECT_EQ(l[9], "                Crystal System      : Monoclinic  ");
  EXPECT_NE(std::find(l.begin(), l.end(), "                Threshold in %      :     3.00"), l.end());
  const auto row =
      std::find_if(l.begin(), l.end(), [](const std::string& x) { return x.find("P 1 21/c 1") != std::string::npos; });
  ASSERT_NE(row, l.end());
  EXPECT_EQ(row->substr(0, 41), "        14                   P 1 21/c 1  ");
  EXPECT_EQ(row->size(), 10u + 19 + 12 + 10 + 15 + 8);
  EXPECT_EQ(r.window_lines.front(), "");
  EXPECT_EQ(r.window_lines.back() + " ", l.back() + " ");
}

TEST(SievraSelection, CentredRowsAreSkippedWhenTheSwitchIsOff) {
  // Only h + k even observed: the C-centred settings pass too.
  std::string data;
  for (int h = 0; h <= 3; ++h)
    for (int k = 0; k <= 3; ++k)
      for (int l = -2; l <= 2; ++l)
        if ((h + k) % 2 == 0 && h + k + std::abs(l) > 0) data += shelx(h, k, l, 1000, 10);
  for (bool centred : {false, true}) {
    Selection_Settings s = single("c.hkl", data);
    s.centred = centred;
    s.centring = centred ? 'Y' : 'N';
    const sievra::Run_Result r = sievra::select_space_groups(s);
    bool any_centred = false;
    for (const auto& g : r.groups) any_centred = any_centred || g.hm[0] != 'P';
    EXPECT_EQ(any_centred, centred);
  }
}

TEST(SievraSelection, TheThresholdAndTheGoodnessAreStrict) {
  // 0 1 0 (absent in P 1 21 1) at exactly T = 50 % of 1000: it neither
  // rejects the group nor counts; at 3 sigma exactly it is not good.
  std::string base;
  for (int h = 1; h <= 6; ++h) base += shelx(h, 1, 1, 1000, 10);
  struct Case {
    double i, sigma;
    bool p21_accepted;
    int p21_absences;
  };
  const Case cases[] = {{500.0, 1.0, true, 0}, {500.01, 1.0, false, 0}, {499.0, 1.0, true, 1}, {600.0, 200.0, true, 1}};
  ASSERT_EQ(50.0f * 0.01f * 1000.0f, 500.0f);
  for (const Case& c : cases) {
    Selection_Settings s = single("t.hkl", base + shelx(0, 1, 0, c.i, c.sigma));
    s.threshold = 50.0f;
    const sievra::Run_Result r = sievra::select_space_groups(s);
    const auto g = std::find_if(r.groups.begin(), r.groups.end(), [](const auto& x) { return x.hm == "P 1 21 1    "; });
    EXPECT_EQ(g != r.groups.end(), c.p21_accepted) << c.i;
    if (g != r.groups.end()) EXPECT_EQ(g->absences, c.p21_absences) << c.i;
  }
}

// The bundled PbSO4 job run, then Browse... of its file, then run again:
// the setting keeps the percentage typed (which Browse shows in its
// field), so the second run tests the same absolute threshold and accepts
// the same groups.
TEST(SievraSelection, ARunKeepsThePercentageForBrowseAndTheNextRun) {
  for (const char* n : {"pbso4.qzf", "pbso4.hkl"})
    std::filesystem::copy_file(klvr_test::source_path(std::string("examples/sievra/") + n), n,
                               std::filesystem::copy_options::overwrite_existing);
  Selection_Settings s;
  s.keyword_file = "pbso4.qzf";
  ASSERT_FALSE(sievra::read_keyword_file(s).shown());
  const sievra::Run_Result first = sievra::select_space_groups(s);
  ASSERT_FALSE(first.box.shown()) << first.box.text;
  EXPECT_FLOAT_EQ(s.threshold, 3.0f);
  const sievra::Inspection shown = sievra::inspect_reflection_file("pbso4.hkl", "pbso4", s);
  EXPECT_TRUE(shown.thresholds);
  EXPECT_FLOAT_EQ(s.threshold, 3.0f);
  const sievra::Run_Result second = sievra::select_space_groups(s);
  ASSERT_EQ(second.groups.size(), first.groups.size());
  for (std::size_t i = 0; i < first.groups.size(); ++i) EXPECT_EQ(second.groups[i].number, first.groups[i].number);
  EXPECT_LT(first.groups.size(), 59u);  // not every orthorhombic group
  EXPECT_EQ(first.groups.front().number, 62);
}

TEST(SievraReaders, EndRulesOfTheFourKinds) {
  // SHELX: a closing 0 0 0 line is a reflection.
  {
    Selection_Settings s = single("z.hkl", p21c_data() + shelx(0, 0, 0, 0, 0));
    sievra::select_space_groups(s);
    Selection_Settings t = single("y.hkl", p21c_data());
    t.code = "other";
    sievra::select_space_groups(t);
    EXPECT_EQ(listed_reflections(listing("run.spg")), listed_reflections(listing("other.spg")) + 1);
  }
  // CIF: the values are read as the CIF syntax has them (blank-separated,
  // in any columns, with an uncertainty in brackets, a loop of more
  // columns); the loop ends before 0 0 0 (they had been read in fixed
  // columns: these gave no reflection at all).
  {
    std::string loop =
        "data_x\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
        "_refln_F_squared_sigma\n_refln_nonius_diffracted_cos_cstar\n";
    std::string body;
    for (int h = 1; h <= 6; ++h) body += std::to_string(h) + " 1 1 1000.0(12) 10.0 0.3\n";
    body += "0 0 0 0 0 0.1\n2 2 2 99999999 100 0.2\n";
    Selection_Settings s = single("c.cif", loop + body);
    s.format_kind = 2;
    s.cif = true;
    const sievra::Run_Result r = sievra::select_space_groups(s);
    const std::vector<std::string> l = listing("run.spg");
    EXPECT_EQ(listed_reflections(l), 6);
    EXPECT_NE(std::find(l.begin(), l.end(), "       1   1   1   1000.0000     10.0000   1"), l.end());
    EXPECT_FALSE(r.box.shown()) << r.box.text;
  }
  // Free form: a reflection over two lines.
  {
    std::string text = "1 1\n1 500 5\n";
    for (int h = 2; h <= 6; ++h) text += std::to_string(h) + " 1 1 500 5 extra\n";
    Selection_Settings s = single("f.hkl", text);
    s.format_kind = 1;
    sievra::select_space_groups(s);
    EXPECT_EQ(listed_reflections(listing("run.spg")), 6);
  }
  // Powder: 200 declared, the angle limit reached at the 150th.
  {
    std::string text = "Pattern of a test\n 200  other items\n";
    for (int i = 1; i <= 200; ++i) {
      char b[96];
      std::snprintf(b, sizeof b, "%4d%4d%4d%4d %12.3f %10.3f %10.4f %8.4f\n", i, 0, 0, 2, 100.0 + i, 1.0,
                    i < 150 ? 10.0 + 0.2 * i : 45.0, 0.05);
      text += b;
    }
    Selection_Settings s = single("p.hkl", text);
    s.powder = true;
    s.cell = {5, 6, 7, 90, 90, 90};
    s.wavelength = 1.54f;
    const sievra::Run_Result r = sievra::select_space_groups(s);
    ASSERT_FALSE(r.box.shown()) << r.box.text;
    EXPECT_EQ(listed_reflections(listing("run.spg")), 148);  // 149 kept, the last never listed
    EXPECT_EQ(s.title, "Pattern of a test");
  }
}

// A reflection that cannot be read is refused with the file and its line,
// whatever the kind (the reading had stopped there without a word, 100 of
// 2,258 reflections kept); a CIF whose loop yields nothing says so (it
// had ended the program with "Too few GOOD reflections!"), as does one
// whose values are no whole number of rows.
TEST(SievraReaders, AnUnreadableReflectionIsRefusedAtItsLine) {
  std::string many;
  for (int i = 0; i < 150; ++i) many += shelx(1 + i % 5, i / 5 % 4, i / 20, 500, 5);
  std::string bad_shelx = many;
  bad_shelx.insert(100 * 29, "   1   2   3  abc.de    1.00\n");
  std::string free_form;
  for (int h = 1; h <= 6; ++h) free_form += std::to_string(h) + " 1 1 500 5\n";
  const std::string cif_head =
      "data_x\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
      "_refln_F_squared_sigma\n";
  struct Case {
    const char* name;
    std::string text;
    int format_kind;
    bool powder;
    std::string message;
  };
  const Case cases[] = {
      {"shelx.hkl", bad_shelx, 0, false,
       "The reflection at line 101 of file shelx.hkl cannot be read: 1   2   3  abc.de    1.00"},
      {"free.hkl", free_form + "7 1 x 500 5\n" + free_form, 1, false,
       "The reflection at line 7 of file free.hkl cannot be read: 7 1 x 500 5"},
      {"powder.hkl", "Pattern\n 8\n" + std::string("1 0 0 1 100 1 10 0.1\n2 0 0 1 100 1 11 nan\n"), 1, true,
       "The reflection at line 4 of file powder.hkl cannot be read: 2 0 0 1 100 1 11 nan"},
      {"word.cif", cif_head + "1 1 1 100 1\n1 2 1 abc 1\n", 2, false,
       "The value abc of _refln_F_squared_meas at line 9 of file word.cif is no number"},
      {"index.cif", cif_head + "1 1 1.5 100 1\n", 2, false,
       "The value 1.5 of _refln_index_l at line 8 of file index.cif is no number"},
      // A last row cut short: each column had kept its own values, the
      // shortest setting the count (567 good reflections for 568).
      {"cut.cif", cif_head + free_form + "7 1 1 500\n", 2, false,
       "The last row of the reflection loop at line 14 of file cut.cif is incomplete (4 of its 5 values)"},
      {"cutnext.cif", cif_head + free_form + "7 1\n1\n_cell_length_a 5\n", 2, false,
       "The last row of the reflection loop at line 14 of file cutnext.cif is incomplete (3 of its 5 values)"},
      {"empty.cif", "data_x\n_cell_length_a 5\n", 2, false,
       "The file empty.cif holds no reflection loop that can be read (_refln_index_h, _refln_index_k, "
       "_refln_index_l, _refln_F_squared_meas, _refln_F_squared_sigma)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection_Settings s = single(c.name, c.text);
    s.format_kind = c.format_kind;
    s.cif = c.format_kind == 2;
    s.powder = c.powder;
    s.wavelength = 1.54f;
    s.cell = {5, 6, 7, 90, 90, 90};
    const sievra::Run_Result r = sievra::select_space_groups(s);
    EXPECT_EQ(r.box.kind, Box::Kind::error);
    EXPECT_EQ(r.box.text, c.message);
    EXPECT_FALSE(r.program_ends);
  }
  // Unknown intensities ("?") leave their reflections out.
  std::string known;
  for (int h = 1; h <= 6; ++h) known += std::to_string(h) + " 1 1 500 5\n";
  Selection_Settings s = single("unknown.cif", cif_head + known + "7 1 1 ? ?\n");
  s.format_kind = 2;
  s.cif = true;
  const sievra::Run_Result r = sievra::select_space_groups(s);
  EXPECT_FALSE(r.box.shown()) << r.box.text;
  EXPECT_EQ(listed_reflections(listing("run.spg")), 6);
}

// A CIF reflection loop's values fill its rows in order, however they stand
// on the lines: several rows on a line, a row over two lines, a mix, a line
// longer than the other kinds' working width (its values past column 256
// had been lost, or a number cut short). Each gives the listing of the loop
// written a row a line; a cut last row is still refused.
TEST(SievraReaders, CifRowsAreCountedInValuesNotLines) {
  const std::string head =
      "data_x\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
      "_refln_F_squared_sigma\n";
  std::vector<std::string> rows;
  for (int h = 1; h <= 24; ++h)
    rows.push_back(std::to_string(h % 6 + 1) + " " + std::to_string(h / 6) + " " + std::to_string(h % 4) + " " +
                   std::to_string(1000 + 37 * h) + ".25(3) " + std::to_string(10 + h) + ".5");
  // The rows joined k to a line.
  auto joined = [&](std::size_t k) {
    std::string t;
    for (std::size_t i = 0; i < rows.size(); ++i) t += rows[i] + ((i + 1) % k == 0 ? "\n" : " ");
    return t;
  };
  // The reflections of a listing: the lines under the column heads.
  auto reflections = [](const std::vector<std::string>& lines) {
    std::vector<std::string> r;
    const auto head = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("       h   k   l", 0) == 0; });
    for (auto i = head; i != lines.end() && (i == head || !i->empty()); ++i) r.push_back(*i);
    return r;
  };
  Selection_Settings one = single("one.cif", head + joined(1));
  one.format_kind = 2;
  one.cif = true;
  one.code = "one";
  ASSERT_FALSE(sievra::select_space_groups(one).box.shown());
  const std::vector<std::string> want = reflections(listing("one.spg"));
  ASSERT_EQ(want.size(), 25u);

  std::string mixed;  // rows cut at every third value, the next begun on the same line
  int n = 0;
  for (const std::string& r : rows) {
    std::istringstream words(r);
    std::string w;
    while (words >> w) mixed += w + (++n % 3 == 0 ? "\n" : " ");
  }
  struct Case {
    const char* name;
    std::string body;
    std::string message;
  };
  const Case cases[] = {
      {"two.cif", joined(2), ""},
      {"long.cif", joined(12), ""},  // lines of about 340 characters
      {"spanning.cif", mixed, ""},
      {"cut.cif", joined(3) + "7 1 1 500\n",
       "The last row of the reflection loop at line 16 of file cut.cif is incomplete (4 of its 5 values)"},
      {"cutline.cif", joined(2) + "7 1 1 500 5 8 1\n",
       "The last row of the reflection loop at line 20 of file cutline.cif is incomplete (2 of its 5 values)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection_Settings s = single(c.name, head + c.body);
    s.format_kind = 2;
    s.cif = true;
    const sievra::Run_Result r = sievra::select_space_groups(s);
    EXPECT_EQ(r.box.text, c.message);
    if (c.message.empty()) {
      EXPECT_EQ(reflections(listing("run.spg")), want);
    }
  }
}

TEST(SievraSelection, RunsThatStopAndTheirMessages) {
  struct Case {
    const char* text;
    bool powder;
    const char* message;
    bool ends;
    bool empty_listing;
  };
  std::string four_good;
  for (int h = 1; h <= 4; ++h) four_good += shelx(h, 1, 1, 100, 1);
  four_good += shelx(5, 1, 1, 3, 1);  // exactly 3 sigma: not good
  std::string three_powder = "title\n 6\n";
  for (int i = 1; i <= 6; ++i)
    three_powder += std::to_string(i) + " 0 0 1 100 1 " + std::to_string(i < 4 ? 10 + i : 90) + " 0.1\n";
  const std::string few = "Too few GOOD reflections! \r\n";
  const Case cases[] = {
      {four_good.c_str(), false, "Too few GOOD reflections! \r\nHumm..., re-measure your crystal!", true, false},
      {three_powder.c_str(), true, "Too few GOOD reflections! \r\n... diminish de value of DFW, now DFW=   1.5000",
       true, false},
      {"title\n 4\n1 0 0 1 1 1 10 0.1\n", true, "The number of reflections read  4 is too low!", false, true},
      {"title\n four\n", true, "Error reading the number of reflections in file q.hkl", false, true},
  };
  for (const Case& c : cases) {
    Selection_Settings s = single("q.hkl", c.text);
    s.powder = c.powder;
    s.wavelength = 1.54f;
    s.cell = {5, 6, 7, 90, 90, 90};
    std::filesystem::remove("run.spg");
    const sievra::Run_Result r = sievra::select_space_groups(s);
    EXPECT_EQ(r.box.text, c.message);
    EXPECT_EQ(r.program_ends, c.ends) << c.message;
    ASSERT_TRUE(std::filesystem::exists("run.spg")) << c.message;
    const std::vector<std::string> l = listing("run.spg");
    EXPECT_EQ(l.empty(), c.empty_listing) << c.message;
    if (!l.empty()) EXPECT_EQ(l.back().find(" => Number of good"), std::string::npos);
  }
  (void)few;

  Selection_Settings s;
  s.reflection_file = "absent";
  s.code = "gone";
  const sievra::Run_Result r = sievra::select_space_groups(s);
  EXPECT_EQ(r.box.text, "Sorry, not found the reflection file absent.hkl");
  EXPECT_TRUE(r.window_lines.empty());
  EXPECT_FALSE(std::filesystem::exists("gone.spg"));
}

TEST(SievraSelection, ABlankCodeNamesTheListingSpgAlone) {
  Selection_Settings s = single("p21c.hkl", p21c_data());
  s.code = "";
  EXPECT_EQ(sievra::select_space_groups(s).listing_name, ".spg");
  EXPECT_TRUE(std::filesystem::exists(".spg"));
}

TEST(SievraSelection, PowderMeritsRankByDistinctPositions) {
  // A primitive cubic pattern with every reflection observed.
  std::string text = "cubic\n 40\n";
  int n = 0;
  for (int h = 0; h <= 4 && n < 40; ++h)
    for (int k = 0; k <= h && n < 40; ++k)
      for (int l = 0; l <= k && n < 40; ++l) {
        if (h + k + l == 0) continue;
        // The pattern ends at the first reflection beyond the sphere.
        const double sin_theta = 1.54 * std::sqrt(h * h + k * k + l * l) / (2 * 4.0);
        if (sin_theta > 1.0) {
          n = 40;
          break;
        }
        const double tt = 2 * std::asin(sin_theta) * 180 / std::numbers::pi;
        char b[96];
        std::snprintf(b, sizeof b, "%d %d %d 1 1000 10 %.4f 0.01\n", h, k, l, tt);
        text += b;
        ++n;
      }
  Selection_Settings s = single("cub.hkl", text);
  s.powder = true;
  s.system = 'C';
  s.cell = {4, 4, 4, 90, 90, 90};
  s.wavelength = 1.54f;
  s.max_angle = 140.0f;
  const sievra::Run_Result r = sievra::select_space_groups(s);
  ASSERT_FALSE(r.box.shown()) << r.box.text;
  ASSERT_FALSE(r.groups.empty());
  int largest = 0;
  for (const auto& g : r.groups) largest = std::max(largest, g.positions);
  for (std::size_t i = 0; i < r.groups.size(); ++i) {
    EXPECT_FLOAT_EQ(r.groups[i].merit, float(largest) / float(r.groups[i].positions));
    if (i > 0) EXPECT_LE(r.groups[i - 1].positions, r.groups[i].positions);
  }
  EXPECT_FLOAT_EQ(r.groups.back().merit, 1.0f);
  const std::vector<std::string> l = listing("run.spg");
  EXPECT_EQ(l.back().substr(l.back().size() - 8), "    1.00");
}

TEST(SievraRun, TheFieldsAndTheirChecks) {
  sievra::Run_Fields f;
  f.cell = "5 6 7 90 90 90";
  f.wavelength = "1.54";
  f.reflection_file = "x.hkl";
  f.threshold = "3.00";
  f.nsigma = "3.00";
  f.max_angle = "40";
  f.dfwh = "1.5";
  Selection_Settings s;
  EXPECT_FALSE(sievra::take_run_fields(f, s).shown());
  EXPECT_FLOAT_EQ(s.cell[1], 6.0f);
  struct Case {
    std::string sievra::Run_Fields::*field;
    const char* value;
    const char* message;
  };
  const Case cases[] = {{&sievra::Run_Fields::cell, "5 6 7 90 90", "Bad Cell Parameters!"},
                        {&sievra::Run_Fields::reflection_file, " ", "Please, Check your Input Information. Try again!"},
                        {&sievra::Run_Fields::threshold, "3,0x", "Please, Check your Input Information. Try again!"}};
  for (const Case& c : cases) {
    sievra::Run_Fields g = f;
    g.*c.field = c.value;
    Selection_Settings t;
    EXPECT_EQ(sievra::take_run_fields(g, t).text, c.message) << c.value;
    EXPECT_TRUE(t.input_error);
  }
  sievra::Run_Fields blank = f;
  blank.system_entry = 7;
  EXPECT_EQ(sievra::take_run_fields(blank, s).text, "Crystallographic system was undefined!");
}

TEST(SievraBrowse, TheFirstLinesOrTheCifDecideTheKind) {
  Selection_Settings s;
  klvr_test::write_file("x.CIF",
                        "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                        "_symmetry_space_group_name_H-M 'P n m a'\n_symmetry_cell_setting 'orthorhombic'\n"
                        "_diffrn_radiation_wavelength ?\n_diffrn_radiation_wavelength_id\n0.71073 a\n");
  sievra::Inspection i = sievra::inspect_reflection_file("/somewhere/x.CIF", "", s);
  EXPECT_TRUE(s.cif);
  EXPECT_EQ(s.code, "x");
  EXPECT_EQ(i.code, "x");
  EXPECT_EQ(i.format_entry, 3);
  EXPECT_EQ(i.system_entry, 2);
  EXPECT_FLOAT_EQ(s.wavelength, 0.71073f);
  EXPECT_EQ(i.lambda, "     0.71073");

  klvr_test::write_file("p.hkl", "Pattern of x  Lambda: 1.5406 more\nN  SPGr: P n m a\n");
  i = sievra::inspect_reflection_file("p.hkl", "keep", s);
  EXPECT_FALSE(s.cif);
  EXPECT_TRUE(s.powder);
  EXPECT_EQ(i.format_entry, 4);
  EXPECT_FALSE(i.cell.has_value());          // no "CELL:"
  EXPECT_FALSE(i.system_entry.has_value());  // no "<-"
  EXPECT_FALSE(i.code.has_value());
  EXPECT_EQ(i.lambda, "      1.5406");

  klvr_test::write_file("q.hkl", "title CELL:  4 4 4 90 90 90\n 12 SPGr: F m -3 m <- a remark\n");
  i = sievra::inspect_reflection_file("q.hkl", "keep", s);
  EXPECT_FALSE(s.powder);
  EXPECT_EQ(i.format_entry, 1);
  EXPECT_EQ(i.cell, "4 4 4 90 90 90");
  EXPECT_EQ(i.system_entry, 6);
}

}  // namespace
