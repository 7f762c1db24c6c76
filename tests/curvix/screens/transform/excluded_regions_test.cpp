// The excluded-region dialogs driven offscreen: adding a region to ticked
// profiles (limits in either order, refusals, a full profile), the tree of
// the administration dialog and its deletions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/screens/transform/excluded_regions.h"
#include "curvix/screens/mouse/mouse_drag.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/dialogs.h"
#include "tests/curvix/screens/calc/calc_session.h"

namespace {

using curvix_calc_test::CalcSession;
using curvix_calc_test::Modal;
using klvr_gui_test::on_next_modal;
namespace ei = crv::excl_ids;

// Scripts the modal dialogs that add and delete excluded regions, then checks what they leave in
// crv::profiles_info. Handlers are queued with on_next_modal before the dialog call and used in
// order, so a test's queue has to match the sequence of dialog turns and message boxes. Profile
// numbers and grid rows count from 1, while excl_min and excl_max are indexed from 0, with nexcl
// telling how many entries are in use. The helpers load the profiles, read or fill those arrays
// without going through a dialog, and tick grid rows.
class CurvixExcludedRegions : public CalcSession {
 protected:
  // The load order fixes the numbers used below: a.dat is profile 1, b.dat is 2 and c.dat is 3.
  void three() {
    for (const char* name : {"a.dat", "b.dat", "c.dat"}) add_pattern(4, [](int i) { return i; }, "DATA", name);
  }
  // Stops at nexcl, so limits left in slots beyond the count do not show here; checks on cleared
  // slots read the arrays directly.
  static std::vector<std::pair<float, float>> regions(int p) {
    std::vector<std::pair<float, float>> v;
    const crv::Profile_Info& info = crv::profiles_info(p);
    for (int k = 0; k < info.nexcl; ++k)
      v.emplace_back(info.excl_min[static_cast<std::size_t>(k)], info.excl_max[static_cast<std::size_t>(k)]);
    return v;
  }
  // Region r runs from r to r + 0.5, so region 2 is 2.0 to 2.5 and region 100 is 100.0 to 100.5;
  // the tree texts below depend on these values. Slots past n are left as they were.
  static void put_regions(int p, int n) {
    crv::Profile_Info& info = crv::profiles_info(p);
    info.nexcl = n;
    for (int k = 0; k < n; ++k) {
      info.excl_min[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
      info.excl_max[static_cast<std::size_t>(k)] = static_cast<float>(k + 1) + 0.5f;
    }
  }
  static void tick(Modal& m, std::initializer_list<int> rows) {
    // Column 3 holds the tick boxes, and a row has the number of its profile.
    for (int r : rows) m.tick_cell(ei::grid, 3, r, true);
  }
};

TEST_F(CurvixExcludedRegions, AddingToTheTickedProfiles) {
  three();
  // The mouse's band from 12.5 back to 10: lower 10, upper 12.5.
  ASSERT_NE(crv::addexclreg_config, nullptr) << "the mouse mode reaches the dialog";
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Add exclude region");
    EXPECT_EQ(m.field_text(ei::from), "10.00");
    EXPECT_EQ(m.field_text(ei::to), "12.50");
    EXPECT_EQ(m.cell_text(ei::grid, 1, 2), "b.dat");
    EXPECT_EQ(m.cell_text(ei::grid, 2, 2), "DATA");
    // grid_row_header is given a grid but no dialog, so the dialog has to be selected first.
    gui::dialog_select(ei::add_dialog);
    EXPECT_EQ(gui::grid_row_header(ei::grid, 2), "   2");
    tick(m, {1, 3});
    m.press("OK");
  });
  // Starts as true, so the assertion below shows that a successful call clears it.
  bool failed = true;
  std::string message;
  crv::AddExclReg_Config(12.5f, 10.0f, failed, message);
  ASSERT_FALSE(failed) << message;
  EXPECT_EQ(regions(1), (std::vector<std::pair<float, float>>{{10.0f, 12.5f}}));
  EXPECT_TRUE(regions(2).empty());
  EXPECT_EQ(regions(3), regions(1));
  // Select all, then a second region after the first.
  on_next_modal([](Modal& m) { m.press_button(ei::select_all); });
  // Second turn of the same dialog, where the ticks set by the button can be seen.
  on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.cell_checked(ei::grid, 3, 2));
    m.set_field_text(ei::from, "20");
    m.set_field_text(ei::to, "21");
    m.press("OK");
  });
  crv::AddExclReg_Config(0, 0, failed, message);
  ASSERT_FALSE(failed) << message;
  EXPECT_EQ(regions(1), (std::vector<std::pair<float, float>>{{10.0f, 12.5f}, {20.0f, 21.0f}}));
  EXPECT_EQ(regions(2), (std::vector<std::pair<float, float>>{{20.0f, 21.0f}}));
}

TEST_F(CurvixExcludedRegions, RefusalsAndAFullProfile) {
  three();
  struct Case {
    const char *from, *to;
    bool tick;
    const char* press;
    std::string message;
  };
  // Each case has a single reason to be refused: equal limits with a ticked row, good limits with
  // no row, and good limits with a row but Cancel pressed.
  for (const Case& c : {Case{"5", "5", true, "OK", "ERROR: minimal X value >= maximal X value"},
                        Case{"1", "2", false, "OK", "ERROR: No profile selected to add excluded region"},
                        Case{"1", "2", true, "Cancel", "Cancelled"}}) {
    on_next_modal([&c](Modal& m) {
      m.set_field_text(ei::from, c.from);
      m.set_field_text(ei::to, c.to);
      if (c.tick) tick(m, {1});
      m.press(c.press);
    });
    bool failed = false;
    std::string message;
    crv::AddExclReg_Config(0, 0, failed, message);
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(regions(1).empty());
  }
  // 99 regions take one more; 100 give their box, the others still get it.
  put_regions(1, 99);
  // Profile 1 has one free slot, profile 2 none, and profile 3 is empty.
  put_regions(2, 100);
  std::string box;
  on_next_modal([](Modal& m) {
    m.set_field_text(ei::from, "40");
    m.set_field_text(ei::to, "41");
    tick(m, {1, 2, 3});
    m.press("OK");
  });
  // This turn is the message box for profile 2, not the dialog.
  on_next_modal([&box](Modal& m) {
    box = m.text();
    m.press(m.buttons().front());
  });
  bool failed = true;
  std::string message;
  crv::AddExclReg_Config(0, 0, failed, message);
  // A full profile does not make the whole call fail.
  EXPECT_FALSE(failed);
  EXPECT_EQ(box, "Profile No     2 has too many Excluded Regions");
  EXPECT_EQ(crv::profiles_info(1).nexcl, 100);
  // Index 99 is the 100th region, the slot that was still free.
  EXPECT_EQ(crv::profiles_info(1).excl_min[99], 40.0f);
  EXPECT_EQ(crv::profiles_info(2).nexcl, 100);
  EXPECT_EQ(regions(3), (std::vector<std::pair<float, float>>{{40.0f, 41.0f}}));
}

// The tree, then deleting region 2 of 3, a profile's regions, nothing on a
// profile without regions, and all regions; a 100th region has its item.
TEST_F(CurvixExcludedRegions, AdministrationTreeAndDeletions) {
  three();
  put_regions(1, 3);
  put_regions(3, 100);
  std::vector<std::string> boxes_seen;
  // The text is captured by value because the handler runs after select has returned.
  auto select = [](const std::string& text) {
    return [text](Modal& m) { m.choose_tree_item(ei::tree, text); m.press_button(ei::delete_one); };
  };
  auto answer = [&boxes_seen](const char* button) {
    return [&boxes_seen, button](Modal& m) {
      boxes_seen.push_back(m.text());
      m.press(button);
    };
  };
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Admin. Excluded Regions");
    const std::vector<std::string> t = m.tree_texts(ei::tree);
    ASSERT_GE(t.size(), 7u);
    EXPECT_EQ(t[0], "a.dat");
    EXPECT_EQ(t[1], "  (1)       1.0000 /      1.5000");
    EXPECT_EQ(t[4], "b.dat");
    EXPECT_EQ(t[5], "  No excluded regions");
    EXPECT_EQ(t.back(), "  (100)     100.0000 /    100.5000");
    m.choose_tree_item(ei::tree, "(2)       2.0000 /      2.5000");
    m.press_button(ei::delete_one);
  });
  // Cancel must keep region 2, since the next handler chooses the same item again.
  on_next_modal(answer("Cancel"));
  on_next_modal(select("(2)       2.0000 /      2.5000"));
  on_next_modal(answer("OK"));
  on_next_modal(select("No excluded regions"));  // nothing happens
  on_next_modal(select("b.dat"));                // nothing happens
  on_next_modal([this](Modal& m) {
    // Deleting the middle region moves region 3 down into its place, and the freed last slot is
    // zeroed.
    EXPECT_EQ(regions(1), (std::vector<std::pair<float, float>>{{1.0f, 1.5f}, {3.0f, 3.5f}}));
    EXPECT_EQ(crv::profiles_info(1).excl_min[2], 0.0f);
    m.choose_tree_item(ei::tree, "(100)     100.0000 /    100.5000");
    m.press_button(ei::delete_one);
  });
  on_next_modal(answer("OK"));
  // Choosing the profile's own line, rather than a region, deletes all its remaining regions.
  on_next_modal(select("a.dat"));
  on_next_modal(answer("OK"));
  on_next_modal([](Modal& m) {
    const std::vector<std::string> t = m.tree_texts(ei::tree);
    EXPECT_EQ(t[1], "  No excluded regions");
    m.press_button(ei::delete_all);
  });
  on_next_modal(answer("OK"));
  on_next_modal([](Modal& m) { m.press("Return"); });
  crv::AdminExclReg_Config();
  // One cancelled and four confirmed questions; the two choices with nothing to delete add none.
  ASSERT_EQ(boxes_seen.size(), 5u);
  EXPECT_EQ(boxes_seen[0], "Do you want to delete the excluded region\rNo   2 of profile: a.dat ?");
  EXPECT_EQ(boxes_seen[2], "Do you want to delete the excluded region\rNo 100 of profile: c.dat ?");
  EXPECT_EQ(boxes_seen[3], "Do you want to delete ALL excluded regions\rof profile: a.dat ?");
  EXPECT_EQ(boxes_seen[4], "Do you want to delete ALL excluded regions\rof ALL profiles?");
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(crv::profiles_info(p).nexcl, 0) << p;
  // Slot 50 held 51.5, so deleting everything clears the stored limits as well as the count.
  EXPECT_EQ(crv::profiles_info(3).excl_max[50], 0.0f);
  EXPECT_FALSE(gui::dialog_loaded(ei::admin_dialog));
}

}  // namespace
