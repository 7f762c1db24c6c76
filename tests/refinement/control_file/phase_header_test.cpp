// The head of a phase block: name, COMMANDS, control lines in both layouts,
// More and bond-valence lines; read then written back to the character, the
// consequences the reader draws, and every refusal naming its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/refinement/control_file/phase_test_support.h"
#include "tests/support/files.h"

namespace {

namespace su = klvr_string_utilities;
using namespace tessaro;
using namespace control_file_test;
using namespace phase_test;

// Part of the byte-for-byte comparison with the writer's output, so its length counts: one dash
// more or less and the write-back tests fail although the reader skips the line.
const std::string dashes = "!-------------------------------------------------------------------------------\n";

// Builds the lines that stand before the commands or the control line. The comment lines mean
// nothing to the reader, but they are spelt as the writer prints them for pattern 1 with an
// R_Bragg of 0.00, so a text that starts with head() can serve both as input and as expected
// output.
std::string head(const std::string& name = "Fe2O3 hematite") {
  return dashes + "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00\n" + dashes + name +
         "\n!\n";
}

// A single-pattern phase head with commands, a More line and the
// bond-valence lines.
const std::string single = head() + R"(COMMANDS
CONTENT Fe 2 O 3
LAYER_C 4
MAG_MERGE
some other line
END COMMANDS
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   2   0   0 0.0 0.0 1.0   0   0   0   0   0       1234.567   0   5   1
!
!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains
   0   3   0   0   0   0  1.0000  0.0000  0.0000  0.0000    0      0      0      0
!
! Max_dst(dist) (angles)  Bond-Valence Calc.
      3.0000    100.0000        BVS
!  N_cations   N_anions     Tolerance(%) / Name or cations/ and Anions
       1           1                0.20
FE+3 
O-2  
!
R -3 c                   <--Space group symbol
)";

// A two-pattern head: profile matching in both patterns.
const std::string multi = head("LaB6 profile") + R"(!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More
   0   0   0   2   0   0   0          0.0000   0   0
!Contributions (0/1) of this phase to the  2 patterns
 1 1
!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1
   2   7    0      0      0
! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1
  0.000  0.000  1.000  1.000  0.000  0.000  0.000
!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  2
   2   5    1      0      0
! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  2
  0.000  0.000  1.000  1.000  0.000  0.000  0.000
!
P m -3 m                 <--Space group symbol
)";

// The writer puts out one R_Bragg line per pattern, while head() holds the line of pattern 1
// alone. The search text includes the colon and the value, so the later "for Pattern#  1" comment
// lines of the two-pattern text do not match it.
std::string with_r_bragg_of_two(std::string t) {
  return replaced(
      t, "Pattern#  1:     0.00\n",
      "Pattern#  1:     0.00\n!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  2:     0.00\n");
}

// Reader and writer work on global state, so the fixture holds no data of its own. It resets the
// globals before a test and wraps the two calls: read() gives the status of the reading, 0 for
// success, and write() the text produced for a phase. A test that reads several texts has to call
// fresh_state() itself between them.
class ControlFilePhaseHeader : public ::testing::Test {
 protected:
  void SetUp() override { fresh_state(); }
  int read(const std::string& text, int p = 1) {
    // The phase number is copied into q because a value captured by a lambda is const inside it,
    // and read_phase_header is given a variable it may modify.
    return read_fragment(text, [p] {
      int q = p;
      read_phase_header(q);
    });
  }
  std::string write(int p = 1) { return written(write_phase_header, p); }
  // Switches to the layout with separate lines for the patterns and gives pattern 2 Job 1; pattern
  // 1 keeps the Job it has. It adjusts the state that fresh_state() prepares, so it has to come
  // after that call.
  void two_patterns() {
    run_dimensions.npatt = 2;
    control_file_head.single_pattern_layout = false;
    pattern_control.job(2) = 1;
  }
};

TEST_F(ControlFilePhaseHeader, SinglePatternHeadReadsAndWritesBack) {
  ASSERT_EQ(read(single), 0) << last_message();
  auto& ps = phase_state;
  // Counts the lines between COMMANDS and END COMMANDS, the unknown "some other line" included;
  // the two enclosing lines do not count.
  EXPECT_EQ(phase_control.n_command_lines(1), 4);
  EXPECT_EQ(ps.n_content, 2);
  EXPECT_EQ(ps.content_symbol[0].view(), "Fe");
  // Symbols are two characters wide, so oxygen is held with a trailing blank and a comparison with
  // "O" alone would not describe the stored text.
  EXPECT_EQ(ps.content_symbol[1].view(), "O ");
  EXPECT_EQ(ps.content_count[1], 3);
  // Atomic numbers, looked up from the symbols: the CONTENT line itself gives just the symbols and
  // the counts 2 and 3.
  EXPECT_EQ(ps.content_z[0], 26);
  EXPECT_EQ(ps.content_z[1], 8);
  EXPECT_TRUE(ps.content_given(1));
  // The letter after LAYER_ selects the axis and the number the order: LAYER_C 4 gives axis 3 and
  // order 4, as LAYER_A 2 gives axis 1 and order 2 in CommandBlockForms.
  EXPECT_EQ(ps.layer_axis(1), 3);
  EXPECT_EQ(ps.layer_order(1), 4);
  EXPECT_TRUE(ps.mag_merge(1));
  EXPECT_FALSE(ps.eff_moment(1));
  EXPECT_FLOAT_EQ(ps.atz(1), 1234.567f);
  EXPECT_EQ(ps.npr(1)(1), 5);
  // The single-pattern layout has no contributions line, so the reader has to set the 1 itself.
  EXPECT_EQ(phase_control.ph_contr(1)(1), 1);
  EXPECT_EQ(ps.bvs_word(1).view(), "BVS");
  // Ion names take four characters: "FE+3" fills the field, "O-2 " is padded.
  EXPECT_EQ(ps.cation_names(1)[0].view(), "FE+3");
  EXPECT_EQ(ps.anion_names(1)[0].view(), "O-2 ");
  // The symbol ends before the "<--Space group symbol" remark on the same line and is padded to 20
  // characters.
  EXPECT_EQ(ps.sg_symbol(1).view(), rt::ftext(20, "R -3 c"));
  // R -3 c has 12 operations apart from the lattice centring; nsym holds the 6 that remain when
  // those generated by the inversion are left out. P 21/c gives 2 in the same way further down.
  EXPECT_EQ(phase_control.nsym(1), 6);
  // Equality of the whole text also covers what has no check above: the unknown command line, the
  // column widths and the comment lines.
  EXPECT_EQ(write(), single);
}

TEST_F(ControlFilePhaseHeader, MultiPatternHeadWritesProfileMatchingIrfAsTwo) {
  two_patterns();
  // Irf 0 is accepted for pattern 1 (Job 0) and 1 for pattern 2 is written as 2.
  std::string in = with_r_bragg_of_two(multi);
  in = replaced(in, "   2   7    0      0      0", "   0   7    5      0      0");  // Jtyp 5, Job 0
  in = replaced(in, "   2   5    1      0      0", "   1   5    0      0      0");
  ASSERT_EQ(read(in), 0) << last_message();
  // Pattern 2 was given Jtyp 0 in the altered input, yet 1 is expected, the Job set by
  // two_patterns().
  EXPECT_EQ(phase_control.job_phase(1)(2), 1);  // the pattern's Job, not the line's
  EXPECT_EQ(run_control.ias, 1);
  EXPECT_EQ(run_control.dum, 1);
  // The expected text is the unaltered one, so the write has to undo the edits: Irf 0 and 1 both
  // come out as 2, and the Jtyp values 5 and 0 come out as 0 and 1, the Jobs of the two patterns.
  EXPECT_EQ(write(), with_r_bragg_of_two(multi));
  EXPECT_EQ(phase_control.irf(1)(1), 2);
}

TEST_F(ControlFilePhaseHeader, ControlLineConsequences) {
  // The checks are plain function pointers. Lambdas without captures convert to them, which
  // suffices because what they examine is global state; a check that captured a local variable
  // would not compile here.
  struct Case {
    const char* what;
    // May carry further lines after the phase line when the codes call for them. The first case
    // brings its own space group and the lines that follow it.
    const char* line;  // the single-pattern phase line
    void (*check)();
  };
  const std::vector<Case> cases = {
      {"Jbt -1 with Isy -2 becomes 1",
       "   0   0   2 0.0 0.0 1.0  -1   0  -2   0   0  0.0   0   0   0\nP 1\n   1   1   1   1   1\n 0\nSYMM x,y,z\nBASR "
       "1 0 0",
       [] { EXPECT_EQ(phase_control.jbt(1), 1); }},
      {"third field of a nuclear phase is Ang", "   0   0   4 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   0",
       [] {
         // The same field has two destinations, chosen by Jbt: with Jbt 0 the 4 is a count of
         // angle constraints and Mom stays 0, with Jbt 1 in the next case the 2 goes to Mom and
         // Ang stays 0.
         EXPECT_EQ(phase_control.ang(1), 4);
         EXPECT_EQ(phase_control.mom(1), 0);
         // Asking for angle constraints is enough to raise the flag, before any constraint line
         // has been read.
         EXPECT_TRUE(soft_constraints_present);
       }},
      {"third field of a magnetic phase is Mom", "   0   0   2 0.0 0.0 1.0   1   0   0   0   0  0.0   0   0   0",
       [] {
         EXPECT_EQ(phase_control.mom(1), 2);
         EXPECT_EQ(phase_control.ang(1), 0);
       }},
      {"negative Nvk", "   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0  -2   0   0",
       [] {
         // The sign is split off: -2 is stored as the count 2 with 'Y' beside it, so code that
         // uses the count never meets a negative number from this line.
         EXPECT_EQ(phase_control.nvk(1), 2);
         EXPECT_EQ(nvk_negative(1), 'Y');
       }},
      {"zero Pr gives Pr3 1, Brind 1, the pattern's Npr",
       "   0   0   0 0.0 0.0 0.0   0   0   0   0   0  0.0   0   0   0",
       [] {
         // Three zeros give no direction, so the vector becomes (0, 0, 1); index 2 is the third
         // component.
         EXPECT_FLOAT_EQ(phase_state.pr(1)(1)[2], 1.0f);
         EXPECT_FLOAT_EQ(phase_state.brind(1)(1), 1.0f);
         // Npr 0 on the phase line means that the phase takes over the profile number of its
         // pattern, 5 in this state.
         EXPECT_EQ(phase_state.npr(1)(1), 5);
       }},
      {"Irf -4 of a magnetic phase becomes 4, RMua 1", "   0   0   0 0.0 0.0 1.0   1  -4   0   0   0  0.0   0   0   0",
       [] {
         // The minus sign is dropped for Jbt 1, and RMua is set to 1 although this line has no
         // More line to supply it.
         EXPECT_EQ(phase_control.irf(1)(1), 4);
         EXPECT_EQ(integrated_intensities_used, 1);
         EXPECT_FLOAT_EQ(phase_state.rmua(1)(1), 1.0f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_state();
    std::string text = "Name\n" + std::string(c.line) + "\n";
    // Adds the space group line that the reader expects after the control line, unless the case
    // already contains one; a second "P 1" would stand among the lines that belong to that case.
    if (text.find("\nP 1\n") == std::string::npos) text += "P 1\n";
    ASSERT_EQ(read(text), 0) << last_message();
    c.check();
  }
}

// The phase line asks for Irf 0 and, through its final 1, for the More line, whose fourth field
// sets Sol to 1. Either switch has to override that Irf with 4; the text stays the same, so the
// difference comes from the state alone.
TEST_F(ControlFilePhaseHeader, IntFlagAndCryForceIntegratedIntensities) {
  const std::string text =
      "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   1\n"
      "   0   0   0   1   0   0  1.0 0.0 0.0 0.0  0 0 0 0\nP 1\n";
  control_file_head.int_flag(1) = true;
  ASSERT_EQ(read(text), 0) << last_message();
  EXPECT_EQ(phase_control.irf(1)(1), 4);
  // Sol was 1 in the text, so the 0 shows that the reader cleared it.
  EXPECT_EQ(phase_control.sol(1), 0);
  EXPECT_EQ(integrated_intensities_used, 1);
  // Without this reset int_flag(1) would still be set and the second reading would not show that
  // cry alone gives Irf 4.
  fresh_state();
  run_control.cry = 1;
  ASSERT_EQ(read(text), 0) << last_message();
  EXPECT_EQ(phase_control.irf(1)(1), 4);
  // Unlike int_flag, cry changes Irf without marking integrated intensities as used, so the two
  // switches cannot be treated as one.
  EXPECT_EQ(integrated_intensities_used, 0);
}

// A Pr that fills its F4.1 field, or needs two decimals, is written so that
// it reads back; values that fit keep the layout.
TEST_F(ControlFilePhaseHeader, PrReadsBackWhateverItsSize) {
  const std::string text = "Name\n   0   0   0 1.0 12.5 0.25   0   0   0   0   0  0.0   0   0   0\nP 1\n";
  ASSERT_EQ(read(text), 0) << last_message();
  const std::string out = write();
  // In F4.1 the value 12.5 takes all four columns and would touch its neighbour, and 0.25 would
  // lose its second decimal. The expected text has a blank before both and keeps both digits.
  EXPECT_NE(out.find("   0   0   0 1.0 12.5 0.25   0"), std::string::npos) << out;
  // Clears the state so that the values compared below can come only from the written text and not
  // from the first reading.
  fresh_state();
  ASSERT_EQ(read(out), 0) << last_message();
  EXPECT_FLOAT_EQ(phase_state.pr(1)(1)[1], 12.5f);
  EXPECT_FLOAT_EQ(phase_state.pr(1)(1)[2], 0.25f);
}

TEST_F(ControlFilePhaseHeader, CommandBlockForms) {
  // Lower-case "commands", a closing line with a leading blank, CONTENT and
  // MAG_MERGE on one line acting as both, LAYER_A and MAG_MERGE only as LAYER_A.
  std::string pairs;
  // With FE and O these make sixteen symbol and count pairs, so MAG_MERGE stands far along the
  // line and must still be found there.
  for (int i = 0; i < 14; ++i) pairs += "H 0 ";
  const std::string text = "#Name\n# comment\ncommands\nCONTENT FE 1 O 1 " + pairs +
                           "MAG_MERGE\nLAYER_A 2 MAG_MERGE\n end\n"
                           "   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   0\nP 1\n";
  ASSERT_EQ(read(text), 0) << last_message();
  // A '#' does not turn the name line into a comment, whereas the "# comment" line after it is
  // skipped. Lines that begin with '!' are skipped even before the name, as the no_block text in
  // BrokenLinesNameTheirLine shows.
  EXPECT_EQ(phase_texts.name(1).view().substr(0, 5), "#Name");
  // CONTENT and LAYER_A; the closing " end" is recognised despite its blank and lower case and is
  // not counted.
  EXPECT_EQ(phase_control.n_command_lines(1), 2);
  // The upper-case FE of the file is stored in the usual form of a chemical symbol.
  EXPECT_EQ(phase_state.content_symbol[0].view(), "Fe");
  EXPECT_EQ(phase_state.layer_axis(1), 1);
  EXPECT_EQ(phase_state.layer_order(1), 2);
  EXPECT_TRUE(phase_state.mag_merge(1));  // from the CONTENT line only
  // A CONTENT line that cannot be converted is ignored without a message.
  fresh_state();
  ASSERT_EQ(read(replaced(text, "CONTENT FE 1 O 1 H 0", "CONTENT FE x O 1 H 0")), 0) << last_message();
  EXPECT_FALSE(phase_state.content_given(1));
}

// The line counter after the commands: a CONTENT command scans its line
// without counting it, so the broken phase line is named at its own number.
TEST_F(ControlFilePhaseHeader, BrokenLinesNameTheirLine) {
  // A decimal number in the integer field of the atom count makes the conversion fail. The line
  // comes after the command block, so the number in the message is right only if the command lines
  // were counted correctly.
  const std::string broken = replaced(single, "   2   0   0 0.0", "   2.5 0   0 0.0");
  ASSERT_NE(read(broken), 0);
  EXPECT_EQ(last_message(), rt::trim(at_line(line_of(broken, "   2.5"))));
  const std::string no_block =
      "!c\nName\n!\n  # x\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   0\n"
      "P 1\n";
  ASSERT_EQ(read(no_block), 0) << last_message();
  EXPECT_EQ(su::findfmt_line_count, 6);
  const std::string bvs = replaced(single, "FE+3 \n", "FE+3 1.5\n");
  ASSERT_EQ(read(bvs), 0);  // the rest of a name line is beyond its mask
  const std::string bad_bvs = replaced(single, "       1           1                0.20", "       1   x");
  ASSERT_NE(read(bad_bvs), 0);
  EXPECT_EQ(last_message(), rt::trim(at_line(line_of(bad_bvs, "       1   x"))));
}

// A count of 0 cations or anions has no line of names: a file written so
// reads, and so does one written with an empty line for it; the writer
// writes none, and what it writes reads back to the same phase.
TEST_F(ControlFilePhaseHeader, ZeroIonCountsHaveNoNamesLine) {
  // The stretch of the single-pattern text that the cases exchange. It has to match that text
  // exactly, as it is also the search text for the expected output.
  const std::string counts = "       1           1                0.20\nFE+3 \nO-2  \n";
  struct Case {
    const char* what;
    std::string lines;  // the count line and the names lines as stored
    int cations, anions;
    std::string written;  // what the writer puts in their place
  };
  const Case cases[] = {
      {"no ions, no names lines", "       0           0               20.00\n", 0, 0,
       "       0           0               20.00\n"},
      {"no ions, two empty names lines", "       0           0               20.00\n\n\n", 0, 0,
       "       0           0               20.00\n"},
      {"a cation and no anion", "       1           0                0.20\nFE+3 \n", 1, 0,
       "       1           0                0.20\nFE+3 \n"},
      {"a cation, an empty anions line", "       1           0                0.20\nFE+3 \n\n", 1, 0,
       "       1           0                0.20\nFE+3 \n"},
      {"no cation, an anion", "       0           1                0.20\nO-2  \n", 0, 1,
       "       0           1                0.20\nO-2  \n"},
      {"no cation on an empty line, an anion", "       0           1                0.20\n\nO-2  \n", 0, 1,
       "       0           1                0.20\nO-2  \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_state();
    const std::string in = replaced(single, counts, c.lines);
    ASSERT_EQ(read(in), 0) << last_message();
    EXPECT_EQ(phase_state.n_cations(1), c.cations);
    EXPECT_EQ(phase_state.n_anions(1), c.anions);
    // Guards both directions. A reader that always took two names lines would run into the lines
    // after the count, and one that never passed over an empty line could take it for the symbol.
    EXPECT_EQ(phase_state.sg_symbol(1).view(), rt::ftext(20, "R -3 c")) << "the space group read as such";
    const std::string out = write();
    // For the cases stored with empty lines this differs from the input: the first writing drops
    // them.
    EXPECT_EQ(out, replaced(single, counts, c.written));
    fresh_state();
    // The second reading starts from a cleared state, so the counts checked below stem from the
    // shortened text.
    ASSERT_EQ(read(out), 0) << last_message();
    EXPECT_EQ(phase_state.n_cations(1), c.cations);
    EXPECT_EQ(phase_state.n_anions(1), c.anions);
  }
}

TEST_F(ControlFilePhaseHeader, RefusalsNameTheirLine) {
  // A valid line for the cases whose fault lies in the command block, so that nothing after the
  // block can cause the refusal.
  const std::string phase_line = "   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   0";
  struct Case {
    const char* what;
    std::string text;
    // Empty where the test checks just the status and the line named.
    std::string message;
    std::string bad_line;  // the line named (from its beginning)
  };
  std::string many = "Name\nCOMMANDS\n";
  // One line more than the 20 allowed. The refusal names END and not the last of these lines, so
  // the number is judged when the block closes.
  for (int i = 0; i < 21; ++i) many += "line\n";
  many += "END\n" + phase_line + "\n";
  // Several counts lie just past a limit: 49 vectors where 48 fit, and 25 with a negative Nvk,
  // where 24 fit because their opposites need room as well. A change of such a limit has to be
  // followed here, or the case no longer tests the boundary.
  const std::vector<Case> cases = {
      {"phase name at the end of the file", "!only a comment\n",
       " Error reading the phase name in PCR file. Phase:   1", ""},
      {"end of file inside the block", "Name\nCOMMANDS\nMAG_MERGE\n", " Error reading the command lines of Phase:   1",
       ""},
      {"layer without its order", "Name\nCOMMANDS\nLAYER_C\nEND\n" + phase_line + "\n",
       " Error reading the order of the supercell in layered structure. Phase:   1", "LAYER_C"},
      {"domain without populations", "Name\nCOMMANDS\nMAGDOM -u,-v,-w,0.0:\nEND\n" + phase_line + "\n",
       " Error reading population of magnetic domains. Phase:   1", "MAGDOM"},
      {"domain with a wrong operator", "Name\nCOMMANDS\nMAGDOM -u,-q,-w,0.0: 0.5 0\nEND\n" + phase_line + "\n", "",
       "MAGDOM"},
      {"21 command lines", many, " Too many command lines for Phase:   1 # limited to:  20", "END"},
      {"too many atoms", "Name\n 831   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   0\n", "", " 831"},
      {"too many distance constraints", "Name\n   0 501   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   0\n", "",
       "   0 501"},
      {"too many angle constraints", "Name\n   0   0 501 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   0\n", "",
       "   0   0 501"},
      {"too many k vectors", "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0  49   0   0\n", "",
       "   0   0   0"},
      {"too many negative k vectors", "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0 -25   0   0\n", "",
       "   0   0   0"},
      {"Furth too large", "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0 704  0.0   0   0   0\n", "", "   0   0   0"},
      {"too many domains",
       "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   1\n   0   0   0   0   0   0  1 0 0 0 0 0 0 "
       "25\n",
       "", "   0   0   0   0"},
      // A negative count would read no reflection and lose the lines of
      // those the file holds when it is written back.
      {"negative Nsp_Ref",
       "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   1\n   0   0   0   0   0   0  1 0 0 0 0 -1 0 "
       "0\n",
       " A negative number of special reflections Nsp_Ref:          -1. Phase:   1", "   0   0   0   0"},
      {"negative Nsp_Ref of pattern 2", replaced(multi, "   2   5    1      0      0", "   2   5    1     -1      0"),
       "", "   2   5    1     -1"},
      {"too many cations",
       "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   1\n   0   3   0   0   0   0  1 0 0 0 0 0 0 "
       "0\n"
       "3.0 100.0 BVS\n17 1 0.2\n",
       "", "17 1"},
      {"no room for FIX xyz",
       std::string(160, 'N') + "\n   0   0   0 0.0 0.0 1.0   6   0   0   0   0  0.0   0   0   0\n", "", "   0   0   0"},
      // The preferred orientation vector (F8.4) and the Brindley factor
      // (F7.4) as the listings show them.
      {"Pr3 past the listing", "Name\n   0   0   0 0.0 0.0 -9999   0   0   0   0   0  0.0   0   0   0\n",
       " Pr3 of phase  1 in pattern  1 = -9999.00 lies outside -99.9999 to 999.9999, the range of its listing",
       "   0   0   0"},
      {"Brindley past the listing",
       "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   1\n   0   0   0   0   0   0  2147483648 0 0 "
       "0 0 "
       "0 0 0\n",
       " The Brindley factor Brind. of phase  1 in pattern  1 = 0.214748E+10 lies outside -9.9999 to 99.9999, the "
       "range "
       "of its listing",
       "   0   0   0   0"},
      // ATZ (F16.3 at the end of the run) and the threshold Rmub (F4.1 in
      // the intensity listing).
      {"ATZ past the listing", "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  1e38   0   0   0\n",
       " ATZ of phase  1 = 0.100000E+39 lies outside -99999999999.999 to 999999999999.999, the range of its listing",
       "   0   0   0"},
      {"Rmub past the listing",
       "Name\n   0   0   0 0.0 0.0 1.0   0   0   0   0   0  0.0   0   0   1\n   0   0   0   0   0   0  1.0 0 -9999 "
       "0 0 0 0 0\n",
       " The threshold Rmub of phase  1 in pattern  1 = -9999.00 lies outside -9.9 to 99.9, the range of its listing",
       "   0   0   0   0"},
      // A modulated phase's count line holds no basis functions, its
      // kernels take magnetic operators.
      {"a modulated phase by basis functions", "Name\n   1   0   0 0.0 0.0 1.0  15   0  -2   0   0  0.0   1   0   0\n",
       " Basis functions (Isy -2) cannot give the moments of a modulated phase (Jbt 15): use magnetic operators. "
       "Phase:   1",
       "   1   0   0"},
      {"the same with spherical moments", "Name\n   1   0   0 0.0 0.0 1.0 -15   0  -2   0   0  0.0   1   0   0\n", "",
       "   1   0   0"},
      {"calculation without atoms", "Name\n   0   0   0 0.0 0.0 1.0   2   0   0   0   0  0.0   0   0   0\n",
       "  ERROR: You are trying to perform a calculation of intensities without atoms for phase  1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_state();
    // With Job 0 this very phase line is accepted, as the reading after the loop shows; the
    // refusal needs a pattern whose Job calls for calculated intensities.
    if (std::string(c.what) == "calculation without atoms") pattern_control.job(1) = 2;
    // The text of this case is in the two-pattern layout and can be read only with the state set
    // to match.
    if (std::string(c.what) == "negative Nsp_Ref of pattern 2") two_patterns();
    // These refusals share the status 100, including the two where the file ends too early.
    ASSERT_EQ(read(c.text), 100) << last_message();
    if (!c.message.empty()) {
      // The first message tells the reason; the last one, compared below, tells the line.
      EXPECT_EQ(message(0), rt::trim(c.message));
    }
    if (!c.bad_line.empty()) {
      // Leading columns tell similar lines apart: "   0   0   0" begins the phase line, while a
      // fourth "   0" fits the More line, because the phase line goes on with " 0.0" there.
      EXPECT_EQ(last_message(), rt::trim(at_line(line_of(c.text, c.bad_line))));
    }
  }
  // Job 0 takes a profile-matching phase without atoms and Irf 0.
  fresh_state();
  ASSERT_EQ(read("Name\n   0   0   0 0.0 0.0 1.0   2   0   0   0   0  0.0   0   0   0\nP 1\n"), 0) << last_message();
}

TEST_F(ControlFilePhaseHeader, MagneticDomainsWrittenWithTheLastPopulationFixed) {
  const std::string text =
      "Name\nCOMMANDS\nMAGDOM  u, v, w, 0.0: 0.5 11.0\nMAGDOM -u,-v,-w, 0.0: 0.3 21.0 TWIN\n"
      "magdom  u,-v, w, 0.0: 0.2 31.0\nEND\n"
      "   0   0   0 0.0 0.0 1.0   1   0   0   0   0  0.0   0   0   0\nP 1\n";
  ASSERT_EQ(read(text), 0) << last_message();
  // The first phase with domains gets record 1; 0 stands for a phase without a record, as phase 4
  // shows below.
  EXPECT_EQ(phase_control.magdom_index(1), 1);
  EXPECT_EQ(magdom(1).count, 3);
  // TWIN stands on the second command only but holds for the whole set, so the writer adds it to
  // the first and third lines as well.
  EXPECT_TRUE(phase_state.magdom_extra[0].twin);
  EXPECT_FALSE(magdom(1).two_components);
  // First element of the second domain's matrix, from the -u of its operator.
  EXPECT_EQ(phase_state.magdom_extra[0].dmat[1][0], -1);
  const std::string out = write();
  // What precedes the colon is kept as typed, down to the lower-case keyword of the third line;
  // populations and codes after it are printed anew from the state.
  EXPECT_NE(out.find("MAGDOM  u, v, w, 0.0:   0.50000   11.00    TWIN\n"), std::string::npos) << out;
  // The populations 0.5, 0.3 and 0.2 add up to 1, so the last follows from the others and its code
  // 31.0 is replaced by 0.
  EXPECT_NE(out.find("magdom  u,-v, w, 0.0:   0.20000    0.00    TWIN\n"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(magdom(1).code[2][0], 0.0f);
  // A fourth phase with domains finds no free record: its lines stay as read.
  phase_control.magdom_index(1) = 1;
  // Together with the lines around it, this marks records 1 to 3 as taken. The state is
  // deliberately not reset before the next reading, which would free them again.
  phase_control.magdom_index(2) = 2;
  phase_control.magdom_index(3) = 3;
  ASSERT_EQ(read(text, 4), 0) << last_message();
  EXPECT_EQ(phase_control.magdom_index(4), 0);
  EXPECT_NE(written(write_phase_header, 4).find("MAGDOM -u,-v,-w, 0.0: 0.3 21.0 TWIN\n"), std::string::npos);
}

TEST_F(ControlFilePhaseHeader, ModePhaseNameAndReflectionFiles) {
  ASSERT_EQ(read("ABC VARY xyz\n   0   0   0 0.0 0.0 1.0   6   0   0   0   0  0.0   0   0   0\nP 1\n"), 0)
      << last_message();
  const std::string name(rt::trim(phase_texts.name(1).view()));
  // The reader removes "VARY xyz" and writes "FIX xyz" at column 32: three letters and 28 blanks
  // fill the 31 columns before it. A name that already occupies this place is the "no room" case
  // of the refusals.
  EXPECT_EQ(name, "ABC" + std::string(28, ' ') + "FIX xyz");
  // FILE_HKL of a |Jbt| 3 phase: with a number for that pattern, without for
  // pattern 1; the symbol of the file's second line replaces a different one.
  fresh_state();
  // The symbol is what stands between the colon and the semicolon of the second line.
  klvr_test::write_file("refl2.hkl", "title\n  Space group: P 21/c ; rest\n");
  klvr_test::write_file("refl1.hkl", "title\n  Space group: P 21/c ; rest\n");
  const std::string text =
      "Name\nCOMMANDS\nFILE_HKL 2 refl2.hkl\nfile_hkl refl1.hkl\nEND\n"
      "   0   0   0 0.0 0.0 1.0   3   0   0   0   0  0.0   0   0   0\nP 1\n";
  ASSERT_EQ(read(text), 0) << last_message();
  EXPECT_EQ(rt::trim(phase_state.hkl_file[0](2)), "refl2.hkl");
  EXPECT_EQ(rt::trim(phase_state.hkl_file[0](1)), "refl1.hkl");
  EXPECT_EQ(rt::trim(phase_state.sg_symbol(1).view()), "P 21/c");
  // P 1 would give 1, so the 2 shows that the operations were rebuilt from the file's symbol, not
  // just the text exchanged.
  EXPECT_EQ(phase_control.nsym(1), 2);
  // A reflection file that cannot be opened stops the program.
  fresh_state();
  // Turns the stop into an exception; otherwise the missing file would end the test program
  // itself.
  rt::throw_on_stop();
  EXPECT_THROW(read(replaced(text, "file_hkl refl1.hkl", "file_hkl missing.hkl")), rt::ProgramStopped);
  // The exception broke off the reading midway, so the control unit is closed here before other
  // tests use it.
  rt::close_unit(control_unit);
}

TEST_F(ControlFilePhaseHeader, MagneticDomainOperatorsWithTranslationsOrPhases) {
  const std::string text =
      "Name\nCOMMANDS\nMAGDOMT -x,-y,z+1/2: 0.5 11.0\nMAGDOMT x,y,z: 0.5 0.0\nEND\n"
      "   0   0   0 0.0 0.0 1.0   1   0   0   0   0  0.0   0   0   0\nP 1\n";
  ASSERT_EQ(read(text), 0) << last_message();
  const auto& ex = phase_state.magdom_extra[0];
  EXPECT_TRUE(ex.trans);
  // The 1/2 of "z+1/2" goes into the translation, while the coefficient of z stays in the matrix
  // as its ninth element, index 8.
  EXPECT_FLOAT_EQ(ex.dt[0][2], 0.5f);
  EXPECT_EQ(ex.dmat[0][8], 1);
  EXPECT_FALSE(magdom(1).two_components);
  // An operator with a phase: two populations and two codes per domain.
  fresh_state();
  const std::string chiral =
      "Name\nCOMMANDS\nMAGDOM u,v,w,0.5: 0.4 0.6 11.0 21.0\nEND\n"
      "   0   0   0 0.0 0.0 1.0   1   0   0   0   0  0.0   0   0   0\nP 1\n";
  ASSERT_EQ(read(chiral), 0) << last_message();
  // A phase other than 0.0 after the operator, here 0.5, switches to two values: of the four
  // numbers, 0.4 and 0.6 are populations, 11.0 and 21.0 their codes.
  EXPECT_TRUE(magdom(1).two_components);
  EXPECT_FLOAT_EQ(magdom(1).pop[0][1], 0.6f);
  // The last population is fixed here too, but it is now the second component of the last domain:
  // code 21.0 becomes 0.00 and 11.00 stays.
  EXPECT_NE(write().find("MAGDOM u,v,w,0.5:   0.40000   0.60000   11.00    0.00\n"), std::string::npos) << write();
}

// The writer's phase loop follows the reader's: no atom list for a phase
// read from reflection files, even when it counts atoms.
TEST_F(ControlFilePhaseHeader, PhaseLoopSkipsTheAtomsTheReaderSkips) {
  // Both kinds declare two atoms on the phase line, so a writer that went by the atom count alone
  // would fail for Jbt 3.
  for (int jbt : {3, 0}) {
    SCOPED_TRACE(jbt);
    fresh_state();
    const std::string line =
        rt::fmt("(3i4,3f4.1,5i4,f15.3,3i4)", 2, 0, 0, 0.0f, 0.0f, 1.0f, jbt, 0, 0, 0, 0, 0.0f, 0, 0, 0);
    ASSERT_EQ(read("Name\n" + line + "\nP 1\n"), 0) << last_message();
    const std::string all = written([](int u) { write_phases_and_tail(u, 0, 0); });
    // Puts the sections together one by one in the order the loop has to follow; a section that is
    // missing, doubled or moved in the loop makes the texts differ.
    const std::string parts = written([jbt](int u) {
      write_phase_header(u, 1);
      if (jbt != 3) write_atom_lists(u, 1);
      write_phase_pattern_blocks(u, 1);
      write_soft_constraints(u, 1);
      write_control_file_tail(u, 0, 0);
    });
    EXPECT_EQ(all, parts);
    if (jbt == 0) {
      // Makes sure that the comparison means something: were the atom list empty, leaving it out
      // or writing it would give the same text.
      EXPECT_NE(written(write_atom_lists, 1), "");
    }
  }
}

}  // namespace
