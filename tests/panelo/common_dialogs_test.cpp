// The common dialogs, driven offscreen: filter pairs, the shared record of
// Open and Save (its flags, the overwrite prompt on and off, the filter
// kept), padded names, the colour chooser's cancel and custom colours, the
// font's angle.
#include "panelo/common_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "panelo/windows.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

using namespace panelo;
using klvr_gui_test::Modal;
using klvr_gui_test::on_next_modal;

// Each test starts with a main window and a file data/old.dat under the working directory. The
// tests save that directory and set it back after an accepted dialog, because relative names such
// as data/old.dat are resolved against it.
class PaneloCommonDialogs : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    create_main_window("Dialogs", {.pixel_width = 300, .pixel_height = 200});
    std::filesystem::create_directories("data");
    std::ofstream("data/old.dat") << "1 2 3\n";
  }
  static std::string here(const std::string& name) { return (std::filesystem::current_path() / name).string(); }
};

TEST_F(PaneloCommonDialogs, OpenWithFilterPairs) {
  const std::vector<std::string_view> filters = {"Data files   ", "*.dat", "All files", "*"};
  std::vector<std::string> shown;
  // The handler is queued before the call, since the dialog is modal: get_open_file_name returns
  // only once the handler has chosen or cancelled. It captures shown by reference to carry the
  // filter names out of the dialog.
  on_next_modal([&](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    shown = m.name_filters();
    m.choose_file("data/old.dat");
  });
  std::string file(256, ' ');
  std::string title(20, ' ');
  const std::string start = std::filesystem::current_path().string();
  ASSERT_TRUE(get_open_file_name(file, {.filters = filters, .file_title = &title}));
  EXPECT_EQ(shown, (std::vector<std::string>{"Data files (*.dat)", "All files (*)"}));
  // The length is passed because the list holds null characters, and a string built from the
  // literal alone would end at the first. The entries take 11, 6, 10 and 2 characters with their
  // nulls, and one closing null makes 30.
  EXPECT_EQ(open_filter_list(), std::string("Data files\0*.dat\0All files\0*\0\0", 30));
  EXPECT_EQ(file.size(), 256u) << "a name of 256 blanks comes back padded to 256";
  EXPECT_EQ(unpadded_text(file), (std::filesystem::path(start) / "data/old.dat").string());
  EXPECT_EQ(title, "old.dat" + std::string(13, ' '));
  EXPECT_EQ(open_file_flags(), OFN_LONGNAMES | OFN_SHAREAWARE | OFN_CREATEPROMPT);
  std::filesystem::current_path(start);
  // Cancel: false, status 0.
  on_next_modal([](Modal& m) { m.cancel(); });
  int stat = 7;
  EXPECT_FALSE(get_open_file_name(file, {}, &stat));
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(open_filter_list(), std::string("All Files\0*.*\0Text Files\0*.txt\0\0", 32)) << "the default list";
}

TEST_F(PaneloCommonDialogs, SaveAsksBeforeReplacingUnlessOpenRanFirst) {
  const std::string start = std::filesystem::current_path().string();
  std::string file(256, ' ');
  // The first Save asks; No shows the dialog again, where the user cancels.
  std::string question;
  // Handlers run in the order they are queued, one for each modal: the file dialog, the question,
  // and the file dialog that comes back after No.
  on_next_modal([](Modal& m) { m.choose_file("data/old.dat"); });
  on_next_modal([&](Modal& m) {
    question = m.text();
    m.press("No");
  });
  on_next_modal([](Modal& m) { m.cancel(); });
  EXPECT_FALSE(get_save_file_name(file));
  EXPECT_EQ(question, "old.dat already exists.\nDo you want to replace it?");
  EXPECT_EQ(open_file_flags() & OFN_OVERWRITEPROMPT, OFN_OVERWRITEPROMPT);
  // Yes replaces.
  on_next_modal([](Modal& m) { m.choose_file("data/old.dat"); });
  on_next_modal([](Modal& m) { m.press("Yes"); });
  EXPECT_TRUE(get_save_file_name(file));
  std::filesystem::current_path(start);
  // A new name is not asked about (typed over old.dat, which the dialog starts with).
  on_next_modal([](Modal& m) { m.choose_file("data/new.dat"); });
  EXPECT_TRUE(get_save_file_name(file));
  EXPECT_EQ(std::filesystem::path(unpadded_text(file)).filename(), "new.dat");
  std::filesystem::current_path(start);
  // Flags without the prompt switch it off, and they stay.
  on_next_modal([](Modal& m) { m.choose_file("data/old.dat"); });
  // One handler is queued here, for the file dialog alone, although old.dat exists. The next call
  // gives no flags and still asks nothing, so it took OFN_LONGNAMES from the shared record.
  EXPECT_TRUE(get_save_file_name(file, {.flags = OFN_LONGNAMES}));
  std::filesystem::current_path(start);
  on_next_modal([](Modal& m) { m.choose_file("data/old.dat"); });
  EXPECT_TRUE(get_save_file_name(file));
  std::filesystem::current_path(start);
  // The count shows that no extra question came up: 3 for the No round, 2 for Yes, and 1 for each
  // of the last three saves.
  EXPECT_EQ(klvr_gui_test::modals_handled(), 8);
}

TEST_F(PaneloCommonDialogs, SaveAfterOpenUsesTheOpenFlags) {
  const std::string start = std::filesystem::current_path().string();
  std::string file(256, ' ');
  on_next_modal([](Modal& m) { m.cancel(); });
  // A cancelled Open is enough: its flags stay in the shared record even though nothing was
  // chosen, and the Save below takes them over.
  get_open_file_name(file);
  on_next_modal([](Modal& m) { m.choose_file("data/old.dat"); });
  EXPECT_TRUE(get_save_file_name(file)) << "no question: the Open flags have no overwrite prompt";
  std::filesystem::current_path(start);
  EXPECT_EQ(open_file_flags(), OFN_LONGNAMES | OFN_SHAREAWARE | OFN_CREATEPROMPT);
  // A default extension is added to a name without one.
  on_next_modal([](Modal& m) { m.choose_file("data/plot"); });
  file.assign(256, ' ');
  EXPECT_TRUE(get_save_file_name(file, {.default_extension = "ps"}));
  EXPECT_EQ(std::filesystem::path(unpadded_text(file)).filename(), "plot.ps");
  std::filesystem::current_path(start);
}

TEST_F(PaneloCommonDialogs, ColourCancelKeepsTheLastColour) {
  on_next_modal([](Modal& m) {
    ASSERT_TRUE(m.is_colour_dialog());
    m.set_colour(0x123456);
    m.set_custom_colour(3, 0xABCDEF);
    m.press("OK");
  });
  // The driver takes the colour as red, green, blue from the high byte down, and the result has
  // them reversed: 0x12 red, 0x34 green and 0x56 blue give 0x563412.
  EXPECT_EQ(choose_color({.title = "Pattern colour"}), 0x563412) << "red in the low byte";
  EXPECT_EQ(custom_colours()[3], 0xEFCDABu) << "custom colours kept";
  EXPECT_EQ(custom_colours()[0], 0xFFFFFFu);
  EXPECT_EQ(custom_colours()[15], 0x0F0F0Fu);
  std::string title;
  on_next_modal([&](Modal& m) {
    title = m.title();
    m.set_colour(0xFF0000);
    m.press("Cancel");
  });
  int stat = 5;
  // A cancel returns -1, which no colour can be, since black is 0. The status is set to 0 because
  // a cancel is not an error.
  EXPECT_EQ(choose_color({.title = "Again"}, &stat), -1);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(title, "Again");
  EXPECT_EQ(chosen_colour(), 0x563412u) << "the previous colour is the next initial colour";
}

TEST_F(PaneloCommonDialogs, FontAngle) {
  on_next_modal([](Modal& m) {
    ASSERT_TRUE(m.is_font_dialog());
    m.set_font("DejaVu Sans Mono", 12);
    m.press("OK");
  });
  const int font = choose_font({.angle = 90.0f});
  ASSERT_NE(font, 0);
  const LogFont* f = chosen_font(font);
  ASSERT_NE(f, nullptr);
  // The angle is kept in tenths of a degree, 90.0 becoming 900, and the size in tenths of a point,
  // 12 becoming 120.
  EXPECT_EQ(f->escapement, 900);
  EXPECT_EQ(f->orientation, 900);
  EXPECT_EQ(f->point_tenths, 120);
  EXPECT_EQ(f->face, "DejaVu Sans Mono");
  on_next_modal([](Modal& m) { m.press("Cancel"); });
  EXPECT_EQ(choose_font({.angle = 400.5f}), 0) << "cancelled";
  on_next_modal([](Modal& m) { m.press("OK"); });
  const int again = choose_font({.angle = -90.0f});
  // A negative angle is brought into the full turn: -90 becomes 270 degrees, stored as 2700.
  EXPECT_EQ(chosen_font(again)->escapement, 2700);
  EXPECT_EQ(chosen_font(again)->face, "DejaVu Sans Mono") << "the last font offered again";
}

}  // namespace
