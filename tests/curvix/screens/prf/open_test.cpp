// Opening a refinement profile file in the main window: a new profile or
// the active refinement profile replaced after Yes (No keeps the profiles
// while the x space follows the file), the recent files, the refusals (a
// multiple selection, a file the reader rejects, a 2001st profile), the
// File-menu command through the open dialog of several files.
#include <gtest/gtest.h>

#include "curvix/model/files/file_readers.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/state/win_root.h"
#include "curvix/model/xspace/xspace.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/curvix/screens/prf/prf_fixtures.h"

namespace {

using namespace curvix_prf_test;
using curvix_plot_test::add_profile;
using curvix_plot_test::points;

// Hands a menu message straight to the handler of the main window, which must report it as
// handled. The boxes a command opens run inside this call, so their answers have to be queued
// before it.
void menu(int id) {
  gui::Message m;
  m.type = gui::msg_menu;
  m.value1 = id;
  EXPECT_TRUE(crv::ihand_winroot(m));
}

class CurvixOpenPrf : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    // A dash marks an empty place in the list, so a test can tell that nothing was entered.
    for (int i = 1; i <= crv::n_recent_files; ++i) crv::recentfiles(i) = rt::ftext(200, "-");
  }
  // A small 2theta profile file (or time of flight) of one phase.
  static std::string write_prf(const std::string& name, bool tof = false, float y0 = 100) {
    Column_File f;
    f.header = column_header(1, 3, 1.5406f, 0, 0, tof ? 6000.0f : 0.0f, tof ? -1.0f : 0.0f);
    f.counts = {"1 0 0"};
    const float x0 = tof ? 5000 : 10;
    // Three points one unit apart, the middle one twice as high; only the start, 10 or 5000,
    // depends on the kind of file.
    f.points = {{x0, y0, y0, 1}, {x0 + 1, 2 * y0, 2 * y0, 1}, {x0 + 2, y0, y0, 1}};
    f.refl = {{x0 + 1, 0, 1, 1, 1}};
    klvr_test::write_file(name, f.text());
    return name;
  }
  // Answers the next box and records it.
  struct Box {
    std::string text, icon, title, default_button;
  };
  // Queues an answer for one box, so it must be called before the code that opens the box. The box
  // is filled by reference and has to live until then; its texts are read before the button is
  // pressed.
  static void answer(Box& box, const std::string& button) {
    klvr_gui_test::on_next_modal([&box, button](klvr_gui_test::Modal& m) {
      box = {m.text(), m.icon(), m.title(), m.default_button()};
      m.press(button);
    });
  }
  static std::vector<std::string> recents() {
    std::vector<std::string> v;
    // The list counts from 1 and the vector from 0, so recents()[0] is the newest file.
    for (int i = 1; i <= crv::n_recent_files; ++i) v.emplace_back(rt::trim(crv::recentfiles(i)));
    return v;
  }
};

TEST_F(CurvixOpenPrf, ANewProfileAfterThreeOthers) {
  for (int i = 0; i < 3; ++i) add_profile(points(10, 1, {1, 2, 3}));
  // The name carries NULs and blanks at its end, as from a fixed buffer. They must be cut off, or
  // the file would not be found and the stored name would differ.
  crv::open_prf_file(write_prf("new.prf") + std::string(2, '\0') + "   ");
  EXPECT_EQ(crv::nperfiles, 4);
  EXPECT_TRUE(crv::profileprfloaded);
  EXPECT_EQ(rt::trim(crv::profiles_info(4).filename), "new.prf");
  EXPECT_EQ(rt::trim(crv::profiles_info(4).prof_type), "PRF");
  EXPECT_EQ(rt::trim(crv::xspace), "2theta");
  EXPECT_EQ(recents()[0], "new.prf");
  crv::plot_remake();
  EXPECT_EQ(crv::profileprfactive, 4);
}

TEST_F(CurvixOpenPrf, ReplacingTheActiveRefinementProfile) {
  for (const std::string answer_with : {"Yes", "No"}) {
    crv::reset_profiles();
    for (int i = 1; i <= 5; ++i) {
      // The refinement profile sits second of five, so a replacement that appended or moved
      // profiles would show in the count or in the name of the fifth.
      curvix_plot_test::Profile_Spec s = points(10, 1, {1, 2, 3}, i == 2 ? "PRF" : "DATA");
      s.filename = "old" + std::to_string(i) + ".prf";
      add_profile(s);
    }
    crv::set_xspace("2theta");
    crv::profileprfloaded = true;
    crv::profileprfactive = 2;
    Box box;
    answer(box, answer_with);
    // A time-of-flight file is opened over a 2theta session, so the change of the x space can be
    // seen even when the answer is No.
    crv::open_prf_file(write_prf("tof.prf", true));
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(box.text, "The main window contain a PRF profile:\r\rold2.prf\r\rDo you want overwrite this profile?");
    EXPECT_EQ(box.icon, "exclamation");
    EXPECT_EQ(box.title, "Warning");
    // The default button is the one that keeps the profile, so Enter alone does not overwrite it.
    EXPECT_EQ(box.default_button, "No");
    EXPECT_EQ(crv::nperfiles, 5) << answer_with;
    EXPECT_EQ(rt::trim(crv::profiles_info(2).filename), answer_with == "Yes" ? "tof.prf" : "old2.prf");
    EXPECT_EQ(rt::trim(crv::profiles_info(5).filename), "old5.prf");
    // The x space follows the file whatever the answer.
    EXPECT_EQ(rt::trim(crv::xspace), "TOF");
    EXPECT_EQ(recents()[0], "tof.prf");
  }
}

// An entry already in the list moves to the front without being doubled, and a new one pushes the
// last out: opening F drops E. Names are compared with their case, so "c" is new although "C" is
// there.
TEST_F(CurvixOpenPrf, RecentFiles) {
  struct Case {
    std::string open;
    std::vector<std::string> after;
  } cases[] = {{"C", {"C", "B", "A", "D", "E"}},
               {"A", {"A", "B", "C", "D", "E"}},
               {"F", {"F", "A", "B", "C", "D"}},
               {"c", {"c", "A", "B", "C", "D"}}};
  for (const Case& c : cases) {
    const char* start[] = {"A", "B", "C", "D", "E"};
    for (int i = 1; i <= 5; ++i) crv::recentfiles(i) = rt::ftext(200, start[i - 1]);
    crv::add_recent_file(c.open);
    EXPECT_EQ(recents(), c.after) << c.open;
  }
  // Through the opener, the menu shows the list.
  crv::reset_profiles();
  for (int i = 1; i <= 5; ++i) crv::recentfiles(i) = rt::ftext(200, "-");
  crv::open_prf_file(write_prf("first.prf"));
  // The menu item puts the position before the name.
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[0]), "1. first.prf");
}

TEST_F(CurvixOpenPrf, RefusalsChangeNothing) {
  add_profile(points(10, 1, {1, 2, 3}));
  crv::set_xspace("2theta");
  crv::recentfiles(1) = rt::ftext(200, "kept.prf");
  // Both are time-of-flight files, so if one of them were read after all, the x space would no
  // longer be 2theta.
  write_prf("a.prf", true);
  write_prf("b.prf", true);
  klvr_test::write_file("bad.prf", "t\n" + column_header(1, 3, 1, 1, 0, 0, 0) + "\n1 x 0\n");
  struct Case {
    // The first name has the form of a multiple selection: the folder, then each file, parted by
    // NULs and closed by two. It is joined piece by piece because a plain literal turned into a
    // string would end at its first NUL.
    std::string name, message;
  } cases[] = {
      {std::string(".") + '\0' + "a.prf" + '\0' + "b.prf" + '\0' + '\0', "Trying to select more than one file!"},
      {"bad.prf", "Error reading: ic, nvk"},
      {"missing.prf", "ERROR 00: File not found"},
  };
  // The state is not set up again between the cases, since each refusal must leave it as it was.
  for (const Case& c : cases) {
    Box box;
    answer(box, "OK");
    crv::open_prf_file(c.name);
    // Fails if the expected box never came, which the empty texts of the record alone would not
    // explain.
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.icon, "exclamation");
    EXPECT_EQ(crv::nperfiles, 1);
    EXPECT_FALSE(crv::profileprfloaded);
    EXPECT_EQ(rt::trim(crv::xspace), "2theta");
    EXPECT_EQ(recents()[0], "kept.prf");
  }
}

TEST_F(CurvixOpenPrf, A2001stProfileIsRefused) {
  // Only the counter is raised, no profiles are added; that is enough to reach the limit. A
  // refinement profile is marked active as well, yet the one box to come is the refusal.
  crv::nperfiles = crv::max_profiles;
  crv::profileprfloaded = true;
  crv::profileprfactive = 1;
  Box box;
  answer(box, "OK");
  crv::open_prf_file(write_prf("one.prf"));
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(box.text, "The maximum number of profiles has been attained!");
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
  EXPECT_EQ(recents()[0], "-");
  // The counter goes back to 0, as no profiles stand behind it.
  crv::nperfiles = 0;
}

TEST_F(CurvixOpenPrf, TicksOfNoPhaseAreCountedInTheStatusBar) {
  Column_File f;
  f.header = column_header(2, 3, 1.5406f, 0, 0, 0, 0);
  f.counts = {"2 0 0 0 0"};
  f.points = {{10, 1600, 1600, 1}, {11, 100, 100, 1}, {12, 100, 100, 1}};
  // Two reflections, of which only one has an ordinate that fits no phase, so the count in the
  // message must be 1.
  f.refl = {{10.5f, -30, 1, 1, 1}, {11.5f, -100, 2, 0, 0}};
  klvr_test::write_file("odd.prf", f.text());
  // The status bar is given its parts first, so that there is a part 1 to take the message.
  const int widths[] = {300, 100, 100, 100, 100};
  gui::status_bar_parts(widths);
  crv::open_prf_file("odd.prf");
  EXPECT_EQ(gui::status_text(1), "1 reflections with a tick ordinate of no phase: given the nearest phase");
}

TEST_F(CurvixOpenPrf, TheFileMenuCommand) {
  // The dialog is answered with full paths, while the profile below is named by the bare file
  // name.
  const std::string one = std::filesystem::absolute(write_prf("menu1.prf")).string();
  const std::string two = std::filesystem::absolute(write_prf("menu2.prf")).string();
  std::vector<std::string> filters;
  // The chooser and the refusal are queued in the order they appear, both before the command is
  // sent. The filters are copied out, to be checked once the dialog is gone.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_TRUE(m.is_file_dialog());
    EXPECT_EQ(m.title(), "Select PRF files to open");
    filters = m.name_filters();
    m.choose_files({one, two});
  });
  Box box;
  answer(box, "OK");
  menu(crv::menu_ids::open_prf);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(box.text, "Trying to select more than one file!");
  EXPECT_EQ(crv::nperfiles, 0);
  ASSERT_FALSE(filters.empty());
  EXPECT_EQ(filters[0], "Input PRF File (*.prf) (*.prf)");

  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) { m.choose_files({two}); });
  menu(crv::menu_ids::open_prf);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(rt::trim(crv::profiles_info(1).filename), "menu2.prf");
  // Unlike the direct calls of the opener above, no plot_remake is needed here: after the command
  // the profile is active and the graph mode is set.
  EXPECT_EQ(crv::profileprfactive, 1);
  EXPECT_EQ(rt::trim(crv::graphmode), "single");
}

}  // namespace
