// The root window's panel, the picture fields, printing, the help viewer
// and the wait cursor of the window layer, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTextBrowser>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gui/dialogs.h"
#include "platform/gui/documents.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/panel.h"
#include "platform/gui/qt/state.h"
#include "tests/support/gui_driver.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array buttons{
    gui::PanelButton{11, "First", "What the first one does"},
    gui::PanelButton{12, "Second", "What the second one does"},
};
// The numbers given here are the ids the tests look things up by: 20 answers for the group text,
// 30 for the picture field, 40 for the footer. The help id 9 is clicked like buttons 11 and 12.
constexpr gui::PanelDecl panel_7{
    .number = 7,
    .buttons = buttons,
    .group_id = 20,
    .group_text = "Choices",
    .picture_id = 30,
    .footer_id = 40,
    .help_id = 9,
};

// Each test gets a root window of its own with panel 7 installed. SetUp empties the message queue
// last, so messages left from opening and installing are not counted by a test that expects, say,
// exactly one message from a click.
class GuiPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Panel", 600, 400);
    gui::panel_install(panel_7);
    while (gui::pending_messages() > 0) gui::wait_message();
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    gui::finish();
  }
};

gui::Image plain(int w, int h, std::uint32_t rgb) {
  gui::Image img;
  img.width = w;
  img.height = h;
  // The cast comes before the multiplication, so the pixel count is worked out in size_t and not
  // in int.
  img.pixels.assign(static_cast<std::size_t>(w) * h, rgb);
  return img;
}

// Looks a widget up by its Qt object name, which is the id in decimal, so 30 is found as "30". The
// search goes through the descendants of every top-level window, dialogs included, and gives the
// first match or null.
QWidget* widget(int id) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* w = top->findChild<QWidget*>(QString::number(id))) return w;
  return nullptr;
}

// The messages the next click of a panel button posts.
std::vector<gui::Message> click(int id) {
  // The cast yields null both for an unknown id and for a widget that is not a push button. Either
  // way the test is marked failed and an empty list comes back instead of a crash.
  auto* b = qobject_cast<QPushButton*>(widget(id));
  EXPECT_NE(b, nullptr) << id;
  if (b) b->click();
  std::vector<gui::Message> got;
  while (gui::pending_messages() > 0) got.push_back(gui::wait_message());
  return got;
}

TEST_F(GuiPanel, ButtonsPostTheirIdentifierWithThePanelsNumber) {
  EXPECT_EQ(gui::panel_number(), 7);
  EXPECT_EQ(gui::panel_text(11), "First");
  EXPECT_EQ(gui::panel_text(20), "Choices");
  gui::panel_put_text(40, "footer text");
  EXPECT_EQ(gui::panel_text(40), "footer text");
  for (int id : {11, 12, 9}) {
    const auto got = click(id);
    ASSERT_EQ(got.size(), 1u) << id;
    EXPECT_EQ(got[0].type, gui::msg_push_button);
    EXPECT_EQ(got[0].value1, id);
    EXPECT_EQ(got[0].dialog, 7);
  }
  gui::panel_enable(12, false);
  EXPECT_FALSE(gui::panel_enabled(12));
  EXPECT_TRUE(gui::panel_enabled(11));
  EXPECT_FALSE(gui::panel_enabled(99));
  // Qt's click() does nothing on a disabled button, so the button is still found but no message
  // follows.
  EXPECT_TRUE(click(12).empty());
  gui::panel_enable(12, true);
  EXPECT_EQ(click(12).size(), 1u);
}

TEST_F(GuiPanel, ResizingThePanelPostsAResize) {
  gui::window_resize(0, 700, 500);
  bool resized = false;
  // The loop ends only when the resize has been seen and the queue is empty. With an empty queue
  // and no resize yet it still waits, so the message may arrive late.
  while (gui::pending_messages() > 0 || !resized) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_resize) resized = true;
  }
  EXPECT_TRUE(resized);
}

TEST_F(GuiPanel, PicturesAreReadByTheirContents) {
  // The images differ in size as well as colour, 24 pixels against 9, so comparing pixels tells
  // clearly which one the field holds.
  const gui::Image red = plain(6, 4, 0xff0000), green = plain(3, 3, 0x00ff00);
  ASSERT_TRUE(gui::write_png(red, "red.png"));
  ASSERT_TRUE(gui::write_png(red, "red_named.bmp"));
  // The unnamed stream is destroyed at the end of the statement, which closes the file before
  // anything loads it.
  std::ofstream("text.png") << "not a picture\n";
  std::ofstream("empty.bmp");
  struct Case {
    const char* file;
    bool shows;
  } cases[] = {
      {"red.png", true},   {"red_named.bmp", true},  // a PNG under the other name
      {"text.png", false}, {"empty.bmp", false},    {"missing.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Green goes back in before each case. Otherwise text.png would follow a successful load and
    // find red in the field, not the green expected after a failure.
    gui::picture_put(30, green);
    EXPECT_EQ(gui::picture_load(30, c.file), c.shows);
    const gui::Image shown = gui::picture_shown(30);
    EXPECT_EQ(shown.pixels, (c.shows ? red : green).pixels) << "a failed load keeps what the field showed";
  }
  EXPECT_FALSE(gui::picture_load(31, "red.png")) << "no such field";
}

TEST_F(GuiPanel, PictureFitsTheFieldWithItsProportions) {
  gui::picture_put(30, plain(200, 100, 0xff0000));
  QWidget* field = widget(30);
  ASSERT_NE(field, nullptr);
  const gui::Image seen = gui::qt::from_qimage(field->grab().toImage());
  // The box around the red pixels starts inside out. If no red is found, x1 stays -1 and the
  // ASSERT_GE below stops the test before the division.
  int x0 = seen.width, x1 = -1, y0 = seen.height, y1 = -1;
  for (int y = 0; y < seen.height; ++y)
    for (int x = 0; x < seen.width; ++x)
      if (seen.at(x, y) == 0xff0000) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, x0);
  const double w = x1 - x0 + 1, h = y1 - y0 + 1;
  // The picture is 200 by 100, so the ratio should be 2. The tolerance absorbs rounding: 200 by 98
  // gives 2.04 and passes, 200 by 97 gives 2.06 and fails.
  EXPECT_NEAR(w / h, 2.0, 0.05);
  // Centred, and as large as the field allows one way.
  EXPECT_LE(std::abs((x0 + x1) - (seen.width - 1)), 2);
  // With equal margins the first and last red positions add up to the size less one: in 100
  // pixels, red from 10 to 89 gives 99. A difference of 2 in the sum is a shift of one pixel.
  EXPECT_LE(std::abs((y0 + y1) - (seen.height - 1)), 2);
  EXPECT_TRUE(w >= seen.width - 10 || h >= seen.height - 10)
      << w << "x" << h << " in " << seen.width << "x" << seen.height;
}

TEST_F(GuiPanel, DialogLabelsArePictureFieldsToo) {
  constexpr std::array controls{
      gui::ControlDecl{5, gui::ControlKind::label, ""},
      gui::ControlDecl{gui::dialog_ok, gui::ControlKind::ok, "OK"},
  };
  gui::dialog_load(gui::DialogDecl{50, "Pictured", controls});
  gui::picture_put(5, plain(8, 8, 0x0000ff));
  // The picture calls take only the id, so a label in a loaded dialog is reached just as a field
  // of the panel is.
  EXPECT_EQ(gui::picture_shown(5).pixels, plain(8, 8, 0x0000ff).pixels);
  gui::dialog_unload(50);
}

TEST_F(GuiPanel, PrintingAMissingFileAsksNothing) {
  const int before = klvr_gui_test::modals_handled();
  EXPECT_EQ(gui::print_text_file("no such file.txt"), gui::PrintResult::unreadable);
  EXPECT_EQ(klvr_gui_test::modals_handled(), before);
  std::ofstream("short.txt") << "one line\n";
  // The answer has to be registered before the call, because the print dialog is modal and is
  // answered while print_text_file is still running.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Cancel"); });
  EXPECT_EQ(gui::print_text_file("short.txt"), gui::PrintResult::cancelled);
}

// Reads the text of the first browser named "help" in any top-level window, without surrounding
// white space; empty when there is none.
std::string shown_text() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* b = top->findChild<QTextBrowser*>("help")) return b->toPlainText().trimmed().toStdString();
  return {};
}

TEST_F(GuiPanel, HelpWindowShowsPagesAndIsReused) {
  EXPECT_FALSE(gui::help_show("no such page.htm"));
  // A page that cannot be shown must not leave a window behind, and -1 stands for no window.
  EXPECT_EQ(gui::help_window(), -1);
  std::ofstream("a.htm") << "<html><body><p>Page A</p><a href=\"b.htm\">B</a></body></html>\n";
  std::ofstream("b.htm") << "<html><body><p>Page B</p></body></html>\n";
  ASSERT_TRUE(gui::help_show("a.htm"));
  const int handle = gui::help_window();
  EXPECT_EQ(gui::help_page(), fs::absolute("a.htm").string());
  EXPECT_EQ(shown_text(), "Page A\nB");
  ASSERT_TRUE(gui::help_show("b.htm"));
  EXPECT_EQ(gui::help_window(), handle);
  EXPECT_EQ(gui::help_page(), fs::absolute("b.htm").string());
  EXPECT_EQ(shown_text(), "Page B");
  // Closed by the user, it comes back for the next page.
  klvr_gui_test::close_window(handle);
  EXPECT_EQ(gui::help_page(), "");
  ASSERT_TRUE(gui::help_show("a.htm"));
  EXPECT_EQ(gui::help_page(), fs::absolute("a.htm").string());
}

// A document handed to the desktop's opener: an opener that fails at once
// (as xdg-open does when no viewer takes the file) and one that is missing
// are told, with the file named; one that goes on opens it.
TEST_F(GuiPanel, TheDesktopsOpenerTellsWhenItFails) {
  std::ofstream("guide.pdf") << "%PDF-1.4\n";
  // Copied into a string because a later setenv may invalidate the pointer getenv returned.
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  fs::create_directories("openers");
  struct Case {
    const char* script;  // of the stand-in opener; none: no opener in PATH
    bool opened;
    const char* reason;
  };
  for (const Case& c : {Case{"exit 3", false, "xdg-open found no viewer for it (status 3)"},
                        Case{"/bin/sleep 5", true, ""}, Case{"exit 0", true, ""},
                        Case{nullptr, false, "the desktop's opener xdg-open is not installed (package xdg-utils)"}}) {
    SCOPED_TRACE(c.script ? c.script : "no opener");
    // Removes the script of the previous case, so that the case without a script really finds no
    // opener.
    fs::remove("openers/xdg-open");
    if (c.script) {
      std::ofstream(fs::path("openers") / "xdg-open") << "#!/bin/sh\n" << c.script << "\n";
      // A newly written file is not executable, so the owner's rights are set before it can be
      // run.
      fs::permissions("openers/xdg-open", fs::perms::owner_all);
    }
    ::setenv("PATH", fs::absolute("openers").c_str(), 1);
    std::string reason;
    // EXPECT, unlike ASSERT, carries on after a failure, so the old PATH is put back in every
    // case.
    EXPECT_EQ(gui::open_document("guide.pdf", &reason), c.opened);
    ::setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(reason, c.opened ? "" : fs::absolute("guide.pdf").string() + " cannot be opened: " + c.reason);
  }
  std::string reason;
  EXPECT_FALSE(gui::open_document("no such guide.pdf", &reason));
  // A missing document is named as the caller gave it, while the opener failures above name the
  // absolute path.
  EXPECT_EQ(reason, "The document no such guide.pdf does not exist");
}

TEST_F(GuiPanel, WaitCursorLastsUntilTheOutermostEnds) {
  EXPECT_FALSE(gui::wait_cursor_shown());
  {
    gui::WaitCursor outer;
    EXPECT_TRUE(gui::wait_cursor_shown());
    {
      gui::WaitCursor inner;
      EXPECT_TRUE(gui::wait_cursor_shown());
    }
    // The end of the inner object must not bring the normal cursor back while the outer one lives.
    EXPECT_TRUE(gui::wait_cursor_shown());
  }
  EXPECT_FALSE(gui::wait_cursor_shown());
}

}  // namespace
