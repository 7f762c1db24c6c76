// The text, number and file-name helpers on the cases their callers meet,
// each known fault a case of its table.
#include <gtest/gtest.h>

#include <cmath>

#include <sstream>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

using namespace curvane;

// Runs the text, number and file-name helpers over tables of inputs and expected results. The
// helpers answer in different ways: by a return value, by an empty optional when the text cannot
// be read, or through the globals Lecture_ok and ier together with message boxes, which the tests
// find in boxes. Where a helper works on globals, the test sets them first.
class CurvaneMacros : public CurvaneModelTest {};

TEST_F(CurvaneMacros, FieldsOfALine) {
  struct Case {
    const char* line;
    int n;
    bool ok;
  };
  // A quoted label counts as one field even with a blank inside. An empty or blank line still
  // reports one column, and only Lecture_ok tells it from a line with a single number.
  const Case cases[] = {
      {"   1.0    2.0     3.0   ", 3, true},
      {"\"a label\" 10.5 20", 3, true},
      {"", 1, false},
      {"      ", 1, false},
      {"12.5", 1, true},
      {"1.0 -NaN 3.0", 3, false},
  };
  for (const Case& c : cases) {
    // Starts from the opposite of the expected flag, so a call that leaves it unset fails.
    Lecture_ok = !c.ok;
    EXPECT_EQ(nombre_de_colonnes(c.line), c.n) << c.line;
    EXPECT_EQ(Lecture_ok, c.ok) << c.line;
  }
  // Of the three failing lines only the one with NaN shows a box; the blank ones fail silently.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " ==> Error reading: string  2 is -NaN !!");
  EXPECT_EQ(boxes[0].caption, "Curvane WARNING:");
}

TEST_F(CurvaneMacros, ExtensionsAreSoughtInTheFileNameOnly) {
  struct Case {
    const char* name;
    const char* result;
  };
  // A final dot already counts as an extension, so "scan1." stays as it is. Both kinds of slash
  // end the folder part.
  const Case cases[] = {
      {"/data/run.1/scan1", "/data/run.1/scan1.dat"},  // a dot of a folder does not count
      {"/data/run.1/scan1.xy", "/data/run.1/scan1.xy"},
      {"scan1", "scan1.dat"},
      {"scan1.", "scan1."},
      {"C:\\data.v2\\scan1", "C:\\data.v2\\scan1.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(test_extension(c.name, ".dat"), c.result) << c.name;
}

TEST_F(CurvaneMacros, NameAndFolderOfAPath) {
  struct Case {
    const char* path;
    const char* name;
    const char* dir;
  };
  // Trailing blanks are dropped, the folder keeps its final separator, and a path that ends in one
  // has an empty name.
  const Case cases[] = {{"nacl.dat", "nacl.dat", ""},
                        {"/home/u/data/nacl.dat  ", "nacl.dat", "/home/u/data/"},
                        {"/home/u/data/", "", "/home/u/data/"},
                        {"c:\\data\\nacl.dat", "nacl.dat", "c:\\data\\"}};
  for (const Case& c : cases) {
    const Name_Directory r = get_name_directory(c.path);
    EXPECT_EQ(r.name, c.name) << c.path;
    EXPECT_EQ(r.dir, c.dir) << c.path;
  }
}

TEST_F(CurvaneMacros, ZoomWindowsStayOrderedInsideTheData) {
  struct Case {
    float x1, x2, y1, y2;
    float ex1, ex2, ey1, ey2;
  };
  Xmini = -20.0f;
  Xmaxi = 20.0f;
  Ymini = 0.0f;
  Ymaxi = 100.0f;
  // A window with equal ends is widened by 5 % of the value on each side: 10 gives 9.5 to 10.5. At
  // 0 that would add nothing, so 1 is used instead. For -10 the ends must be swapped to stay in
  // order. Ends that are merely very close are treated alike: 3 and 3.00001 give 2.85 to 3.15.
  const Case cases[] = {
      {0.0f, 0.0f, 50.0f, 60.0f, -1.0f, 1.0f, 50.0f, 60.0f},
      {10.0f, 10.0f, 50.0f, 60.0f, 9.5f, 10.5f, 50.0f, 60.0f},
      {-10.0f, -10.0f, 50.0f, 60.0f, -10.5f, -9.5f, 50.0f, 60.0f},  // the window keeps its order
      {30.0f, 40.0f, -5.0f, -2.0f, -20.0f, 20.0f, 0.0f, 100.0f},   // outside the data: the data's range
      {-40.0f, -30.0f, 200.0f, 200.0f, -20.0f, 20.0f, 0.0f, 100.0f},
      {1.0f, 2.0f, 3.0f, 3.00001f, 1.0f, 2.0f, 2.85f, 3.15f},
  };
  for (const Case& c : cases) {
    float x1 = c.x1, x2 = c.x2, y1 = c.y1, y2 = c.y2;
    test_min_max(x1, x2, y1, y2);
    EXPECT_FLOAT_EQ(x1, c.ex1) << c.x1 << " " << c.x2;
    EXPECT_FLOAT_EQ(x2, c.ex2) << c.x1 << " " << c.x2;
    EXPECT_NEAR(y1, c.ey1, 1e-4) << c.y1 << " " << c.y2;
    EXPECT_NEAR(y2, c.ey2, 1e-4) << c.y1 << " " << c.y2;
    EXPECT_LT(x1, x2);
  }
}

TEST_F(CurvaneMacros, ColourTexts) {
  EXPECT_EQ(get_rgb_color(65280), "RGB(  0,255,  0)");
  EXPECT_EQ(get_rgb_color(255), "RGB(255,  0,  0)");
  EXPECT_EQ(decode_rgb_color("RGB(0,255,0)"), 65280);
  // Text before RGB and blanks around the components are accepted.
  EXPECT_EQ(decode_rgb_color("  background: RGB( 12 , 34 ,56 )"), 12 + 256 * 34 + 65536 * 56);
  // A component outside 0..255 is no colour: -2147483648 overflowed the sum.
  for (const char* bad : {"RGB(0,255)", "RGB(0,x,0)", "RGB 0,1,2", "RGB(,1,2)", "RGB(1,2,3", "RGB(-2147483648,0,0)",
                          "RGB(0,256,0)", "RGB(0,0,-1)", "RGB(2147483647,2147483647,2147483647)"})
    EXPECT_FALSE(decode_rgb_color(bad).has_value()) << bad;
}

TEST_F(CurvaneMacros, EveryColourComesBackFromItsText) {
  for (int colour = 0; colour < (1 << 24); ++colour) {
    const auto back = decode_rgb_color(get_rgb_color(colour));
    // FAIL leaves the test at the first mismatch; an EXPECT here could report up to 16777216 of
    // them.
    if (!back || *back != colour) FAIL() << colour << " " << get_rgb_color(colour);
  }
}

TEST_F(CurvaneMacros, DecimalsOfANumber) {
  struct Case {
    float x;
    int d;
  };
  // 1.1 has no exact float, so eight decimals are counted, whereas 1.25 is exact and gives 2.
  // Huge, infinite and NaN values give 0.
  const Case cases[] = {{2.0f, 0},  {1.25f, 2}, {0.5f, 1}, {-2.5f, 1}, {0.125f, 3}, {1.1f, 8}, {0.0f, 0},
                       {1.0e20f, 0}, {INFINITY, 0}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(determ_format(c.x), c.d) << c.x;
}

TEST_F(CurvaneMacros, ValuesWithTheirDeviations) {
  struct Case {
    const char* text;
    float value, esd;
  };
  // The digits in brackets count in units of the last decimal: 0.12345(12) has five decimals, so
  // the deviation is 12 * 1e-5 = 0.00012. Without decimals the unit is 1, and empty brackets mean
  // a deviation of 0.
  const Case cases[] = {{"1.234(5)", 1.234f, 0.005f},
                        {"12(3)", 12.0f, 3.0f},
                        {"  0.12345(12)", 0.12345f, 0.00012f},
                        {"5.4307", 5.4307f, 0.0f},
                        {"2.5()", 2.5f, 0.0f},
                        {"3.14159265358(3)", 3.14159265358f, 3e-11f}};
  for (const Case& c : cases) {
    const auto r = get_value_esd(c.text);
    ASSERT_TRUE(r.has_value()) << c.text;
    EXPECT_FLOAT_EQ(r->value, c.value) << c.text;
    // The small absolute part allows for a deviation of 0 and still tells 3e-11 from 0.
    EXPECT_NEAR(r->esd, c.esd, 1e-6f * c.esd + 1e-12f) << c.text;
  }
  EXPECT_FALSE(get_value_esd("").has_value());
  EXPECT_FALSE(get_value_esd("abc(3)").has_value());
}

TEST_F(CurvaneMacros, KeywordSearchAndCommentLines) {
  std::istringstream f("! the TEXT COLORS are below\n[TEXT COLORS]\nred\n");
  EXPECT_FALSE(recherche(f, "TEXT COLORS").found) << "a comment holding the keyword ends the search";
  // The title is found despite leading blanks and a different case, and comes back trimmed and in
  // lower case.
  std::istringstream g("banner\n   [Text Colors] of the plot\nred\n");
  const Search_Result r = recherche(g, "TEXT COLORS");
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.line, "[text colors] of the plot");
  std::string next;
  std::getline(g, next);
  EXPECT_EQ(next, "red") << "the file stands after the title";
  std::istringstream h("nothing\n");
  EXPECT_FALSE(recherche(h, "GRID").found);
}

TEST_F(CurvaneMacros, NextTextLineReportsTheEnd) {
  // Indented comment lines are skipped too. After the value only a comment is left, so the second
  // call returns an empty optional.
  std::istringstream f("! one\n   ! two\n   value 1\n!last\n");
  EXPECT_EQ(get_texte(f), "value 1");
  EXPECT_FALSE(get_texte(f).has_value());
}

TEST_F(CurvaneMacros, ReadErrorsAreReportedAndLogged) {
  log_file = true;
  log_file_name = "curvane.log";
  ier = -1;
  gestion_des_erreurs("nacl.dat", "bad line 3");
  EXPECT_TRUE(Lecture_ok) << "an end of file is no error";
  EXPECT_TRUE(boxes.empty());
  ier = 5;
  gestion_des_erreurs("nacl.dat", "bad line 3");
  EXPECT_FALSE(Lecture_ok);
  gestion_des_erreurs("nacl.dat");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Curvane message: ERROR in file nacl.dat");
  EXPECT_EQ(boxes[0].text, "bad line 3");
  EXPECT_EQ(boxes[1].caption, "Curvane message:nacl.dat");
  EXPECT_EQ(boxes[1].text, "! Problem !");
  // Both errors are logged, each followed by a line holding one blank. The call with ier = -1 has
  // left nothing here.
  EXPECT_EQ(klvr_test::read_file("curvane.log"),
            "  => ERROR in file  : nacl.dat : bad line 3\n \n  => ! Problem !\n \n");
  ier = 0;
}

}  // namespace
