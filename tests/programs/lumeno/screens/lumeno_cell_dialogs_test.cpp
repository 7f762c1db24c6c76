// Lumeno's cell and resolution dialogs as a user meets them, driven
// offscreen: numbers typed into the dynamic cell key by key and taken when
// the field is left, a value outside a field's range, monoclinic cells of each unique axis and a cell
// on rhombohedral axes moved by their trackbars, and the Resolution and
// Wavelength dialog refusing a mistyped real.
#include <functional>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/placed_dialogs.h"
#include "tests/programs/lumeno/screens/lumeno_window_fixture.h"

namespace {

using namespace lumeno_window_test;

// The dynamic cell's look at the typed field (its timer), as the event
// loop would post it.
constexpr int leave_timer = 115;

// Keys typed into a field that has the focus: the text after every key,
// each change handled before the next.
void type_keys(drv::Modal& d, int id, std::string_view text, const std::function<bool()>& handle) {
  gui::dialog_select(115);
  gui::control_focus(id);
  std::string now;
  d.set_field_text(id, now);
  ASSERT_TRUE(handle());
  for (char ch : text) {
    now += ch;
    d.set_field_text(id, now);
    ASSERT_TRUE(handle());
  }
}

// The focus moved on to another field, and the timer's look.
void leave_for(int id, const std::function<bool()>& handle) {
  gui::dialog_select(115);
  gui::control_focus(id);
  gui::post_message(gui::Message{.type = gui::msg_timer, .value1 = leave_timer});
  ASSERT_TRUE(handle());
}

// A typed number is taken when its field is left; until then the view and
// the status bar keep the cell drawn. Each key once read every field back
// and wrote them all: a retyped a went through 0, the field and the status
// bar read 0.0000 while the axes were drawn for the number typed.
TEST_F(LumenoWindow, DynamicCellTakesATypedNumberWhenItsFieldIsLeft) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("planes.qzf");
  ASSERT_TRUE(lp::space_mode);
  command(c::dynamic_cell);
  ASSERT_TRUE(gui::dialog_loaded(115));
  drv::Modal d = drv::loaded_dialog(115);
  const auto handle = [this] { return handle_pending(); };
  const std::string start_cell = "      4.0000      4.0000      4.0000   90.00   90.00   90.00";
  type_keys(d, 1051, "4.5", handle);
  EXPECT_EQ(d.field_text(1051), "4.5");
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 4.0f);
  EXPECT_EQ(gui::status_text(2), start_cell);
  // Still in the field: the timer takes nothing.
  gui::post_message(gui::Message{.type = gui::msg_timer, .value1 = leave_timer});
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 4.0f);
  leave_for(1052, handle);
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 4.5f);
  EXPECT_EQ(d.field_text(1051), "4.5000");
  EXPECT_EQ(gui::status_text(2), "      4.5000      4.0000      4.0000   90.00   90.00   90.00");
  EXPECT_NEAR(lp::cell_axes_3d[0](1, 2), 1.0f / 4.5f, 1e-5f) << "a* drawn for the cell shown";
  // Outside the range, or no number: refused in a box naming the field,
  // which shows the cell drawn again.
  struct Bad {
    int field;
    const char* typed;
    const char* said;
    const char* shown;
  };
  for (const Bad& b : {Bad{1054, "200", "alpha: 200 is outside the range 0 to 180 degrees", "90.000"},
                       Bad{1053, "", "c: a number is expected", "4.0000"},
                       Bad{1052, "4,2", "b: a number is expected", "4.0000"}}) {
    SCOPED_TRACE(b.typed);
    type_keys(d, b.field, b.typed, handle);
    drv::on_next_modal([said = std::string(b.said)](drv::Modal& m) {
      EXPECT_EQ(m.text(), said);
      m.press("OK");
    });
    leave_for(1051, handle);
    EXPECT_EQ(d.field_text(b.field), b.shown);
    EXPECT_EQ(gui::status_text(2), "      4.5000      4.0000      4.0000   90.00   90.00   90.00");
  }
  // A trackbar moved straight after typing: the typed number is taken
  // first, and the trackbar counts from it.
  type_keys(d, 1052, "5", handle);
  d.move_track_bar(1057, 10);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(2), 5.0f);
  EXPECT_NEAR(lp::cells[0].lengths(1), 4.95f, 1e-5f);
  EXPECT_EQ(d.field_text(1051), "4.9500");
  // Typed, then Close: taken.
  type_keys(d, 1053, "6", handle);
  d.press_button(2);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::dialog_loaded(115));
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(3), 6.0f);
}

// A monoclinic cell keeps its unique angle free whichever axis is unique,
// and a cell on rhombohedral axes stays rhombohedral.
TEST_F(LumenoWindow, DynamicCellKeepsTheSettingOfTheCell) {
  struct Case {
    const char* name;
    const char* cell;
    const char* group;
    int trackbar, position;
    std::array<float, 6> after;
    std::array<bool, 6> free;
  };
  const Case cases[] = {
      {"mono_c", "5 6 7 90 90 105", "P 1 1 21", 1057, 10, {5.5f, 6, 7, 90, 90, 105}, {1, 1, 1, 0, 0, 1}},
      {"mono_a", "5 6 7 100 90 90", "P 21 1 1", 1060, 10, {5, 6, 7, 110, 90, 90}, {1, 1, 1, 1, 0, 0}},
      {"mono_b", "5 6 7 90 100 90", "P 1 21 1", 1061, 10, {5, 6, 7, 90, 110, 90}, {1, 1, 1, 0, 1, 0}},
      {"rhomb", "5 5 5 70 70 70", "R -3 m:r", 1060, 10, {5, 5, 5, 77, 77, 77}, {1, 0, 0, 1, 0, 0}},
      {"rhomb_a", "5 5 5 70 70 70", "R -3 m:r", 1057, 10, {5.5f, 5.5f, 5.5f, 70, 70, 70}, {1, 0, 0, 1, 0, 0}},
  };
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string file = std::string(k.name) + ".qzf";
    klvr_test::write_file(file, std::string("TITLE x\nCELL ") + k.cell + "\nSPGR " + k.group + "\nD_MIN 1.0\n");
    open(file);
    command(c::view_3d);
    ASSERT_TRUE(lp::space_mode);
    command(c::dynamic_cell);
    ASSERT_TRUE(gui::dialog_loaded(115));
    drv::Modal d = drv::loaded_dialog(115);
    for (std::size_t j = 0; j < 6; ++j) EXPECT_EQ(d.enabled(1057 + static_cast<int>(j)), k.free[j]) << j;
    d.move_track_bar(k.trackbar, k.position);
    ASSERT_TRUE(handle_pending());
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(lp::cells[0].lengths(j), k.after[static_cast<std::size_t>(j - 1)], 1e-4f) << j;
      EXPECT_NEAR(lp::cells[0].angles(j), k.after[static_cast<std::size_t>(j + 2)], 1e-3f) << j;
    }
    d.press_button(2);
    ASSERT_TRUE(handle_pending());
  }
}

// A mistyped real at OK is named and the dialog shown again with it (it
// was taken as 0: "O.5" gave d_min 0, "1,5406" a wavelength of 0).
TEST_F(LumenoWindow, ResolutionDialogRefusesAMistypedReal) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("nacl.qzf");
  ASSERT_TRUE(lp::plane_mode);
  const float d_min = lp::d_min, wavelength = lp::wavelength;
  const auto box = [](const std::string& text) {
    drv::on_next_modal([text](drv::Modal& m) {
      EXPECT_EQ(m.text(), text);
      m.press("OK");
    });
  };
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Resolution and Wavelength");
    m.set_field_text(1040, "O.5");
    m.press("OK");
  });
  box("D_Min (Angstroms): a number is expected, not \"O.5\"");
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.field_text(1040), "O.5");
    m.set_field_text(1040, "0.5");
    m.set_field_text(1041, "1,5406");
    m.press("OK");
  });
  box("Wavelength: a number is expected, not \"1,5406\"");
  drv::on_next_modal([](drv::Modal& m) { m.cancel(); });
  command(c::change_dmin);
  EXPECT_FLOAT_EQ(lp::d_min, d_min);
  EXPECT_FLOAT_EQ(lp::wavelength, wavelength);
  drv::on_next_modal([](drv::Modal& m) {
    m.set_field_text(1040, "0.9");
    m.press("OK");
  });
  command(c::change_dmin);
  EXPECT_FLOAT_EQ(lp::d_min, 0.9f);
  EXPECT_FLOAT_EQ(lp::wavelength, wavelength);
}

}  // namespace
