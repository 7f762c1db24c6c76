// The VARY/FIX look-ahead after a wavelength line and the label scanners.
#include <gtest/gtest.h>

#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace {

namespace su = klvr_string_utilities;
using namespace tessaro;

// Each row's text goes to a scratch file that is opened on the control unit and scanned by the
// look-ahead. The outcome is judged by the flags and texts stored for the wavelength asked for, by
// the advance of the shared line counter, and by the record the unit yields next, which shows that
// a line not taken stays unread. The label predicates are checked separately, on padded text
// without a file.
struct Look_Case {
  const char* name;
  const char* text;  // the lines after the wavelength line
  bool vary, fix;
  const char* vary_line;
  const char* fix_line;
  int counted;       // lines added to the counter
  const char* next;  // the next line read from the unit ("" at the end)
};

TEST(ControlFileVaryFix, LookAheadTable) {
  const Look_Case cases[] = {
      {"none, comments then next", "! a\n!\n   5   0.10\n", false, false, "", "", 2, "   5   0.10"},
      {"vary and fix", "! c\nVARY zero backgd\nFIX ratio\n  7\n", true, true, "VARY zero backgd", "FIX ratio", 3,
       "  7"},
      {"fix alone", "  FIX backgd\n  8\n", false, true, "", "  FIX backgd", 1, "  8"},
      {"fix then vary: vary left", "FIX zero\nVARY zero\n", false, true, "", "FIX zero", 1, "VARY zero"},
      {"lower case is no keyword", "vary zero\n", false, false, "", "", 0, "vary zero"},
      {"blank line ends the look-up", "\nVARY zero\n", false, false, "", "", 0, ""},
      {"end of file after vary", "VARY ratio\n", true, false, "VARY ratio", "", 1, "<eof>"},
      {"end of file at once", "", false, false, "", "", 0, "<eof>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    klvr_test::write_file("vf.pcr", c.text);
    ASSERT_EQ(rt::open_old_readonly(control_unit, "vf.pcr"), 0);
    control_file_head = Control_File_Head{};
    // Starting at 10 shows that the look-ahead adds to the counter: a comment, a VARY and a FIX
    // line leave it at 13.
    su::init_findfmt(10);
    read_vary_fix_lines(3);
    EXPECT_EQ(control_file_head.vary_flag(3), c.vary);
    EXPECT_EQ(control_file_head.fix_flag(3), c.fix);
    EXPECT_EQ(rt::trim(control_file_head.vary_line(3)), c.vary_line);
    EXPECT_EQ(rt::trim(control_file_head.fix_line(3)), c.fix_line);
    // The trimmed comparisons above cannot see the padding, so the full width is checked here,
    // also for an unset line.
    EXPECT_EQ(control_file_head.vary_line(3).size(), 512u);
    EXPECT_EQ(su::findfmt_line_count, 10 + c.counted);
    std::string rec;
    const int ios = rt::read_record(control_unit, rec);
    // An empty expected text stands for a blank record, so end of file needs its own mark.
    if (std::string(c.next) == "<eof>") {
      EXPECT_EQ(ios, rt::iostat_end);
    } else {
      EXPECT_EQ(ios, 0);
      EXPECT_EQ(rec, c.next);
    }
    rt::close_unit(control_unit);
  }
}

TEST(ControlFileVaryFix, LabelScanners) {
  struct L {
    const char* label;
    bool one;
    bool no_digit;
  };
  // C01 passes as index one despite its zero, while C10 and C1A fail because something follows the
  // 1.
  const L cases[] = {{"C1", true, false},   {"Fe1", true, false}, {"C01", true, false},  {"C10", false, false},
                     {"O12", false, false}, {"Fe", false, true},  {"C1A", false, false}, {"", false, true},
                     {"C0", false, true},   {"O10", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The scanners get "C1" with four trailing blanks, which must not count as further label
    // characters.
    const std::string padded = rt::ftext(6, c.label);
    EXPECT_EQ(label_index_is_one(padded), c.one);
    EXPECT_EQ(lacks_nonzero_digit(padded), c.no_digit);
  }
}

}  // namespace
