// Curvane's command handler on the live main window: the blocks of ids,
// which actions this build serves, an item without one answering "Command
// not yet implemented", "&View file" twice giving two windows with
// Curvane's icon, the reset
// and the settings commands from the menu with their log lines, and
// "E&xit" going to the window layer's close with the quit question.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/shell/curvane_icon.h"
#include "curvane/screens/shell/dispatcher.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane;
using namespace curvane_test;

TEST(CurvaneDispatcher, BlocksAndTheActionsOfThisBuild) {
  struct Case {
    int id, block;
  };
  for (const Case& c : std::vector<Case>{{101, 1}, {134, 1}, {135, 0}, {150, 0}, {201, 2}, {301, 0}, {302, 3},
                                         {417, 4}, {512, 5}, {627, 6}, {709, 7}, {799, 0}, {800, 8}, {949, 9},
                                         {1008, 10}, {1101, 11}, {1138, 11}, {2001, 12}, {2033, 12}, {16385, 0}})
    EXPECT_EQ(command_block(c.id), c.block) << c.id;
  // The actions served so far, once the screens have set the hooks; the
  // others of the tables wait for the plotting and tool routines they call.
  install_command_hooks();
  std::vector<int> wired;
  for (int id = 101; id <= 2033; ++id)
    if (command_wired(id)) wired.push_back(id);
  // Per menu, the actions whose routines are part of this build.
  const std::vector<int> expected{
      101, 102, 103, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 119, 120, 121, 122,  // File
      123, 125, 126, 127, 128, 129, 130, 132, 133, 134,
      201, 202, 203, 204, 205, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220,  // Plot
      302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316,  // Options
      401, 402, 403, 404, 405, 406, 407, 408, 410, 411, 412, 413, 414, 415, 416, 417,  // Points Selection
      501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512,  // X space
      601, 602, 603, 604, 605, 606, 607, 608, 609, 610, 611, 612, 613, 614, 615, 616, 617, 618, 619, 620,  // Calculations
      621, 622, 623, 624, 625, 626, 627,
      701, 702, 703, 704, 705, 706, 707, 708, 709,  // Rietveld plot
      800, 801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 811, 812, 813, 814, 815, 816, 817, 818, 819,  // Text
      820,
      901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 911, 912, 913, 914, 915, 916, 917, 918, 919, 920, 921, 922, 923, 924, 925,  // External applications
      926, 927, 928, 929, 930, 931, 932, 933, 934, 935, 936, 937, 938, 939, 940, 941, 942, 943, 944, 945,
      946, 947, 948, 949,
      1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008,  // Tools
      1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118, 1119, 1120,  // Help
      1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1131, 1132, 1133, 1134, 1135, 1136, 1137, 1138,
      2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020,  // toolbar
      2021, 2022, 2031, 2032, 2033,
  };
  EXPECT_EQ(wired, expected);
  for (int id : {104, 118, 124, 131, 206, 409, 1130, 2023, 2030}) EXPECT_FALSE(command_wired(id)) << id;
}

TEST(CurvaneDispatcher, ASessionOfFileCommands) {
  const fs::path dir = scratch_session("dispatcher");
  write(dir / "curvane.set", "[OPTIONS]\nwrite_log_file=1\n\n");
  write(dir / "notes.txt", "first line\nsecond line\n");
  setenv("CURVANE", dir.c_str(), 1);
  std::vector<int> windows;
  const int code = run_main(
      {[&] {
         // An identifier of a menu block that no command serves.
         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
           EXPECT_EQ(m.text(), "Command not yet implemented");
           EXPECT_EQ(m.title(), "Curvane message:");
           m.press("OK");
         });
         int unserved = 1130, w = 0, wp = 0, lp = 0;
         rw_control(unserved, w, wp, lp);
       },
       [&] {
         int id = 16385, w = 0, wp = 0, lp = 0;
         EXPECT_FALSE(rw_control(id, w, wp, lp)) << "the layer's own id goes back to it";
         klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
           ASSERT_TRUE(m.is_file_dialog());
           EXPECT_EQ(m.title(), "Select a file:");
           m.choose_file((dir / "notes.txt").string());
         });
         klvr_gui_test::click_menu(115);
       },
       [&] {
         windows.push_back(scroll_win);
         klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) { m.choose_file((dir / "notes.txt").string()); });
         klvr_gui_test::click_menu(115);
       },
       [&] {
         windows.push_back(scroll_win);
         ASSERT_EQ(windows.size(), 2u);
         EXPECT_NE(windows[0], windows[1]) << "each use opens a new window";
         for (int w : windows) {
           EXPECT_TRUE(panelo::window_exists(w)) << w;
           EXPECT_EQ(gui::window_icon(w - 1).pixels, curvane_icon_picture().pixels) << "Curvane's icon on " << w;
         }
       },
       [&] {
         // Cancelling the settings dialog changes nothing.
         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
           EXPECT_EQ(m.title(), "Select a Curvane setting file:");
           m.cancel();
         });
         klvr_gui_test::click_menu(128);
       },
       [&] { klvr_gui_test::click_menu(127); },
       [&] {
         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
           EXPECT_EQ(m.text(), "Do you really want to quit Curvane?");
           m.press("Yes");
         });
         klvr_gui_test::click_menu(16385);
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  std::ifstream log(dir / "curvane.log");
  std::vector<std::string> lines;
  for (std::string l; std::getline(log, l);) lines.push_back(l);
  auto count = [&](const std::string& text) { return std::count(lines.begin(), lines.end(), text); };
  EXPECT_EQ(count(" => WARNING: Command not yet implemented !"), 1);
  EXPECT_EQ(count(" > Open a file to view:"), 2);
  EXPECT_EQ(count("           file name: " + (dir / "notes.txt").string()), 2);
  EXPECT_EQ(count(" > Select and load a Curvane settings file"), 1);
  EXPECT_EQ(count(" > Reset all the arrays and initialize parameters"), 1);
}

}  // namespace
