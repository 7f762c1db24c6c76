// The texts of reals in fields and cells, and a grid's columns from its
// template, without a display.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "platform/gui/dialogs.h"

namespace {

// An f format fixes the decimals, while g12.5 keeps five significant digits and turns to an
// exponent with a mantissa below one for small or large values. 123456.789 in (f10.5) needs 12
// characters, so the width gives way and the five decimals stay.
TEST(RealText, ByTheProgramsFormats) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {5.6402, "(f10.5)", "5.64020"},
      {-0.25, "(f5.2)", "-0.25"},
      {0.0, "(f10.5)", "0.00000"},
      {2.0, "(f5.2)", "2.00"},
      {5.6402, "(g12.5)", "5.6402"},
      {0.0012345, "(g12.5)", "0.12345E-02"},
      {123456.0, "(g12.5)", "0.12346E+06"},
      // Too wide for the format: asterisks would be read back as no value.
      {123456.789, "(f10.5)", "123456.78900"},
      {-1000.0, "(f5.2)", "-1000.00"},
      {2.5e20, "(f10.5)", "2.50000E+20"},
      // A format that cannot be used.
      {1.5, "(f10.5", "1.5"},
      {1.5, "", "1.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(gui::real_text(c.value, c.format), c.text) << c.value << " " << c.format;
}

TEST(RealText, ValuesTooWideReadBackWithTheFormatsDecimals) {
  // Three decimals in eight characters cannot hold the first three values, and the last is far
  // below the smallest decimal.
  for (double v : {123456.789, -98765.4321, 3.0e17, -1.0e-20}) {
    const std::optional<double> back = gui::real_of_text(gui::real_text(v, "(f8.3)"));
    ASSERT_TRUE(back.has_value()) << v;
    // The relative part allows for the digits lost in exponent form, the fixed part for rounding
    // to three decimals. So -1.0e-20 may come back as zero.
    EXPECT_NEAR(*back, v, std::abs(v) * 1e-5 + 1e-3) << v;
  }
}

TEST(RealText, ReadsNumbersAndNothingElse) {
  struct Case {
    const char* text;
    // An empty optional means the text is refused. Blanks around a number are accepted, blanks
    // inside are not, and d serves as an exponent letter as in Fortran.
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1.5", 1.5},           {" -2 ", -2.0},        {"3e-4", 3e-4},          {"1.5d0", 1.5},
      {"+.5", 0.5},           {"", std::nullopt},    {"   ", std::nullopt},   {"abc", std::nullopt},
      {"1.5x", std::nullopt}, {"1 5", std::nullopt}, {"NaN", std::nullopt},   {"Inf", std::nullopt},
      {"-", std::nullopt},    {".", std::nullopt},   {"1.2.3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(gui::real_of_text(c.text), c.value) << '"' << c.text << '"';
}

TEST(GridColumns, FromAOneRowTemplate) {
  static constexpr std::array<std::string_view, 2> kinds{"Biso", "Occ"};
  // Eight controls give six columns. The label makes none but lends its text to the edit after it,
  // and the push button is left out. The check with an empty text keeps an empty header, so a
  // label's text is used once.
  static constexpr std::array<gui::ControlDecl, 8> row{{
      {1, gui::ControlKind::label, "Atom"},
      {2, gui::ControlKind::edit, ""},
      {3, gui::ControlKind::real, "X"},
      {4, gui::ControlKind::check, ""},
      {5, gui::ControlKind::spin, "Mult"},
      {6, gui::ControlKind::push, "not a column"},
      {7, gui::ControlKind::combo, "Kind", 0, kinds},
      {8, gui::ControlKind::check, "Refine"},
  }};
  static constexpr gui::DialogDecl row_template{500, "", row};
  const gui::ControlDecl grid{10, gui::ControlKind::grid, "", 3, {}, INT_MIN, INT_MAX, {}, &row_template};
  const std::vector<gui::GridColumn> c = gui::grid_columns(grid);
  // Fatal on a mismatch, since the loop below indexes two arrays of six by the size of c.
  ASSERT_EQ(c.size(), 6u);
  const std::array<gui::ColumnKind, 6> want{gui::ColumnKind::text,    gui::ColumnKind::real,  gui::ColumnKind::check,
                                            gui::ColumnKind::integer, gui::ColumnKind::combo, gui::ColumnKind::check};
  const std::array<std::string_view, 6> headers{"Atom", "X", "", "Mult", "Kind", "Refine"};
  for (std::size_t i = 0; i < c.size(); ++i) {
    EXPECT_EQ(c[i].kind, want[i]) << i;
    EXPECT_EQ(c[i].header, headers[i]) << i;
  }
  EXPECT_EQ(c[4].items.size(), 2u);
  // Columns of its own come before a template.
  static constexpr std::array<gui::GridColumn, 1> own{{{gui::ColumnKind::real, "Value"}}};
  // Only the column in own is returned; the six of the template are not appended.
  const gui::ControlDecl both{11, gui::ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, own, &row_template};
  ASSERT_EQ(gui::grid_columns(both).size(), 1u);
  EXPECT_EQ(gui::grid_columns(both)[0].header, "Value");
}

}  // namespace
