// The Fourier input file: every directive read into the model, the fixed
// layout written (a golden), read back to the same fields, and read by the
// built fourier; file names and labels keep their case; bad lines name the
// file and the line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "programs/gdensel/model/gdensel_input_file.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "tests/programs/gdensel/model/gdensel_fixture.h"
#include "tests/support/files.h"

namespace {

using gdensel::Fourier_Map_Type;
using gdensel_test::lines_of;
using gdensel_test::read_file;
using gdensel_test::write_file;

// One input that touches each directive the first test checks, with its hard spots on purpose: a
// comment, a blank line, keywords in mixed case and shortened (Reflec, Tran), ranges given high
// first, a matrix running over three lines, and an Atom after End.
constexpr const char* full_input = R"(! a comment line

TITLE Cu2O at Room Temperature
Cell 4.2696 4.2696 4.2696 90 90 90
Spgr p n -3 m
Atom Cu1 0.25 0.25 0.25 1.0
atom O1 0.0 0.0 0.0
Fourier user
Grid 24 24 36
F000 120.5 2.0
Reflections Srange 0.6 0.05
Reflec Sigma 3
Tran Matr 1 0 0
 0 1 0
 0 0 1
File fou Cu2O.fou
File bin
Form h k l a b
List dist 3.5 0.8
List atom
Scan 12
End
Atom Zz9 0.5 0.5 0.5
)";

// Atoms are counted from 1, so i runs from 1 to n_atoms. The label is trimmed so that a test can
// compare it without its padding.
std::string label(const Fourier_Map_Type& m, int i) { return std::string(rt::trim(m.atoms.atoms(i).label)); }

// Three stages that depend on each other: the text is read and its fields checked, the model is
// written and compared with the golden, and the written lines are read into a second model and
// written again.
TEST(GdenselInputFile, ReadsEveryDirectiveAndWritesTheFixedLayout) {
  Fourier_Map_Type m;
  const gdensel::Input_Read r = gdensel::read_input_lines(lines_of(full_input), m, "cu2o.inp");
  ASSERT_FALSE(r.failed) << r.message;
  // The title comes back in lower case and the space group symbol in upper case, while atom labels
  // and file names keep the case of the input.
  EXPECT_EQ(m.title, "cu2o at room temperature");
  EXPECT_FLOAT_EQ(m.cell_lengths[2], 4.2696f);
  EXPECT_FLOAT_EQ(m.cell_angles[1], 90.0f);
  EXPECT_EQ(m.spg_symbol, "P N -3 M");
  ASSERT_EQ(m.atoms.n_atoms, 2);  // the atom after End is not read
  EXPECT_EQ(label(m, 1), "Cu1");
  EXPECT_EQ(std::string(rt::trim(m.atoms.atoms(1).element_symbol)), "Cu");
  EXPECT_FLOAT_EQ(m.atoms.atoms(1).occupancy, 1.0f);
  // O1 has three numbers after its label, so no occupancy was read and the field stays 0, not 1.
  EXPECT_FLOAT_EQ(m.atoms.atoms(2).occupancy, 0.0f);
  EXPECT_EQ(m.synthesis, 6);
  EXPECT_EQ(m.ngrid, (std::array<int32_t, 3>{24, 24, 36}));
  EXPECT_FLOAT_EQ(m.f000, 120.5f);
  EXPECT_FLOAT_EQ(m.scale, 2.0f);
  // The input says 0.6 0.05; the pair is put in rising order, so s_range[0] is the lower limit
  // however the user typed it.
  EXPECT_FLOAT_EQ(m.s_range[0], 0.05f);
  EXPECT_FLOAT_EQ(m.s_range[1], 0.6f);
  EXPECT_FLOAT_EQ(m.sigma_cut, 3.0f);
  EXPECT_EQ(m.fou_file, "Cu2O.fou");
  EXPECT_TRUE(m.binary_flag);
  EXPECT_TRUE(m.bin_file.empty());
  // The slot stands for the quantity and the value for its place on the Form line: h k l fill the
  // first three slots, a is the fourth word and b the fifth, so the last two slots hold 4 and 5. A
  // quantity not named stays 0.
  EXPECT_EQ(m.columns, (std::array<int32_t, 9>{1, 2, 3, 0, 0, 0, 0, 4, 5}));
  // List dist by itself gives 2; the List atom after it makes 3 and keeps the distances.
  EXPECT_EQ(m.list_mode, 3);
  EXPECT_EQ(m.list_dist, (std::array<float, 3>{0.8f, 3.5f, 0.0f})) << "two numbers set no angle limit, as fourier reads them";
  EXPECT_EQ(m.n_peaks, 12);
  EXPECT_TRUE(m.scan_peaks);

  const std::vector<std::string> written = gdensel::input_file_lines(m);
  const std::string golden = read_file(std::string(KLVR_SOURCE_DIR) + "/tests/programs/gdensel/model/golden/cu2o.inp");
  EXPECT_EQ(written, lines_of(golden));  // " Fourier aabb", no Tran, "File bin" without a name

  Fourier_Map_Type back;
  back.title = "kept?";
  ASSERT_FALSE(gdensel::read_input_lines(written, back, "cu2o.inp").failed);
  // The comparison goes through the writer, so it covers just the fields the writer puts out. The
  // title set beforehand would show here if the Title line were not read back.
  EXPECT_EQ(gdensel::input_file_lines(back), written);
}

// One directive (or a few lines) and what it leaves in the model.
struct Reader_Case {
  const char* name;
  const char* text;
  bool fails;
  // Runs after a failed read as well, so a case can also state what a refused line leaves in the
  // model.
  std::function<void(const Fourier_Map_Type&)> check;
};

TEST(GdenselInputFile, DirectiveEdgeCases) {
  const std::vector<Reader_Case> cases = {
      {"title alone", "Title\n", false, [](auto& m) { EXPECT_EQ(m.title, gdensel::default_input_title); }},
      // The symbol whole, as fourier reads it: cut at 12 characters, and
      // saved so, P 2ac 2ac -1ac had been P 2AC 2AC -1, another group.
      {"long symbol", "Spgr p 21/c 1 1 extra text\n", false,
       [](auto& m) { EXPECT_EQ(m.spg_symbol, "P 21/C 1 1 EXTRA TEXT"); }},
      {"long Hall symbol", "Spgr P 2ac 2ac -1ac\n", false, [](auto& m) {
         EXPECT_EQ(m.spg_symbol, "P 2AC 2AC -1AC");
         bool written = false;
         // The text compared begins with a blank, so the match relies on rt::trim removing only
         // the blanks at the end of the line.
         for (const std::string& l : gdensel::input_file_lines(m)) written = written || rt::trim(l) == " Spgr P 2AC 2AC -1AC";
         EXPECT_TRUE(written);
       }},
      {"five cell numbers", "Cell 1 2 3 90 90\n", false, [](auto& m) { EXPECT_EQ(m.cell_lengths[0], 0.0f); }},
      {"numeric label", "Atom 12 0.1 0.2 0.3\n", true, [](auto& m) { EXPECT_EQ(m.atoms.n_atoms, 0); }},
      {"two coordinates", "Atom Fe1 0.1 0.2\n", true, [](auto& m) { EXPECT_EQ(m.atoms.n_atoms, 0); }},
      {"five numbers", "Atom Fe1 0.1 0.2 0.3 1 0.5\n", false,
       [](auto& m) {
         ASSERT_EQ(m.atoms.n_atoms, 1);
         // The occupancy is taken when four numbers follow the label. With five, as with three,
         // the atom is stored but its occupancy stays 0, even though the fourth number here is 1.
         EXPECT_EQ(m.atoms.atoms(1).occupancy, 0.0f);
       }},
      {"long label keeps four letters and its case", "Atom Oxygen1 0 0 0\n", false,
       [](auto& m) { EXPECT_EQ(label(m, 1), "Oxyg"); }},
      {"lower-case label as today", "atom fe1 0 0 0\n", false, [](auto& m) { EXPECT_EQ(label(m, 1), "fe1"); }},
      {"patterson of nothing", "Fourier fcalc\nFourier patt nothing\n", false,
       [](auto& m) { EXPECT_EQ(m.synthesis, 2); }},
      {"patterson fcsq", "Fourier patterson fcsq\n", false, [](auto& m) { EXPECT_EQ(m.synthesis, 5); }},
      {"short matrix row", "Tran Matr 1 0 0\n0 1\n0 0 1\n", true, [](auto&) {}},
      {"form of five", "Form h k l fo fc\n", false,
       [](auto& m) { EXPECT_EQ(m.columns, (std::array<int32_t, 9>{1, 2, 3, 4, 5, 0, 0, 0, 0})); }},
      {"form hkl fo", "Form hkl fo\n", false,
       [](auto& m) { EXPECT_EQ(m.columns, (std::array<int32_t, 9>{0, 0, 0, 2, 0, 0, 0, 0, 0})); }},
      {"form alone", "Form\n", true, [](auto&) {}},
      {"named map", "File bin mymap\n", false, [](auto& m) { EXPECT_EQ(m.bin_file, "mymap.bin"); }},
      {"reflections kept as written", "File fou Refl\nFile atom My.ATM\n", false,
       [](auto& m) {
         EXPECT_EQ(m.fou_file, "Refl");
         EXPECT_EQ(m.atom_file, "My.ATM");
       }},
      {"name with a blank", "File fou my refl.fou\n", false, [](auto& m) { EXPECT_EQ(m.fou_file, "my"); }},
      {"dist of four", "List dist 1 2 3 4\n", false,
       [](auto& m) { EXPECT_EQ(m.list_dist, (std::array<float, 3>{1.0f, 2.0f, 3.0f})); }},
      {"dist of one", "List dist 3.0\n", true, [](auto& m) { EXPECT_EQ(m.list_mode, 0); }},
      {"dist alone keeps fourier's limits", "List dist\n", false,
       [](auto& m) {
         EXPECT_EQ(m.list_mode, 2);
         // The limits left when no number is given: 1.0 to 2.5 for distances, and 0 for no angle
         // limit.
         EXPECT_EQ(m.list_dist, (std::array<float, 3>{1.0f, 2.5f, 0.0f}));
       }},
      {"list of another word", "List bonds\n", true, [](auto& m) { EXPECT_EQ(m.list_mode, 0); }},
      {"dist then atom", "List dist 1 3 4\nList atom\n", false,
       [](auto& m) {
         EXPECT_EQ(m.list_mode, 3);
         // The third number of List dist is the angle limit, and the later List atom must not
         // clear it.
         EXPECT_EQ(m.list_dist[2], 4.0f);
       }},
      {"Ending is no End", "Ending\nScan 3\n", false, [](auto& m) { EXPECT_EQ(m.n_peaks, 3); }},
      {"grid of two", "Grid 10 10\n", true, [](auto& m) { EXPECT_EQ(m.ngrid[0], 0); }},
      {"unknown directive", "Wibble 3\nScan 2\n", false, [](auto& m) { EXPECT_EQ(m.n_peaks, 2); }},
  };
  for (const Reader_Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each case, so that nothing one directive sets can satisfy the check of the
    // next.
    Fourier_Map_Type m;
    const gdensel::Input_Read r = gdensel::read_input_lines(lines_of(c.text), m, "x.inp");
    EXPECT_EQ(r.failed, c.fails) << r.message;
    c.check(m);
  }
}

TEST(GdenselInputFile, AtomsBeyondEightHundredAreDroppedAndReadingGoesOn) {
  std::string text;
  // i % 100 keeps each label within four characters (C0 to C99). Labels therefore repeat, and the
  // count of 800 below also shows that duplicates are stored.
  for (int i = 1; i <= 801; ++i) text += "Atom C" + std::to_string(i % 100) + " 0.1 0.2 0.3\n";
  text += "Scan 4\n";
  Fourier_Map_Type m;
  ASSERT_FALSE(gdensel::read_input_lines(lines_of(text), m, "x.inp").failed);
  EXPECT_EQ(m.atoms.n_atoms, 800);
  // The Scan line stands after the 801st atom, so 4 peaks prove that the surplus atom neither
  // failed the read nor ended it.
  EXPECT_EQ(m.n_peaks, 4);
  // A file without atoms empties a list held before.
  ASSERT_FALSE(gdensel::read_input_lines(lines_of("Scan 1\n"), m, "x.inp").failed);
  EXPECT_EQ(m.atoms.n_atoms, 0);
}

TEST(GdenselInputFile, BadLinesNameTheFileAndLineAndKeepWhatWasRead) {
  Fourier_Map_Type m;
  const std::string text = "Title t\nCell 1 2 3 90 90\nAtom Na1 0 0 0\nAtom Cl1 0.5 0.5\nScan 3\n";
  const gdensel::Input_Read r = gdensel::read_input_lines(lines_of(text), m, "/data/nacl.inp");
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.line, 4);
  EXPECT_NE(r.message.find("line 4 of the input file /data/nacl.inp"), std::string::npos) << r.message;
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_NE(r.notes[0].find("line 2 of the input file /data/nacl.inp"), std::string::npos) << r.notes[0];
  EXPECT_EQ(m.title, "t");
  EXPECT_EQ(m.atoms.n_atoms, 1);  // the atom before the bad line is stored
  EXPECT_EQ(m.n_peaks, 0);        // nothing after it is read
}

TEST(GdenselInputFile, WritingOmitsZeroGridAndRangesAndNamesTheColumns) {
  Fourier_Map_Type m;
  m.title = "t";
  m.fou_file = "r.fou";
  const std::vector<std::string> lines = gdensel::input_file_lines(m);
  const auto has = [&](std::string_view start) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_FALSE(has(" Grid"));
  EXPECT_FALSE(has(" Reflec"));
  EXPECT_TRUE(has(" F000     0.0000    1.0000"));
  EXPECT_TRUE(has(" File bin "));
  EXPECT_TRUE(has(" Form h k l fo fc phase"));
  m.columns = {1, 2, 3, 4, 5, 6, 7, 0, 0};
  const std::vector<std::string> named = gdensel::input_file_lines(m);
  // Slots six and seven are written as si and ph. The whole line is compared, so a further column
  // name at its end would fail.
  EXPECT_NE(std::find(named.begin(), named.end(), " Form h k l fo fc si ph"), named.end());
}

class GdenselInputFileOnDisk : public gdensel_test::Scratch {};

// The same save is tried twice, first while writes fail and then normally. The second success
// shows that the failure came from the writes, not from the model or the name.
TEST_F(GdenselInputFileOnDisk, AFailedSaveLeavesTheFileAsItWas) {
  write_file("keep.inp", "Title old\n");
  Fourier_Map_Type m;
  m.title = "new";
  std::string message;
  {
    // The writes fail for as long as this object lives, so the braces end that state before the
    // file is read and saved again.
    const klvr_test::WritesFail no_bytes;
    message = gdensel::write_input_file("keep.inp", m);
  }
  EXPECT_NE(message.find("Cannot open the input file keep.inp"), std::string::npos) << message;
  EXPECT_EQ(read_file("keep.inp"), "Title old\n");
  EXPECT_EQ(klvr_test::output_leftovers("."), std::vector<std::string>{});
  EXPECT_EQ(gdensel::write_input_file("keep.inp", m), "");
  // The title is the second line of a saved file; only its first eleven characters are compared,
  // which leaves out whatever follows the title.
  EXPECT_EQ(lines_of(read_file("keep.inp"))[1].substr(0, 11), " Title  new");
}

// The reflection file must exist before fourier runs, since the saved input only names it. Its
// capital M checks that the case survives reading, saving and the run.
TEST_F(GdenselInputFileOnDisk, FourierReadsASavedFile) {
  // A small reflection file of three reflections (h k l Fo Fc phase).
  write_file("Mini.fou", "   1   0   0   10.0   10.0    0.0\n   0   1   0    8.0    8.0  180.0\n"
                         "   0   0   1    6.0    6.0    0.0\n");
  Fourier_Map_Type m;
  ASSERT_FALSE(gdensel::read_input_lines(lines_of("Title mini\nCell 5 5 5 90 90 90\nSpgr P 1\nAtom Na1 0 0 0\n"
                                                  "Fourier fcalc\nGrid 8 8 8\nFile fou Mini.fou\nForm h k l fo fc ph\n"),
                                         m, "mini.inp")
                   .failed);
  ASSERT_EQ(gdensel::write_input_file("Mini.inp", m), "");
  const int status = rt::execute_program(FOURIER_PROGRAM, {"Mini.inp"}, true, {}, true);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists("Mini.bin"));  // the name as written reaches fourier
  EXPECT_TRUE(std::filesystem::exists("Mini.fout"));
}

}  // namespace
