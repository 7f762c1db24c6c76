// The dialogs over the list of loaded profiles driven offscreen: what is
// shown (with and without a .prf profile), deleting ticked profiles (No
// keeps the ticks, all empties the window, some keep the others' order),
// sorting by temperature (stable) and by typed keys, and the main menu's
// "Save Buffer file..." served while the list is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/state/modes.h"
#include "curvix/screens/transform/profile_list_dialogs.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/dialogs.h"
#include "tests/curvix/screens/calc/calc_session.h"
#include "tests/support/files.h"

namespace {

using curvix_calc_test::CalcSession;
using curvix_calc_test::Modal;
using klvr_gui_test::on_next_modal;
namespace li = crv::list_ids;

class CurvixProfileLists : public CalcSession {
 protected:
  void SetUp() override {
    CalcSession::SetUp();
    crv::prfshowcalc = crv::prfshowdiff = crv::prfshowticks = true;
    crv::profileprfloaded = false;
    crv::profileprfactive = 0;
  }
  void TearDown() override {
    crv::profileprfloaded = false;
    crv::profileprfactive = 0;
    CalcSession::TearDown();
  }
  void load(int n) {
    for (int i = 1; i <= n; ++i) add_pattern(3, [i](int j) { return i * j; }, "DATA", "p" + std::to_string(i) + ".dat");
  }
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (int i = 1; i <= crv::nperfiles; ++i) v.push_back(name_of(i));
    return v;
  }
};

TEST_F(CurvixProfileLists, DeleteKeepsTheOthersInOrder) {
  load(5);
  std::string box;
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Delete profiles");
    EXPECT_EQ(m.cell_text(li::delete_grid, 1, 4), "p4.dat");
    EXPECT_EQ(m.cell_text(li::delete_grid, 4, 4), "2theta");
    m.tick_cell(li::delete_grid, 2, 2, true);
    m.tick_cell(li::delete_grid, 2, 4, true);
    m.press("OK");
  });
  on_next_modal([&box](Modal& m) {
    box = m.text();
    EXPECT_EQ(m.title(), "Warning");
    EXPECT_EQ(m.default_button(), "No");
    m.press("No");
  });
  on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.cell_checked(li::delete_grid, 2, 2)) << "No keeps the ticks";
    EXPECT_FALSE(m.cell_checked(li::delete_grid, 2, 3));
    m.press("OK");
  });
  on_next_modal([](Modal& m) { m.press("Yes"); });
  crv::DeleteProfiles_Config();
  EXPECT_EQ(box, "The following profiles will be delete:\r\rp2.dat\rp4.dat\r\rAre you sure?");
  EXPECT_EQ(names(), (std::vector<std::string>{"p1.dat", "p3.dat", "p5.dat"}));
  EXPECT_EQ(y_of(2), (std::vector<float>{3, 6, 9}));
  EXPECT_EQ(crv::profiles(4).npts, 0) << "freed slots cleared";
  EXPECT_EQ(name_of(5), "");
  // Nothing ticked: nothing changes; all ticked: the window empties.
  on_next_modal([](Modal& m) { m.press("OK"); });
  crv::DeleteProfiles_Config();
  EXPECT_EQ(crv::nperfiles, 3);
  on_next_modal([](Modal& m) {
    m.press_button(li::delete_all);
  });
  on_next_modal([](Modal& m) { m.press("OK"); });
  on_next_modal([](Modal& m) { m.press("Yes"); });
  crv::DeleteProfiles_Config();
  EXPECT_EQ(crv::nperfiles, 0);
  EXPECT_EQ(std::string(rt::trim(crv::graphmode)), "none");
}

TEST_F(CurvixProfileLists, SortByTemperatureIsStableAndCustomKeysCountUpAgain) {
  load(3);
  const float t[] = {300, 10, 300};
  for (int i = 1; i <= 3; ++i) crv::profiles(i).tsample = t[i - 1];
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Sorting profiles");
    EXPECT_FALSE(m.enabled(li::by_filename));
    EXPECT_FALSE(m.enabled(li::by_title));
    EXPECT_EQ(m.radio(li::by_temperature), 3);
    EXPECT_EQ(m.cell_text(li::sort_grid, 3, 1), "300.00");
    EXPECT_EQ(m.cell_text(li::sort_grid, 4, 3), "3.0");
    m.press_button(li::apply);
  });
  on_next_modal([this](Modal& m) {
    EXPECT_EQ(names(), (std::vector<std::string>{"p2.dat", "p1.dat", "p3.dat"}));
    EXPECT_EQ(m.cell_text(li::sort_grid, 1, 1), "p2.dat");
    // Custom keys 3, 1, 2: the second profile first, then the third.
    m.choose_radio(li::by_custom);
    m.set_cell(li::sort_grid, 4, 1, "3");
    m.set_cell(li::sort_grid, 4, 2, "1");
    m.set_cell(li::sort_grid, 4, 3, "2");
    m.press_button(li::apply);
  });
  on_next_modal([this](Modal& m) {
    EXPECT_EQ(names(), (std::vector<std::string>{"p1.dat", "p3.dat", "p2.dat"}));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.cell_text(li::sort_grid, 4, i), std::to_string(i) + ".0");
    // Descending by temperature: the 300s first, in their order.
    m.choose_radio(li::by_temperature);
    m.choose_radio(li::descending);
    m.press_button(li::apply);
  });
  on_next_modal([this](Modal& m) {
    EXPECT_EQ(names(), (std::vector<std::string>{"p1.dat", "p3.dat", "p2.dat"}));
    m.press("Return");
  });
  crv::SortProfiles_Config();
  EXPECT_FALSE(gui::dialog_loaded(li::sort_dialog));
}

TEST_F(CurvixProfileLists, ShowFlagsWithAndWithoutARefinementProfile) {
  load(2);
  crv::profiles_info(2).prof_type = "PRF";
  // Without a .prf profile the three boxes are greyed and Apply keeps
  // their flags; the Show column goes to the slots.
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "GRAPH SHOW");
    EXPECT_FALSE(m.enabled(li::ycalc));
    EXPECT_FALSE(m.enabled(li::reflections));
    EXPECT_EQ(m.field_text(li::prf_group), "File PRF loaded : <<< none >>> ");
    EXPECT_TRUE(m.cell_checked(li::show_grid, 3, 2));
    m.tick_cell(li::show_grid, 3, 2, false);
    m.press("Apply");
  });
  on_next_modal([](Modal& m) { m.press("Return"); });
  crv::ShowProfile_Config();
  EXPECT_EQ(crv::profileshown(1), 1);
  EXPECT_EQ(crv::profileshown(2), 0);
  EXPECT_TRUE(crv::prfshowcalc);
  // With one: Y calc. unticked and applied.
  crv::profileprfloaded = true;
  crv::profileprfactive = 2;
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.field_text(li::prf_group), "File PRF loaded : p2.dat ");
    EXPECT_TRUE(m.enabled(li::ycalc));
    EXPECT_TRUE(m.checked(li::ycalc));
    EXPECT_FALSE(m.cell_checked(li::show_grid, 3, 2));
    m.set_check(li::ycalc, false);
    m.press("Apply");
  });
  // Select all sets the flags at once, even when left by Return.
  on_next_modal([](Modal& m) { m.press_button(li::show_all); });
  on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.cell_checked(li::show_grid, 3, 2));
    m.press("Return");
  });
  crv::ShowProfile_Config();
  EXPECT_FALSE(crv::prfshowcalc);
  EXPECT_TRUE(crv::prfshowdiff);
  EXPECT_EQ(crv::profileshown(2), 1);
}

TEST_F(CurvixProfileLists, SaveBufferFileWhileTheListIsShown) {
  namespace fs = std::filesystem;
  load(2);
  crv::profiles_info(2).prof_type = "PRF";
  add_pattern(3, [](int j) { return j; }, "DATA", "p3.dat");
  const fs::path file = fs::current_path() / "shown.buf";
  fs::remove(file);
  on_next_modal([](Modal&) {
    gui::post_message(gui::Message{.type = gui::msg_menu, .window = 0, .value1 = crv::menu_ids::save_buffer});
  });
  on_next_modal([&file](Modal& m) {
    EXPECT_EQ(m.title(), "Save Buffer Data File");
    m.choose_file(file.string());
  });
  // The dialog is still there after the file is written.
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "GRAPH SHOW");
    m.press("Return");
  });
  crv::ShowProfile_Config();
  klvr_gui_test::expect_all_handled();
  EXPECT_FALSE(gui::dialog_loaded(li::show_dialog));
  // The "DATA" profiles, in slot order; the .prf one is not a buffer entry.
  const std::vector<std::string> lines = klvr_test::read_lines(file.string());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with("p1.dat")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("p3.dat")) << lines[1];
  fs::remove(file);
}

}  // namespace
