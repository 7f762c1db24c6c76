// Form-factor lines: parameter pairs, SASH objects and the multipolar and
// orbital objects of the nuclear-and-magnetic lists with their local frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "tests/refinement/control_file/atoms_test_support.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;
using namespace atoms_test;
using namespace control_file_test;

const std::string zeros7 = "0 0 0 0 0 0 0\n";
const std::string two_pairs = zeros7 + zeros7 + zeros7 + zeros7;

// The form-factor lines of atom 1 (type typ) of a phase of type jbt, read
// from text; returns the status.
int read_lines_of(int jbt, const std::string& typ, const std::string& text) {
  // One phase with one atom is set up, and the reader is called for atom 1 of phase 1. The atom's
  // type text decides which lines the reader expects after the parameter pairs.
  set_phases({{jbt, 1, 0, 0}});
  atom_texts.typ[0] = typ;
  return read_fragment(text, [] { read_atom_form_factor_lines(1, 1); });
}

std::string lines_written(int jbt) {
  phase_control.jbt(1) = jbt;
  // The writer takes objects from the tables by these running counts. Left at the value the reader
  // reached, they would make it look past the object just read.
  atom_state.sash_count = 0;
  atom_state.ff_object_count = 0;
  return written([](int u) { write_atom_form_factor_lines(u, 1, 1); });
}

TEST(ControlFileAtomFormFactors, SashKindAndMatrix) {
  struct Case {
    std::string line;
    std::string kind;
    std::vector<float> matrix;
  };
  // The kind is accepted in either case and kept in lower case, padded to four characters. A
  // diagonal of zeros or of .1 becomes 1 while the off-diagonal elements stay as read; the
  // diagonal 0.5, -0.5, 2 is kept, negative element included.
  const std::vector<Case> cases = {
      {"YLMP 1 0 0 0 0 0 0 0 0 0", "ylmp", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"klj 1 .1 .1 .1 .1 .1 .1 .1 .1 .1", "klj ", {1, .1f, .1f, .1f, 1, .1f, .1f, .1f, 1}},
      {"Klj 1 0.5 0 0 0 -0.5 0 0 0 2", "klj ", {0.5f, 0, 0, 0, -0.5f, 0, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(read_lines_of(0, "SASH", two_pairs + c.line + "\n1 2 3\n"), 0) << c.line << last_message();
    const Sash_Object& o = atom_state.sash_object[0];
    EXPECT_EQ(o.kind.view(), c.kind) << c.line;
    for (int k = 0; k < 9; ++k)
      EXPECT_FLOAT_EQ(o.matrix[static_cast<std::size_t>(k)], c.matrix[static_cast<std::size_t>(k)]);
    EXPECT_EQ(o.terms[0][0], 1);
    EXPECT_EQ(o.terms[0][1], 2);
    EXPECT_EQ(o.terms[0][2], c.kind == "ylmp" ? 3 : 0);
  }
  // Written back in lower case, after the parameter pairs.
  const std::string out = lines_written(0);
  EXPECT_NE(out.find("\nklj   1  0.5000  0.0000  0.0000  0.0000 -0.5000  0.0000  0.0000  0.0000  2.0000\n    1  2\n"),
            std::string::npos)
      << out;
}

TEST(ControlFileAtomFormFactors, TwelveTermsComeBackFromOneLine) {
  for (const std::string kind : {"klj", "ylmp"}) {
    std::string terms;
    // Term j is the pair j, -j, with a 7 added for ylmp, so the last of twelve is 12 -12. The ylmp
    // line then holds 36 numbers, and a line cut short on writing or reading would lose the last
    // term checked below.
    for (int j = 1; j <= 12; ++j)
      terms += " " + std::to_string(j) + " " + std::to_string(-j) + (kind == "ylmp" ? " 7" : "");
    ASSERT_EQ(read_lines_of(0, "SASH", two_pairs + kind + " 12 1 0 0 0 1 0 0 0 1\n" + terms + "\n"), 0)
        << last_message();
    const std::string out = lines_written(0);
    // The first written line is dropped because the reader starts directly at the parameter pairs.
    ASSERT_EQ(read_lines_of(0, "SASH", out.substr(out.find('\n') + 1)), 0) << out << last_message();
    const Sash_Object& o = atom_state.sash_object[0];
    EXPECT_EQ(o.n, 12);
    EXPECT_EQ(o.terms[11][0], 12) << out;
    EXPECT_EQ(o.terms[11][1], -12) << out;
  }
}

TEST(ControlFileAtomFormFactors, SashRefusals) {
  struct Case {
    std::string sash;
    int objects_before;
    std::string first;
    bool names_line;
  };
  // Each row breaks one rule: an unknown kind, 13 terms where 12 is the limit, and a table that
  // already holds its 50 objects. All three end with status 100.
  const std::vector<Case> cases = {
      {"abcd 1 1 0 0 0 1 0 0 0 1\n1 1 1\n", 0, " Error in the type of SASH! allowed types: ylmp or klj ! ", false},
      {"ylmp 13 1 0 0 0 1 0 0 0 1\n1 1 1\n", 0, " Number of SASH terms outside 0 .. 12", true},
      {"ylmp 1 1 0 0 0 1 0 0 0 1\n1 1 1\n", 50, " Too many SASH objects: at most 50", true},
  };
  for (const Case& c : cases) {
    set_phases({{0, 1, 0, 0}});
    atom_texts.typ[0] = "SASH";
    // Set after set_phases and just before the read, so that the reader meets this count when it
    // asks for a new object.
    atom_state.sash_count = c.objects_before;
    EXPECT_EQ(read_fragment(two_pairs + c.sash, [] { read_atom_form_factor_lines(1, 1); }), 100) << c.sash;
    EXPECT_EQ(message(0), rt::trim(c.first)) << c.sash;
    if (c.names_line) {
      EXPECT_EQ(last_message(), at_line(5)) << c.sash;
    }
  }
}

TEST(ControlFileAtomFormFactors, SashObjectsNumberedOverPhases) {
  const std::string atom = "S1 SASH 0 0 0 0 1 0 0 4 9\n0 0 0 0 0\n" + two_pairs + "ylmp 1 1 0 0 0 1 0 0 0 1\n1 0 0\n";
  set_phases({{0, 1, 0, 0}, {0, 1, 0, 0}});
  ASSERT_EQ(read_lists(atom + atom, 2), 0) << last_message();
  // spc holds the number of the atom's object counted from 1 over all phases, so number 1 is
  // sash_object[0] and the atom of the second phase gets 2.
  EXPECT_EQ(atom_state.spc[0], 1);
  EXPECT_EQ(atom_state.spc[1], 2);
  // Both phases written in turn give the same numbers.
  auto both = [](int u) {
    write_atom_lists(u, 1);
    write_atom_lists(u, 2);
  };
  const std::string out = written(both);
  set_phases({{0, 1, 0, 0}, {0, 1, 0, 0}});
  ASSERT_EQ(read_lists(out, 2), 0) << last_message();
  // Comparing the two texts covers the numbering as well: an object taken for the wrong phase on
  // either pass would have to show in its lines to be noticed, and both atoms here have equal
  // ones.
  EXPECT_EQ(written(both), out);
  // A first phase without a list (type 3) is not written at all: the
  // numbering still starts again with the first list written.
  set_phases({{3, 0, 0, 0}, {0, 1, 0, 0}});
  ASSERT_EQ(read_fragment(atom,
                          [] {
                            int p = 2;
                            read_atom_list(p);
                          }),
            0)
      << last_message();
  const std::string once = written(write_atom_lists, 2);
  EXPECT_NE(once.find("\nylmp  1  1.0000"), std::string::npos) << once;
  // Writing twice must not move the count on. If the second call continued from 1, it would look
  // for object 2, which was not read.
  EXPECT_EQ(written(write_atom_lists, 2), once);
}

TEST(ControlFileAtomFormFactors, MultipoleObject) {
  std::string text;
  // Five pairs of lines fill slots 19 to 53, line g starting at slot 19 + 7g. Each slot s gets the
  // value s + 0.5 and the codeword 10s + 1, so slot 53, the last, holds 53.5 and 531.
  for (int g = 0; g < 5; ++g) {
    std::string v, c;
    for (int k = 0; k < 7; ++k) {
      v += " " + std::to_string(19 + 7 * g + k) + ".5";
      c += " " + std::to_string(10 * (19 + 7 * g + k) + 1);
    }
    text += v + "\n" + c + "\n";
  }
  text += "2 2 4 4 6 6\n90 0 0 0\n";
  ASSERT_EQ(read_lines_of(10, "MULT", text), 0) << last_message();
  EXPECT_FLOAT_EQ(value(1, 53), 53.5f);
  EXPECT_FLOAT_EQ(code(1, 53), 531.0f);
  EXPECT_EQ(atom_state.spc[0], 1);
  const Ff_Object& o = atom_state.ff_object[0];
  EXPECT_EQ(o.ns[5], 6);
  EXPECT_FLOAT_EQ(o.angle, 90.0f);
  // The axis was given as 0 0 0, which has no direction; it is replaced by the z axis, and the
  // output below shows 0 0 1.
  EXPECT_FLOAT_EQ(o.axis[2], 1.0f);
  const std::string out = lines_written(10);
  // The fifth pair is written with four numbers, slots 47 to 50, although seven were read.
  EXPECT_NE(out.find("\n  47.50000  48.50000  49.50000  50.50000\n    471.00    481.00    491.00    501.00\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  2  2  4  4  6  6\n! Angle and axis of rotation matrix to local orthogonal frame\n"
                     " 90.0000    0.0000  0.0000  1.0000\n"),
            std::string::npos)
      << out;
  // Read again: the slots that are not written come back as 0.
  std::string body;
  // The heading lines start with an exclamation mark and are removed, leaving the data lines in
  // the order the reader takes them.
  for (const std::string& l : klvr_test::split_lines(out))
    if (l[0] != '!') body += l + "\n";
  ASSERT_EQ(read_lines_of(10, "MULT", body), 0) << last_message();
  EXPECT_FLOAT_EQ(value(1, 50), 50.5f);
  EXPECT_FLOAT_EQ(value(1, 51), 0.0f);
  EXPECT_FLOAT_EQ(value(1, 53), 0.0f);
}

TEST(ControlFileAtomFormFactors, LocalFrameGivenAsLabels) {
  // Frame line at line 6; the line after it is broken.
  const std::string text = two_pairs + "3 1\n   1   2   O1  O2  O3  O4\n0.5 x\n";
  ASSERT_EQ(read_lines_of(10, "DIPO", text), 0) << last_message();
  EXPECT_TRUE(atom_state.ff_object[0].local_frame_given);
  // The labels are kept as text with their leading blanks, padded to 80 characters, and go back
  // out unchanged.
  EXPECT_EQ(atom_state.ff_object[0].frame_line.view(), rt::ftext(80, "   1   2   O1  O2  O3  O4"));
  // The frame line may hold numbers or labels. Trying both forms must count it once, or later
  // messages would name the wrong line.
  EXPECT_EQ(su::findfmt_line_count, 6);
  // The next reader names the broken line itself.
  read_fragment(text, [] {
    read_atom_form_factor_lines(1, 1);
    float a = 0, b = 0;
    EXPECT_FALSE(read_fields("ff", rt::InList(&a, &b)));
  });
  EXPECT_EQ(last_message(), at_line(7));
  const std::string out = lines_written(10);
  EXPECT_NE(out.find("! Exponent(n) & Radial Model :\n  3  1\n"
                     "! Ia  Ip   Atom1   Atom2   Atom3   Atom4  <-- Info to calculate local Cartesian frame\n"
                     "   1   2   O1  O2  O3  O4\n"),
            std::string::npos)
      << out;
  // A line of neither form: the message names the frame line.
  EXPECT_NE(read_lines_of(10, "QUAD", two_pairs + "3 1\n1.5 O1\n"), 0);
  EXPECT_EQ(last_message(), at_line(6));
}

TEST(ControlFileAtomFormFactors, ObjectTableIsFull) {
  set_phases({{10, 1, 0, 0}});
  atom_texts.typ[0] = "HXAP";
  atom_state.ff_object_count = 50;
  EXPECT_EQ(read_fragment(two_pairs + zeros7 + zeros7 + "3 1\n0 0 0 1\n", [] { read_atom_form_factor_lines(1, 1); }),
            100);
  EXPECT_EQ(message(0), " Too many form-factor objects: at most 50");
  EXPECT_EQ(last_message(), at_line(7));
}

TEST(ControlFileAtomFormFactors, ModulatedListTakesTwoPairsBack) {
  // For phase type 15 the four lines are complete in themselves: no kind or matrix line follows,
  // although the type is SASH, and no object is stored. The codewords 11 and 141 stand on the
  // first and last of the 14 parameters, so a shift in either pair would show in the text.
  ASSERT_EQ(read_lines_of(15, "SASH", "1 2 3 4 5 6 7\n11 0 0 0 0 0 0\n8 9 10 11 12 13 14\n0 0 0 0 0 0 141\n"), 0);
  EXPECT_EQ(atom_state.sash_count, 0);
  const std::string out = lines_written(15);
  EXPECT_EQ(out,
            "   1.00000   2.00000   3.00000   4.00000   5.00000   6.00000   7.00000 <-FormFactor\n"
            "     11.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
            "   8.00000   9.00000  10.00000  11.00000  12.00000  13.00000  14.00000\n"
            "      0.00      0.00      0.00      0.00      0.00      0.00    141.00\n");
}

}  // namespace
