// Simudif's keyword file: Save then Open gives back every field (the step,
// the range and the angles to four decimals: a step of 0.025 and an angle
// of 96.123 survive), the column rules of the keywords, SupCel and
// Jobtype, the fallbacks of keywords that do not read, the Template, and
// the messages of files that cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/runtime/ftext.h"
#include "tests/programs/simudif/model/simudif_test_support.h"
#include "tests/support/files.h"

namespace {

using simudif::Simudif_State;

// Save writes the state to saved.qzf, the state is cleared, and the file is read into it again, so
// a field that Save drops or the reader misplaces shows as a difference.
TEST(SimudifKeywords, SaveThenOpenGivesBackEveryField) {
  Simudif_State& s = simudif_test::read_state("round.qzf",
                                              "Title  A long title kept whole\n"
                                              "Cell  7.1234 8.2345 9.3456 96.123 101.987 88.456\n"
                                              "Spgr P -1\n"
                                              "Atom LongLabel123 Fe 0.1234 0.2345 0.3456 0.5432 0.5\n"
                                              "Atom O1 O 0.5 0.5 0.5 1.25 1.0\n");
  // These values have no more decimals than Save prints (five for the wavelength and U, V, W, X,
  // three for the background, two for the sizes). A finer value would come back rounded and fail
  // the comparisons below.
  s.params.radiation = 0;
  s.params.lambda = 0.70932f;
  s.params.u = 0.0123f;
  s.params.v = -0.0234f;
  s.params.w = 0.0345f;
  s.params.x = 0.0056f;
  s.params.thmin = 1.0f;
  // From 1 to 140 this step makes 139 / 0.025 = 5560 intervals, hence 5561 points. Two decimals in
  // the Pattern line could not hold it and would change that count.
  s.params.step = 0.025f;
  s.params.thmax = 140.0f;
  s.params.background = 123.456f;
  s.params.lorentzian_size = 1234.5f;
  s.params.gaussian_size = 2345.6f;
  s.save_reflections = true;
  s.supercell = true;
  s.n1 = 2;
  s.n2 = 3;
  s.n3 = 4;
  s.save_atoms = true;
  s.box = 0.125f;
  ASSERT_EQ(simudif::save_keyword_file(s, "saved.qzf"), "");
  // A copy by value, because the state is cleared and refilled below while the cell, the space
  // group and the coordinates are still needed for comparison.
  const Simudif_State saved = s;

  Simudif_State& r = simudif::state();
  // Clearing comes before the read, so that no value assigned above can stand in for one the file
  // failed to give back.
  r = Simudif_State{};
  simudif::set_default_parameters(r);
  r.file_name = "saved.qzf";
  ASSERT_EQ(simudif::read_input_file(r), "");
  EXPECT_EQ(r.params.title.trimmed(), "A long title kept whole");
  for (int k = 1; k <= 3; ++k) {
    // The Cell line carries four decimals, so the tolerance is one unit of the last printed digit.
    EXPECT_NEAR(r.cell.lengths(k), saved.cell.lengths(k), 1e-4f);
    EXPECT_NEAR(r.cell.angles(k), saved.cell.angles(k), 1e-4f);
  }
  EXPECT_EQ(r.spg.hm_symbol.trimmed(), saved.spg.hm_symbol.trimmed());
  EXPECT_EQ(r.params.radiation, 0);
  EXPECT_FLOAT_EQ(r.params.lambda, 0.70932f);
  EXPECT_FLOAT_EQ(r.params.u, 0.0123f);
  EXPECT_FLOAT_EQ(r.params.v, -0.0234f);
  EXPECT_FLOAT_EQ(r.params.w, 0.0345f);
  EXPECT_FLOAT_EQ(r.params.x, 0.0056f);
  EXPECT_FLOAT_EQ(r.params.step, 0.025f);
  EXPECT_FLOAT_EQ(r.params.thmin, 1.0f);
  EXPECT_FLOAT_EQ(r.params.thmax, 140.0f);
  EXPECT_FLOAT_EQ(r.params.background, 123.456f);
  EXPECT_FLOAT_EQ(r.params.lorentzian_size, 1234.5f);
  EXPECT_FLOAT_EQ(r.params.gaussian_size, 2345.6f);
  EXPECT_TRUE(r.save_reflections);
  EXPECT_TRUE(r.supercell);
  EXPECT_TRUE(r.save_atoms);
  EXPECT_EQ(r.n1, 2);
  EXPECT_EQ(r.n2, 3);
  EXPECT_EQ(r.n3, 4);
  EXPECT_FLOAT_EQ(r.box, 0.125f);
  // Stops the test here if the count is wrong, before atoms(1) is looked at; the atoms count from
  // 1.
  ASSERT_EQ(r.atoms.n_atoms, 2);
  // Save writes eight characters of the label; the library's qzf reader
  // takes five of them back.
  EXPECT_EQ(r.atoms.atoms(1).label.trimmed(), "LongL");
  EXPECT_EQ(r.atoms.atoms(1).element_symbol.trimmed(), "Fe");
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(r.atoms.atoms(1).coords(k), saved.atoms.atoms(1).coords(k));
  EXPECT_FLOAT_EQ(r.atoms.atoms(1).b_iso, 0.5432f);
  EXPECT_FLOAT_EQ(r.atoms.atoms(1).occupancy, 0.5f);
  // The default range at a step of 0.025 keeps its 5561 points.
  EXPECT_EQ(static_cast<int>((r.params.thmax - r.params.thmin) / r.params.step + 1.02f), 5561);
}

// Fixes the saved text character by character. The widths matter to the reader as well: UVWX is
// followed by nine blanks here, while a single blank would stop it from being recognised.
TEST(SimudifKeywords, SavedLinesHaveTheirLayouts) {
  Simudif_State& s = simudif_test::read_state("lay.qzf", simudif_test::nacl_qzf);
  ASSERT_EQ(simudif::save_keyword_file(s, "lay_saved.qzf"), "");
  const auto lines = klvr_test::read_lines("lay_saved.qzf");
  // The count is asserted first because the lines are then taken by index. It also shows that no
  // optional line, such as SupCel, has been added.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Title  NaCl test");
  EXPECT_EQ(lines[1], "Cell     5.6400    5.6400    5.6400   90.0000   90.0000   90.0000");
  EXPECT_EQ(lines[2], "Spgr F m -3 m");
  EXPECT_EQ(lines[3], "Jobtype   Neutrons");
  EXPECT_EQ(lines[4], "Lambda      1.56000");
  EXPECT_EQ(lines[5], "UVWX         0.02000       -0.02000        0.12000        0.00150");
  EXPECT_EQ(lines[6], "Pattern      10.0000      0.0500    140.0000");
  EXPECT_EQ(lines[7], "Backgd       20.000");
  EXPECT_EQ(lines[8], "Size_LG    4900.00   4900.00");
  // The occupancy has six decimals where the coordinates have four; with four, 0.020833 would be
  // saved as 0.0208.
  EXPECT_EQ(lines[9], "Atom Na1       Na        0.0000        0.0000        0.0000      0.6000    0.020833");
}

// Each keyword line read into a fresh state; the field that results.
struct Keyword_Case {
  const char* line;
  // A key that field_of understands; a new key needs a branch there too.
  const char* what;
  float want;
};

// Turns the field a case names into a float, so that numbers, flags and the supercell can share
// one table and one comparison.
float field_of(const Simudif_State& s, std::string_view what) {
  if (what == "u") return s.params.u;
  if (what == "x") return s.params.x;
  if (what == "lambda") return s.params.lambda;
  if (what == "background") return s.params.background;
  if (what == "step") return s.params.step;
  if (what == "thmax") return s.params.thmax;
  if (what == "lsize") return s.params.lorentzian_size;
  if (what == "box") return s.box;
  if (what == "radiation") return static_cast<float>(s.params.radiation);
  // Packs the three multipliers into one number, 2 3 4 giving 2 * 100 + 3 * 10 + 4 = 234. This is
  // unambiguous only for single digits; 0 means that no supercell was set.
  if (what == "supercell") return s.supercell ? static_cast<float>(s.n1 * 100 + s.n2 * 10 + s.n3) : 0.0f;
  if (what == "save_atoms") return s.save_atoms ? 1.0f : 0.0f;
  // An unknown key gives a value that no case expects, so a misspelt one fails instead of passing
  // unnoticed.
  return -999.0f;
}

TEST(SimudifKeywords, KeywordColumnsFallbacksAndFlags) {
  const Keyword_Case cases[] = {
      {"UVWX   0.1 0.2 0.3 0.4", "u", 0.1f},
      {"UVWX   0.1 0.2 0.3 0.4", "x", 0.4f},
      // A single blank after UVWX: the first seven characters are no keyword.
      {"UVWX 0.1 0.2 0.3 0.4", "u", 0.02f},
      {"uvwx   0.1 0.2 0.3", "u", 0.02f},  // three values: the fallback for all four
      {"uvwx   0.1 0.2 0.3", "x", 0.0015f},
      {"  Lambda 0.5", "lambda", 0.5f},  // leading blanks removed
      {"Lambda nonsense", "lambda", 1.56f},
      {"Backgd 55", "background", 55.0f},
      {"Backgd", "background", 20.0f},
      {"Pattern  5 0.1 100", "step", 0.1f},
      {"Pattern  5 0.1", "thmax", 140.0f},
      {"Size_LG  300 400", "lsize", 300.0f},
      {"Size_LG  300", "lsize", 4900.0f},
      {"RandomB 0.3", "box", 0.3f},
      {"RandomB x", "box", 0.5f},
      {"Jobtype   neutrons", "radiation", 1.0f},
      {"Jobtype   Neutrons", "radiation", 1.0f},
      {"Jobtype   X-rays", "radiation", 0.0f},
      {"Jobtype   electrons", "radiation", 0.0f},
      {"SupCel  2 3 4 Y", "supercell", 234.0f},
      {"SupCel  2 3 4 Y", "save_atoms", 1.0f},
      {"SupCel  2 3 4 N", "save_atoms", 0.0f},
      {"SupCel  2 3 4", "supercell", 234.0f},  // no letter: the atoms are not saved
      {"SupCel  2 3 4", "save_atoms", 0.0f},
      {"Supcel 2 2 2 y", "save_atoms", 1.0f},
  };
  for (const Keyword_Case& c : cases) {
    // The keyword goes ahead of the cell and the atom, since keywords after the first atom line
    // are not read.
    const std::string text = std::string(c.line) +
                             "\nCell 4 4 4 90 90 90\nSpgr P m -3 m\nAtom Cu Cu 0 0 0 0.5 0.020833\n";
    Simudif_State& s = simudif_test::read_state("kw.qzf", text);
    s.params.radiation = 0;  // a line that sets nothing leaves X-rays
    // The radiation cases read the same file again from a state set to 0 beforehand, so a result
    // of 1 has to come from the Jobtype line. The file name is set again because clearing the
    // state removed it.
    if (std::string_view(c.what) == "radiation") {
      s = Simudif_State{};
      simudif::set_default_parameters(s);
      s.params.radiation = 0;
      s.file_name = "kw.qzf";
      ASSERT_EQ(simudif::read_input_file(s), "");
    }
    EXPECT_FLOAT_EQ(field_of(s, c.what), c.want) << c.line << " -> " << c.what;
  }
}

TEST(SimudifKeywords, TitleRulesAndKeywordsAfterTheAtoms) {
  Simudif_State& s = simudif_test::read_state(
      "title.qzf", "Title   Spaces before   and inside  \nCell 4 4 4 90 90 90\nSpgr P m -3 m\n"
                   "Atom Cu Cu 0 0 0 0.5 0.020833\nLambda 0.3\n");
  EXPECT_EQ(s.params.title.trimmed(), "Spaces before   and inside");
  EXPECT_FLOAT_EQ(s.params.lambda, 1.56f);  // after the first atom line: not read
  Simudif_State& t = simudif_test::read_state("title2.qzf",
                                              "Title X\nCell 4 4 4 90 90 90\nSpgr P m -3 m\nAtom Cu Cu 0 0 0 0.5 1\n");
  // With one blank after Title the default title stays, whereas the two and three blanks used
  // elsewhere in these tests give the file's own title.
  EXPECT_EQ(t.params.title.trimmed(), "Default Powder Pattern (neutrons)");
}

// Each file opened starts from the defaults for what it does not say: the
// supercell, the displacements and the wavelength of the file opened
// before neither distort its pattern nor enter its Save.
TEST(SimudifKeywords, EachFileStartsFromTheDefaults) {
  const std::string nacl = klvr_test::read_file(klvr_test::source_path("examples/simudif/nacl.qzf"));
  Simudif_State& fresh = simudif_test::read_state("nacl.qzf", nacl);
  ASSERT_EQ(simudif::calculate_powder_pattern(fresh), "");
  // The points are copied out because later reads and calculations work on the program's state
  // again and may replace the pattern.
  const std::vector<float> want(fresh.pattern.ycalc.data(), fresh.pattern.ycalc.data() + fresh.pattern.npts);

  Simudif_State& s = simudif_test::read_state(
      "sc1.qzf", "Supcel  2 1 1 N\nRandomB 0.3\nLambda 1.2\nUVWX   0.1 0.1 0.1 0.1\nCell 4 4 4 90 90 90\n"
                 "Spgr P m -3 m\nAtom Cu Cu 0 0 0 0.5 1\n");
  // Makes sure the first file really switched the supercell on; otherwise the checks that it is
  // gone afterwards would prove nothing.
  ASSERT_TRUE(s.supercell);
  ASSERT_FLOAT_EQ(s.box, 0.3f);
  // A file that says none of them: no supercell, the default wavelength.
  klvr_test::write_file("plain.qzf", "Cell 4 4 4 90 90 90\nSpgr P m -3 m\nAtom Cu Cu 0 0 0 0.5 1\n");
  // Only the file name changes here. The state is deliberately not cleared, so the return to the
  // defaults must be the work of read_input_file itself.
  s.file_name = "plain.qzf";
  ASSERT_EQ(simudif::read_input_file(s), "");
  EXPECT_FALSE(s.supercell);
  EXPECT_EQ(s.n1, 1);
  EXPECT_FLOAT_EQ(s.box, 0.0f);
  EXPECT_FLOAT_EQ(s.params.lambda, 1.56f);
  EXPECT_FLOAT_EQ(s.params.u, 0.02f);
  EXPECT_EQ(s.params.title.trimmed(), "Default Powder Pattern (neutrons)");
  // The example after the supercell file: the example's own pattern, and
  // its Save writes no supercell.
  s.file_name = "sc1.qzf";
  // The supercell file is read once more so that the example directly follows a file with foreign
  // settings, not the plain one that has already restored the defaults.
  ASSERT_EQ(simudif::read_input_file(s), "");
  s.file_name = "nacl.qzf";
  s.code = "nacl";
  ASSERT_EQ(simudif::read_input_file(s), "");
  ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
  ASSERT_EQ(static_cast<std::size_t>(s.pattern.npts), want.size());
  // Compared exactly, without a tolerance: the same input through the same calculation must give
  // the same floats, and the smallest difference would mean that something was carried over.
  for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(s.pattern.ycalc.data()[i], want[i]) << i;
  ASSERT_EQ(simudif::save_keyword_file(s, "nacl.qzf"), "");
  const std::string saved = klvr_test::read_file("nacl.qzf");
  EXPECT_EQ(saved.find("SupCel"), std::string::npos);
  EXPECT_EQ(saved.find("RandomB"), std::string::npos);
  // The example's own wavelength, which is neither the 1.2 of the supercell file nor the default
  // 1.56.
  EXPECT_NE(saved.find("Lambda      1.54056"), std::string::npos);
}

TEST(SimudifKeywords, PowfileNamesTheOutputAndTheLimitFollowsTwoThetaMax) {
  Simudif_State& s = simudif_test::read_state(
      "pow.qzf", "POWfile  mine.dat\nPattern  1 0.05 170\nLambda 1.5\nCell 4 4 4 90 90 90\nSpgr P m -3 m\n"
                 "Atom Cu Cu 0 0 0 0.5 1\n");
  EXPECT_EQ(s.output_file, "mine.dat");
  // The limit is sin((2theta max + 10) / 2) / lambda in degrees: for 170 the angle is 90, its sine
  // 1, and the limit 1 / 1.5.
  EXPECT_FLOAT_EQ(s.params.stlmax, 1.0f / 1.5f);
  // For 140 the angle is (140 + 10) / 2 = 75 degrees, which gives about 0.9659 / 1.56 = 0.619.
  EXPECT_NEAR(simudif::max_stl(140.0f, 1.56f), std::sin(75.0 * 3.14159265358979 / 180.0) / 1.56, 1e-6);
  // Here the angle would be 92.5 degrees, past the top of the sine, which would give about 0.4995;
  // the limit stays at 1 / lambda = 0.5 instead.
  EXPECT_FLOAT_EQ(simudif::max_stl(175.0f, 2.0f), 0.5f);
}

// Each file opened names its own pattern: the next one never writes over
// the pattern of the one before, unless it names that file itself.
TEST(SimudifKeywords, EachFileOpenedNamesItsOwnPattern) {
  const std::string body = "Cell 4 4 4 90 90 90\nSpgr P m -3 m\nAtom Cu Cu 0 0 0 0.5 1\n";
  Simudif_State& s = simudif_test::read_state("first.qzf", body);
  EXPECT_EQ(s.output_file, "first_simfa.dat");
  const struct {
    const char* file;
    const char* text_head;
    const char* want;
  } opened[] = {
      {"second.qzf", "", "second_simfa.dat"},
      {"named.qzf", "POWfile  mine.dat\n", "mine.dat"},
      {"first.qzf", "", "first_simfa.dat"},
  };
  // The order of the table matters: first.qzf is opened again right after the file with a POWfile
  // line, so mine.dat must not stick to a file that names no output.
  for (const auto& o : opened) {
    klvr_test::write_file(o.file, std::string(o.text_head) + body);
    s.file_name = o.file;
    // The code is set before the read, because the default output name is built from it: second
    // gives second_simfa.dat.
    s.code = simudif::code_of(o.file);
    ASSERT_EQ(simudif::read_input_file(s), "") << o.file;
    EXPECT_EQ(s.output_file, o.want) << o.file;
  }
}

// An empty name becomes the code with _simfa.dat. Otherwise outer blanks are removed and .dat is
// appended unless the name already contains it, even in the middle: pattern.xy becomes
// pattern.xy.dat, but run.dat.old stays.
TEST(SimudifKeywords, OutputNameRule) {
  const struct {
    const char* typed;
    const char* code;
    const char* want;
  } cases[] = {
      {"", "nacl", "nacl_simfa.dat"}, {"", "", "_simfa.dat"},          {"pattern.xy", "x", "pattern.xy.dat"},
      {"run.dat.old", "x", "run.dat.old"}, {"  mine  ", "x", "mine.dat"}, {"a.dat", "x", "a.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(simudif::output_data_name(c.typed, c.code), c.want) << c.typed;
}

TEST(SimudifKeywords, TemplateWritesTheExampleAndReadsBack) {
  Simudif_State& s = simudif::state();
  s = Simudif_State{};
  simudif::set_default_parameters(s);
  // Starts from X-rays, so that the 1 expected after the read differs from the value set here.
  s.params.radiation = 0;
  ASSERT_EQ(simudif::write_template_file(s, "SrTiO3_Template.qzf"), "");
  EXPECT_EQ(s.code, "SrTiO3_Template");
  EXPECT_EQ(s.output_file, "SrTiO3_Template_simfa.dat");
  const auto lines = klvr_test::read_lines("SrTiO3_Template.qzf");
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[3], "Jobtype   neutrons");
  EXPECT_EQ(lines[6], "Pattern       1.0000      0.0500    140.0000");
  EXPECT_EQ(lines[9], "POWfile SrTiO3_Template_simfa.dat");
  EXPECT_EQ(lines[12], "Atom   O    O    0.5000  0.0000  0.0000  0.5300   3.000");
  // No file name is set before this read: write_template_file leaves the state pointing at the
  // file it has just written, along with its code and output name.
  ASSERT_EQ(simudif::read_input_file(s), "");
  EXPECT_EQ(s.params.radiation, 1);
  EXPECT_EQ(s.atoms.n_atoms, 3);
  EXPECT_EQ(s.spg.hm_symbol.trimmed(), "P m -3 m");
}

// Files that cannot be read: the message of each, the state flag 1.
TEST(SimudifKeywords, BadFilesGiveTheirMessage) {
  klvr_test::write_file("badgroup.qzf", "Cell 4 4 4 90 90 90\nSpgr Q 9 z\nAtom Cu Cu 0 0 0 0.5 1\n");
  klvr_test::write_file("badatom.qzf", "Cell 4 4 4 90 90 90\nSpgr P m -3 m\nAtom Cu Cu 0 zero 0 0.5 1\n");
  klvr_test::write_file("empty.qzf", "");
  // A SupCel line that cannot be read is named, not dropped.
  int k = 0;
  for (const char* bad : {"SupCel 2 2", "SupCel 2 0 2 N", "SupCel 2 2 2 X", "SupCel 2.5 2 2", "SupCel"})
    klvr_test::write_file("supcel" + std::to_string(++k) + ".qzf",
                          std::string("Title x\n") + bad + "\nCell 4 4 4 90 90 90\nSpgr P m -3 m\nAtom Cu Cu 0 0 0 0.5 1\n");
  const struct {
    const char* name;
    const char* contains;
  } cases[] = {
      {"nothing.xyz", "Extention file unknown!"},
      {"missing", "Extention file unknown!"},
      {"badgroup.qzf", "badgroup.qzf"},
      {"badgroup.qzf", "line 2"},
      {"badatom.qzf", "badatom.qzf"},
      {"badatom.qzf", "line 3"},
      {"empty.qzf", "contains nothing"},
      {"absent.qzf", "absent.qzf"},
      {"supcel1.qzf", "The SupCel line needs three multipliers of 1 or more and Y or N (N1 N2 N3 [Y]) at line 2 of "
                      "supcel1.qzf"},
      {"supcel2.qzf", "at line 2 of supcel2.qzf"},
      {"supcel3.qzf", "at line 2 of supcel3.qzf"},
      {"supcel4.qzf", "at line 2 of supcel4.qzf"},
      {"supcel5.qzf", "at line 2 of supcel5.qzf"},
  };
  for (const auto& c : cases) {
    Simudif_State& s = simudif::state();
    // A fresh state for each name, so that the flag of 1 comes from this read and not from the
    // case before.
    s = Simudif_State{};
    s.file_name = c.name;
    const std::string m = simudif::read_input_file(s);
    EXPECT_EQ(s.flag, 1) << c.name;
    EXPECT_NE(m.find(c.contains), std::string::npos) << c.name << ": " << m;
  }
  Simudif_State& s = simudif::state();
  // A blank name is no error: the message is empty, just as after a successful read, so only the
  // flag of -1 tells the two apart. The last bad file left the flag at 1, so this call must have
  // set it.
  s.file_name = "  ";
  EXPECT_EQ(simudif::read_input_file(s), "");
  EXPECT_EQ(s.flag, -1);
}

TEST(SimudifKeywords, StemFindsTheCifFirstThenTheQzf) {
  klvr_test::write_file("stem.qzf", "Cell 4 4 4 90 90 90\nSpgr P m -3 m\nAtom Cu Cu 0 0 0 0.5 1\n");
  Simudif_State& s = simudif::state();
  s = Simudif_State{};
  s.file_name = "stem";
  ASSERT_EQ(simudif::read_input_file(s), "");
  // No stem.cif is written here, so the search ends at the qzf, and the name in the state is
  // completed with the extension that was found.
  EXPECT_EQ(s.file_name, "stem.qzf");
}

}  // namespace
