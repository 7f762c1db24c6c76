// The value scanners of numeric edit items over tables of typed texts and
// events: typing cut back (with the beep), spinner steps within their
// limits, the value written with the item's format, the range and
// conversion messages (their texts compared with the goldens made by
// tests/panelo/golden/make_golden.py with gfortran), and the events that
// are accepted unread.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "panelo/dialogs.h"
#include "panelo/errors.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace {

using namespace panelo;

class PaneloDialogScan : public PaneloWindowTest {
 protected:
  // One edit item of the kind, with its text as typed (text_length its length).
  static std::vector<dialog_t> edit(int kind, std::string_view text, DialogItemOptions o = {}) {
    o.item_type = DLG_EDIT;
    o.value_kind = kind;
    o.value_text = text;
    std::vector<dialog_t> items(1);
    set_dialog_item(items[0], o);
    items[0].text_length = static_cast<int>(text.size());
    return items;
  }
  static bool scan(std::vector<dialog_t>& items, int event) {
    items[0].event = event;
    return items[0].procedure(0, items, 1);
  }
  struct Box {
    std::string text, title, icon;
  };
  // The next message box, answered OK.
  static void expect_box(Box& box) {
    klvr_gui_test::on_next_modal([&box](klvr_gui_test::Modal& m) {
      box = {m.text(), m.title(), m.icon()};
      m.press("OK");
    });
  }
};

TEST_F(PaneloDialogScan, TypingIsCutBackToAStartOfANumber) {
  const struct {
    int kind;
    const char* typed;
    const char* shown;  // value_text, trailing blanks cut
    int length;
    bool accepted;
  } cases[] = {
      {DLG_INTEGER, "123", "123", 3, true},   {DLG_INTEGER, "12a", "12", 3, false},
      {DLG_INTEGER, "12x", "12", 3, false},   {DLG_INTEGER, "1a2", "1", 2, false},
      {DLG_INTEGER, "-17", "-17", 3, true},   {DLG_INTEGER, "", "", 0, true},
      {DLG_INTEGER, "x", "", 1, false},       {DLG_HEX, "1Fg", "1F", 3, false},
      {DLG_HEX, "ff", "ff", 2, true},         {DLG_REAL, "1.5e", "1.5e", 4, true},
      {DLG_REAL, "1.5e+-", "1.5e+", 6, false}, {DLG_REAL, "1.2.3", "1.2", 4, false},
      {DLG_REAL, "1e5e", "1e5", 4, false},    {DLG_REAL, "-", "-", 1, true},
      {DLG_REAL, ".", ".", 1, true},          {DLG_DOUBLE, "  -2.5D-3", "  -2.5D-3", 9, true},
      {DLG_DOUBLE, "2.5q", "2.5", 4, false},  {DLG_REAL, "abc", "", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto items = edit(c.kind, c.typed);
    const int beeps = scanner_beep_count();
    EXPECT_EQ(scan(items, DLG_CHANGED), c.accepted);
    EXPECT_EQ(unpadded_text(items[0].value_text), c.shown);
    EXPECT_EQ(items[0].value_text.size(), 256u);
    EXPECT_EQ(items[0].text_length, c.length);
    EXPECT_EQ(scanner_beep_count() - beeps, c.accepted ? 0 : 1);
  }
  // "12x" is refused as "12" and a blank: its length stays 3.
  auto items = edit(DLG_INTEGER, "12x");
  scan(items, DLG_CHANGED);
  EXPECT_EQ(items[0].value_text.substr(0, 3), "12 ");
}

TEST_F(PaneloDialogScan, SpinStepsWithinTheLimits) {
  EXPECT_EQ(updown_increment(DLG_SPIN), 0);
  EXPECT_EQ(updown_increment(DLG_SPIN + 1), 1);
  EXPECT_EQ(updown_increment(0x3FF), -1);
  EXPECT_EQ(updown_increment(0x300), -256);
  EXPECT_EQ(updown_increment(0x2FF), 255);
  const struct {
    int kind;
    const char* text;
    int event;
    int step, low, high;
    int value;
    const char* shown;
    bool beep;
  } cases[] = {
      {DLG_INTEGER, "10", DLG_SPIN + 1, 1, 1, 10, 10, "10", true},
      {DLG_INTEGER, "5", DLG_SPIN + 1, 1, 1, 10, 6, "6", false},
      {DLG_INTEGER, "5", DLG_SPIN + 2, 3, 1, 10, 10, "10", true},
      {DLG_INTEGER, "5", 0x3FF, 3, 1, 10, 2, "2", false},
      {DLG_INTEGER, "2", 0x3FE, 1, 1, 10, 1, "1", true},
      {DLG_HEX, "0", 0x3FF, 1, 0, 255, 0, "0", true},
      {DLG_HEX, "fe", DLG_SPIN + 1, 1, 0, 255, 255, "FF", false},
      {DLG_INTEGER, "x", DLG_SPIN + 1, 1, 1, 10, 4, "4", true},  // unreadable: the value stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.event));
    auto items = edit(c.kind, c.text, {.value = 4, .int_max = c.high, .int_min = c.low, .int_step = c.step});
    const int beeps = scanner_beep_count();
    scan(items, c.event);
    EXPECT_EQ(items[0].value, c.value);
    EXPECT_EQ(unpadded_text(items[0].value_text), c.shown);
    EXPECT_EQ(scanner_beep_count() - beeps, c.beep ? 1 : 0);
  }
  // Reals: the value written with the item's format, left-adjusted.
  auto items = edit(DLG_REAL, "2.5", {.real_max = 2.9f, .real_step = 0.25f, .format = "(f6.2)"});
  scan(items, DLG_SPIN + 1);
  EXPECT_FLOAT_EQ(items[0].real_value, 2.75f);
  EXPECT_EQ(unpadded_text(items[0].value_text), "2.75");
  scan(items, DLG_SPIN + 1);
  EXPECT_FLOAT_EQ(items[0].real_value, 2.9f);
  EXPECT_EQ(unpadded_text(items[0].value_text), "2.90");
  auto doubles = edit(DLG_DOUBLE, "-1", {.double_min = -1.5, .double_step = 0.5});
  scan(doubles, 0x3FE);
  EXPECT_DOUBLE_EQ(doubles[0].double_value, -1.5);
}

TEST_F(PaneloDialogScan, StartWritesTheValueWithTheFormat) {
  const struct {
    DialogItemOptions o;
    const char* shown;
  } cases[] = {
      {{.value = 42, .value_kind = DLG_INTEGER}, "42"},
      {{.value = -7, .value_kind = DLG_INTEGER, .format = "(i5.3)"}, "-007"},
      {{.value = 255, .value_kind = DLG_HEX}, "FF"},
      {{.value_kind = DLG_REAL, .real_value = 2.5f}, "2.5000"},
      {{.value_kind = DLG_REAL, .real_value = 2.5f, .format = "(f6.2)"}, "2.50"},
      {{.value_kind = DLG_DOUBLE, .double_value = 0.1}, "0.100000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    auto items = edit(*c.o.value_kind, "junk", c.o);
    EXPECT_TRUE(scan(items, DLG_INIT));
    EXPECT_EQ(unpadded_text(items[0].value_text), c.shown);
  }
}

TEST_F(PaneloDialogScan, FinishedFieldsAreReadAndChecked) {
  // Empty text reads 0; below int_min 1 the minimum message sets 1.
  auto items = edit(DLG_INTEGER, "", {.value = 5, .int_min = 1});
  Box box;
  expect_box(box);
  EXPECT_FALSE(scan(items, DLG_ENTERED));
  EXPECT_EQ(box.text, "Minimum value is          1");
  EXPECT_EQ(box.title, "Range Check Error");
  EXPECT_EQ(box.icon, "exclamation");
  EXPECT_EQ(items[0].value, 1);
  // Above int_max: the maximum message, the value int_max.
  items = edit(DLG_INTEGER, " 99", {.int_max = 10});
  expect_box(box);
  EXPECT_FALSE(scan(items, DLG_ENTERED));
  EXPECT_EQ(box.text, "Maximum value is         10");
  EXPECT_EQ(items[0].value, 10);
  // Beyond a 32-bit word is still a range message, not a wrapped value.
  items = edit(DLG_INTEGER, "99999999999");
  expect_box(box);
  EXPECT_FALSE(scan(items, DLG_ENTERED));
  EXPECT_EQ(box.text, "Maximum value is 2147483647");
  // In range, the limits inclusive.
  items = edit(DLG_INTEGER, "1 0", {.int_max = 10});
  EXPECT_TRUE(scan(items, DLG_ENTERED));
  EXPECT_EQ(items[0].value, 10);
  // A text that is no number: the conversion message, the value kept.
  items = edit(DLG_INTEGER, "1-2", {.value = 3});
  expect_box(box);
  EXPECT_FALSE(scan(items, DLG_ENTERED));
  EXPECT_EQ(box.text, "Invalid format");
  EXPECT_EQ(box.title, "Conversion Error");
  EXPECT_EQ(items[0].value, 3);
  // Reals: a whole number without a point; the limit in the item's format.
  items = edit(DLG_REAL, "3", {.real_max = 2.5f, .format = "(f6.2)"});
  expect_box(box);
  EXPECT_FALSE(scan(items, DLG_ENTERED));
  EXPECT_EQ(box.text, "Maximum value is   2.50");
  EXPECT_FLOAT_EQ(items[0].real_value, 2.5f);
  items = edit(DLG_DOUBLE, "1.25d1");
  EXPECT_TRUE(scan(items, DLG_ENTERED));
  EXPECT_DOUBLE_EQ(items[0].double_value, 12.5);
  // Enter in a multi-line edit, and the character kind: accepted unread.
  for (int kind : {DLG_INTEGER, DLG_REAL, DLG_CHARACTER}) {
    items = edit(kind, "not a number", {.value = 3});
    EXPECT_TRUE(scan(items, kind == DLG_CHARACTER ? DLG_ENTERED : DLG_RETURN));
    EXPECT_EQ(items[0].value, 3);
    EXPECT_EQ(unpadded_text(items[0].value_text), "not a number");
  }
}

// The goldens: format, kind, value and the message gfortran's write gives.
TEST_F(PaneloDialogScan, RangeMessagesMatchTheGoldens) {
  std::ifstream in(klvr_test::source_path("tests/panelo/golden/range_messages.tsv"));
  ASSERT_TRUE(in) << "range_messages.tsv";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    std::string format, kind, value, quoted;
    std::getline(f, format, '\t');
    std::getline(f, kind, '\t');
    std::getline(f, value, '\t');
    std::getline(f, quoted);
    const std::string expected = quoted.substr(1, quoted.size() - 2);
    const bool maximum = expected.starts_with("Maximum");
    SCOPED_TRACE(line);
    dialog_t item;
    set_dialog_item(item, {.item_type = DLG_EDIT, .format = format});
    Box box;
    expect_box(box);
    if (kind == "i4") {
      const int limit = std::stoi(value);
      (maximum ? item.int_max : item.int_min) = limit;
      check_integer_range(0, 0, item, maximum ? limit + 1LL : limit - 1LL);
      EXPECT_EQ(item.value, limit);
    } else if (kind == "r4") {
      const float limit = std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(value, nullptr, 16)));
      (maximum ? item.real_max : item.real_min) = limit;
      check_real_range(0, 0, item, maximum ? 1e300 : -1e300);
      EXPECT_EQ(item.real_value, limit);
    } else {
      const double limit = std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(value, nullptr, 16)));
      (maximum ? item.double_max : item.double_min) = limit;
      check_double_range(0, 0, item, maximum ? HUGE_VAL : -HUGE_VAL);
      EXPECT_EQ(item.double_value, limit);
    }
    EXPECT_EQ(box.text, expected);
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
