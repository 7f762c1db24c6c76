// Curvane's menu bar and toolbars on the live main window, offscreen: the
// eleven menus with every sub-menu as the tables give them (a text golden
// of labels, ids, status-bar texts and states, read back from the
// widgets), the user's entries from the settings, the powder toolbar's
// start-up buttons, and the menu state of the model against the widgets
// after a load and after a reset.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/menu_state.h"
#include "curvane/screens/shell/menu_updates.h"
#include "curvane/screens/shell/menus.h"
#include "curvane/screens/shell/toolbars.h"
#include "panelo/menus.h"
#include "panelo/toolbars.h"
#include "platform/gui/gui.h"
#include "platform/gui/toolbars.h"
#include "platform/runtime/ftext.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane;
using namespace curvane_test;

std::string padded_off(const std::string& s) { return std::string(rt::trim(s)); }

std::string state_of(int id) {
  if (gui::menu_checked(id)) return "checked";
  return gui::command_enabled(id) ? "enabled" : "greyed";
}

// The live entries of a menu, one line each, indented by level; each
// text is the one the widget shows, checked against the record's label.
void dump(std::vector<panelo::menu_item_t>& items, const std::string& title, int level, std::ostream& out) {
  const std::vector<std::string> live = klvr_gui_test::popup_entries(title);
  ASSERT_EQ(live.size(), items.size()) << title;
  for (std::size_t k = 0; k < items.size(); ++k) {
    panelo::menu_item_t& it = items[k];
    const std::string indent(static_cast<std::size_t>(2 * level), ' ');
    if (it.flags & panelo::MF_SEPARATOR) {
      EXPECT_EQ(live[k], "-") << title << " entry " << k + 1;
      out << indent << "-\n";
      continue;
    }
    EXPECT_EQ(live[k], padded_off(it.text)) << title << " entry " << k + 1;
    if (it.submenu) {
      out << indent << live[k] << " >  [" << padded_off(it.help_text) << "] " << state_of(it.id) << "\n";
      dump(*it.submenu, live[k], level + 1, out);
      continue;
    }
    out << indent << live[k] << "  " << it.id << "  [" << padded_off(it.help_text) << "] " << state_of(it.id) << "\n";
  }
}

std::string menu_bar_text() {
  std::ostringstream out;
  for (panelo::menu_item_t& top : menu_bar) {
    out << padded_off(top.text) << "  [" << padded_off(top.help_text) << "]\n";
    dump(*top.submenu, padded_off(top.text), 1, out);
  }
  return out.str();
}

TEST(CurvaneMenus, TheMenuBarAsTheTablesSay) {
  scratch_session("menus");
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });  // no environment
  std::string text;
  std::vector<std::size_t> counts;
  int shown = 0, hidden_live = 0;
  const int code = run_main({[&] {
                               text = menu_bar_text();
                               for (panelo::menu_item_t& top : menu_bar)
                                 counts.push_back(klvr_gui_test::popup_entries(padded_off(top.text)).size());
                               for (const panelo::toolbar_t& b : powder_toolbar) {
                                 shown += (b.state & panelo::tbstate_hidden) == 0;
                                 if (b.id != 0) hidden_live += gui::toolbar_button_hidden(b.id);
                               }
                             },
                             [] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(counts, (std::vector<std::size_t>{25, 20, 9, 15, 14, 29, 9, 10, 22, 9, 16}));
  EXPECT_EQ(shown, 36);
  EXPECT_EQ(hidden_live, 19) << "the moving, profile-fit and browsing buttons";

  const std::string golden = "tests/curvane/screens/golden/menu_bar.txt";
  if (std::getenv("KLVR_UPDATE_GOLDENS")) {
    std::ofstream(klvr_test::source_path(golden), std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, klvr_test::read_file(klvr_test::source_path(golden)));
}

// Each menu's mnemonics once (the X space menu's two "d" and the Tools
// menu's Run Tessaro and Run TREOR among them), and the toolbar's buttons
// showing what they do: the icon theme's pictures for opening, saving,
// printing, zooming, moving and leaving, the layer's glyph for the fit.
TEST(CurvaneMenus, MnemonicsOnceAndToolbarPicturesThatSayWhatTheyDo) {
  scratch_session("pictures");
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });  // no environment
  std::vector<std::string> repeated;
  struct Shown {
    int id;
    gui::Image image;
  };
  std::vector<Shown> shown;
  const int code = run_main({[&] {
                               repeated = klvr_gui_test::repeated_mnemonics();
                               for (const panelo::toolbar_t& b : powder_toolbar)
                                 if (b.id != 0) shown.push_back({b.id, gui::toolbar_button_image(b.id)});
                             },
                             [] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(repeated, std::vector<std::string>{});
  const auto image_of = [&shown](int id) {
    for (const Shown& s : shown)
      if (s.id == id) return s.image;
    ADD_FAILURE() << "no button " << id;
    return gui::Image{};
  };
  struct Case {
    int id;
    const char* theme;
  };
  const Case cases[] = {{101, "document-open"}, {129, "document-save"},   {130, "document-print"},
                        {202, "zoom-in"},       {16385, "application-exit"}, {2001, "go-first"},
                        {2002, "go-previous"},  {2003, "go-next"},          {2004, "go-last"},
                        {2007, "zoom-fit-best"}, {127, "edit-clear"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    EXPECT_EQ(image_of(c.id).pixels, gui::theme_icon(c.theme).pixels);
  }
  EXPECT_EQ(image_of(612).pixels, gui::glyph_image(gui::Glyph::peak_fit).pixels);
  EXPECT_EQ(image_of(2013).pixels, gui::glyph_image(gui::Glyph::hkl_previous).pixels);
  EXPECT_EQ(image_of(2014).pixels, gui::glyph_image(gui::Glyph::hkl_next).pixels);
}

// The user's edit-file kinds, programs and web links of the settings, and
// the help-files check mark; unset entries stay with empty labels.
TEST(CurvaneMenus, EntriesOfTheSettings) {
  const fs::path dir = scratch_session("menus_settings");
  write(dir / "curvane.set",
        "[HELP FILES]\n1\n\n"
        "[EDIT FILES]\n  extension ! file\n*.cif ! crystal file\n\n");
  setenv("CURVANE", dir.c_str(), 1);
  std::vector<std::string> edit, links;
  bool help_checked = false;
  std::string tessaro_help;
  const int code = run_main({[&] {
                               edit = klvr_gui_test::popup_entries("Edit a file");
                               links = klvr_gui_test::popup_entries("Links to");
                               help_checked = gui::menu_checked(1124);
                               tessaro_help = padded_off(menu_record(917)->help_text);
                               EXPECT_EQ(padded_off(menu_record(910)->help_text), "Edit crystal file");
                               // Blank-padded records: "Edit " and "Link to the " alone.
                               EXPECT_EQ(padded_off(menu_record(911)->help_text), "Edit");
                               EXPECT_EQ(padded_off(menu_record(1133)->help_text), "Link to the");
                               EXPECT_EQ(klvr_gui_test::popup_entries("Run user's programs").size(), 12u);
                             },
                             [] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(edit.size(), 15u);
  EXPECT_EQ(edit[7], "*.cif");
  EXPECT_EQ(std::vector<std::string>(edit.begin() + 8, edit.begin() + 11), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(links, (std::vector<std::string>{"CCP14", "IUCr", "", "", "", "", ""}));
  EXPECT_TRUE(help_checked);
  EXPECT_EQ(tessaro_help, "Run " + std::string(rt::trim(Tessaro)) + " Rietveld program");
}

// The model's states on the live widgets: one 2theta pattern loaded, then
// two, then the reset.
TEST(CurvaneMenus, StatesOnTheLiveWidgets) {
  scratch_session("menus_state");
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  auto check = [](const char* what) {
    const Menu_Update u = modification_menus_states();
    std::vector<int> seen;
    for (const Item_State& i : u.items) {
      if (i.id == 0) continue;
      const int state = final_state(u.items, i.id);
      const bool enabled = state != item_greyed;
      EXPECT_EQ(gui::command_enabled(i.id), enabled) << what << ": " << i.id;
      EXPECT_EQ(gui::menu_checked(i.id), state == item_checked) << what << ": " << i.id;
    }
  };
  const int code = run_main({[&] {
                               EXPECT_FALSE(gui::command_enabled(410)) << "under a greyed header, greyed";
                               EXPECT_FALSE(gui::command_enabled(menu_header("save_as_menu")->id));
                               EXPECT_TRUE(gui::toolbar_button_hidden(612));
                               Npat = nb_pattern_to_plot = 1;
                               modification_menus();
                               check("one pattern");
                               EXPECT_TRUE(gui::command_enabled(menu_header("save_as_menu")->id));
                               EXPECT_TRUE(gui::command_enabled(menu_header("DATA_SMOOTH_menu")->id));
                               EXPECT_FALSE(gui::toolbar_button_hidden(612)) << "the profile-fit button shown";
                               EXPECT_FALSE(gui::command_enabled(113));
                               Npat = nb_pattern_to_plot = 2;
                               legend_filename.write = true;
                               modification_menus();
                               check("two patterns");
                               EXPECT_TRUE(gui::menu_checked(803));
                               EXPECT_TRUE(gui::toolbar_button_hidden(612));
                               modif_toolbar("prf");
                               EXPECT_FALSE(gui::toolbar_button_hidden(2015));
                               modif_toolbar("prf");
                               EXPECT_TRUE(gui::toolbar_button_hidden(2016));
                               modif_powder_toolbar();
                               EXPECT_FALSE(gui::toolbar_button_hidden(2007));
                             },
                             [&] {
                               // Single-crystal data put their toolbar up; the reset brings the
                               // powder one back, with its start-up buttons.
                               set_single_crystal_toolbar();
                               EXPECT_EQ(panelo::toolbar_data(1)->count, 19);
                               EXPECT_FALSE(gui::toolbar_button_hidden(2013));
                               reinitialisation();
                               EXPECT_EQ(panelo::toolbar_data(1)->count, 55);
                               for (int id : {110, 127, 128, 129, 115, 212}) EXPECT_TRUE(gui::command_enabled(id)) << id;
                               for (int id : {113, 117, 218, 219, 302, 601, 803})
                                 EXPECT_FALSE(gui::command_enabled(id)) << id;
                               EXPECT_FALSE(gui::menu_checked(803));
                               EXPECT_TRUE(gui::toolbar_button_hidden(612));
                               quit_with_yes();
                             }});
  EXPECT_EQ(code, 0);
}

}  // namespace
