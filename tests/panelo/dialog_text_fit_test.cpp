// Texts made whole on a dialog placed from dialog units, with a measure of
// 6 pixels a character (a caption 60 more, a line 13 high): what grows,
// what moves along its row and with its column, the frames round it, the
// dialog's width, and the dialogs that fit and stay as their units put
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panelo/dialogs_shown.h"

namespace {

using gui::PlacedControl;
using gui::PlacedKind;

// A fixed measure in place of real fonts, so each expected number can be worked out by hand: n
// characters take 6n pixels as a control's text and 6n + 60 as a caption. In the cases, a moved
// control lands 4 pixels after the text it covered, and a widened dialog ends 10 pixels after its
// rightmost control.
const panelo::TextMeasure six = {
    .text_width = [](const PlacedControl& c) { return 6 * static_cast<int>(c.text.size()); },
    .caption_width = [](std::string_view s) { return 6 * static_cast<int>(s.size()) + 60; },
    .line_height = 13,
    .gap = 4,
    .margin = 10};

// Edits and up-downs leave the text empty; flags of 0 stand for a visible, left-aligned control.
PlacedControl at(int id, PlacedKind kind, int x, int y, int width, int height, std::string text = {},
                 unsigned flags = 0) {
  return {.id = id, .kind = kind, .x = x, .y = y, .width = width, .height = height, .text = std::move(text),
          .flags = flags};
}

// Holds no y or height, since the test compares those with the input controls instead.
struct Place {
  int id, x, width;
};
// The entries of after must stand in the order of controls, because the two are matched by index
// and the ids are checked pair by pair.
struct Case {
  const char* what;
  std::vector<PlacedControl> controls;
  int width;
  std::string caption;
  std::vector<Place> after;  // every control's x and width once fitted
  int width_after;
};

const std::string ten = "abcdefghij";  // 60 pixels
// Parentheses are needed here: braces would choose the initializer list and make a string of two
// characters.
const std::string fifty(50, 'x');     // 300 pixels

TEST(PaneloDialogTextFit, TextsWholeAndTheRestInPlace) {
  using K = PlacedKind;
  // Worked example, the column of fields: "a longer label" has 14 characters, so its text ends at
  // 10 + 84 = 94 and the field at 80 goes to 98. That shift of 18 also takes the field of the row
  // above to 98 and both check boxes from 130 to 148, and the dialog becomes 148 + 20 + 10 = 178
  // wide. For the right-aligned label, the text fills only 150 to 210 of the rectangle, so the
  // field at 100 stays while the one at 200 goes to 214.
  const std::vector<Case> cases = {
      {"a dialog that fits stays as its units put it",
       {at(1, K::label, 10, 10, 100, 13, ten), at(2, K::edit, 120, 8, 40, 18), at(3, K::push, 10, 40, 50, 20, "OK")},
       200, "Short", {{1, 10, 100}, {2, 120, 40}, {3, 10, 50}}, 200},
      {"a label cut by its rectangle grows; the field over it and its up-down move on",
       {at(1, K::label, 10, 10, 30, 13, ten), at(2, K::edit, 50, 8, 40, 18), at(3, K::up_down, 90, 8, 12, 18),
        at(4, K::push, 50, 40, 50, 20, "OK")},
       120, "", {{1, 10, 60}, {2, 74, 40}, {3, 114, 12}, {4, 50, 50}}, 114 + 12 + 10},
      {"a wide label's text under a field: the field moves past the text, the label keeps its rectangle",
       {at(1, K::label, 10, 10, 400, 13, fifty), at(2, K::edit, 300, 8, 40, 18)},
       360, "", {{1, 10, 400}, {2, 314, 40}}, 314 + 40 + 10},
      {"a field that starts where the text ends stays",
       {at(1, K::label, 10, 10, 400, 13, ten), at(2, K::edit, 70, 8, 40, 18)},
       120, "", {{1, 10, 400}, {2, 70, 40}}, 120},
      {"a control on another row is not moved by a label's text",
       {at(1, K::label, 10, 10, 400, 13, fifty), at(2, K::edit, 100, 30, 40, 18)},
       360, "", {{1, 10, 400}, {2, 100, 40}}, 360},
      {"a radio button cut in its group: the group and the dialog grow round it",
       {at(1, K::group, 4, 4, 60, 40), at(2, K::radio, 10, 16, 40, 13, ten), at(3, K::push, 10, 50, 40, 20, "OK")},
       70, "", {{1, 4, 70}, {2, 10, 60}, {3, 10, 40}}, 84},
      {"a label of two lines' height wraps and keeps its rectangle",
       {at(1, K::label, 10, 10, 100, 26, fifty)}, 120, "", {{1, 10, 100}}, 120},
      {"a hidden label neither grows nor pushes",
       {at(1, K::label, 10, 10, 30, 13, ten, gui::place_hidden), at(2, K::edit, 50, 8, 40, 18)},
       120, "", {{1, 10, 30}, {2, 50, 40}}, 120},
      {"a right-aligned label wider than its text: only what covers its text's end moves",
       {at(1, K::label, 10, 10, 200, 13, ten, gui::place_align_right), at(2, K::edit, 100, 8, 40, 18),
        at(3, K::edit, 200, 8, 40, 18)},
       260, "", {{1, 10, 200}, {2, 100, 40}, {3, 214, 40}}, 264},
      {"a column of fields moves as one: the field of a row whose label fits moves with the one covered, "
       "its check box after it",
       {at(1, K::label, 10, 10, 60, 13, ten), at(2, K::edit, 80, 8, 40, 18), at(3, K::check, 130, 10, 20, 13),
        at(4, K::label, 10, 30, 60, 13, "a longer label"), at(5, K::edit, 80, 28, 40, 18),
        at(6, K::check, 130, 30, 20, 13)},
       160, "", {{1, 10, 60}, {2, 98, 40}, {3, 148, 20}, {4, 10, 84}, {5, 98, 40}, {6, 148, 20}}, 178},
      {"a dialog narrower than its caption widens, its controls in place",
       {at(1, K::push, 10, 10, 40, 20, "OK")}, 100, "Format of the data file", {{1, 10, 40}}, 23 * 6 + 60},
      {"a caption of blanks asks nothing", {at(1, K::push, 10, 10, 40, 20, "OK")}, 100, "      ", {{1, 10, 40}},
       100},
  };
  for (const Case& c : cases) {
    // The dialog gets its own copy of the controls, so c.controls still holds the places before
    // fitting for the checks of y and height below.
    gui::PlacedDialog d{.number = 1, .caption = c.caption, .width = c.width, .height = 100, .controls = c.controls};
    panelo::fit_placed_texts(d, six);
    EXPECT_EQ(d.width, c.width_after) << c.what;
    // Must be an ASSERT: the loop indexes d.controls by the size of after. A mismatch ends the
    // whole test, leaving later cases unrun.
    ASSERT_EQ(d.controls.size(), c.after.size()) << c.what;
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_EQ(d.controls[i].id, c.after[i].id) << c.what;
      EXPECT_EQ(d.controls[i].x, c.after[i].x) << c.what << ", control " << c.after[i].id;
      EXPECT_EQ(d.controls[i].width, c.after[i].width) << c.what << ", control " << c.after[i].id;
      // Fitting works only sideways, so y and height must equal the input even for controls that
      // moved or grew.
      EXPECT_EQ(d.controls[i].y, c.controls[i].y) << c.what << ": no control changes its row";
      EXPECT_EQ(d.controls[i].height, c.controls[i].height) << c.what;
    }
  }
}

}  // namespace
