// Message boxes offscreen: the defaults (an OK box, an empty title), the
// system's answer codes per button set, the caption cut to 128
// characters, and the icons of the style bits.
#include "panelo/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

#include "tests/panelo/window_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

using namespace panelo;

// Each test registers a handler for the next modal box before it calls message_box, because the
// call returns its answer only once a button has been pressed. The handler copies what the box
// shows into locals of the test and presses a button; the expectations after the call then compare
// those copies. The fixture adds nothing to PaneloWindowTest and only groups the tests.
class PaneloMessageBoxes : public PaneloWindowTest {};

TEST_F(PaneloMessageBoxes, TextOnlyIsAnOkBoxWithoutTitle) {
  // The title starts as "unset", so finding it empty later proves that the handler ran and read an
  // empty title.
  std::string title = "unset", text;
  std::vector<std::string> buttons;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    title = m.title();
    text = m.text();
    buttons = m.buttons();
    EXPECT_EQ(m.icon(), "");
    m.press("OK");
  });
  // The three trailing blanks are there to be dropped from the text shown.
  EXPECT_EQ(message_box("Refinement converged   "), IDOK);
  EXPECT_EQ(title, "");
  EXPECT_EQ(text, "Refinement converged");
  EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
}

TEST_F(PaneloMessageBoxes, AnswersAreTheSystemsCodes) {
  const struct {
    int style;
    const char* press;
    int result;
    const char* icon;
  } cases[] = {
      {MB_YESNO, "No", IDNO, ""},
      {MB_YESNO | MB_ICONQUESTION, "Yes", IDYES, "question"},
      {MB_OKCANCEL, "Cancel", IDCANCEL, ""},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, "OK", IDOK, "exclamation"},
      {MB_YESNOCANCEL, "Cancel", IDCANCEL, ""},
      {MB_YESNOCANCEL | MB_ICONHAND, "No", IDNO, "stop"},
      {MB_RETRYCANCEL, "Retry", IDRETRY, ""},
      {MB_ABORTRETRYIGNORE, "Abort", IDABORT, ""},
      {MB_ABORTRETRYIGNORE | MB_ICONASTERISK, "Ignore", IDIGNORE, "information"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    std::string icon;
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
      icon = m.icon();
      m.press(c.press);
    });
    EXPECT_EQ(message_box("Go on?", {.caption = "Question", .style = c.style}), c.result);
    EXPECT_EQ(icon, c.icon);
  }
}

TEST_F(PaneloMessageBoxes, LongCaptionsShowTheirFirst128Characters) {
  std::string caption;
  // The letters cycle, so a cut from the wrong end would show: the first 128 characters run from
  // 'a' to 'x' (127 % 26 = 23).
  for (int i = 0; i < 200; ++i) caption += static_cast<char>('a' + i % 26);
  std::string title;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    title = m.title();
    m.press("OK");
  });
  message_box("text", {.caption = caption});
  EXPECT_EQ(title, caption.substr(0, 128));
  // Trailing blanks of the cut caption are dropped.
  caption = std::string(120, 'x') + std::string(20, ' ') + "tail";
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    title = m.title();
    m.press("OK");
  });
  // The caption has 144 characters. The cut at 128 leaves 120 x and 8 blanks, and those blanks go
  // too.
  message_box("text", {.caption = caption});
  EXPECT_EQ(title, std::string(120, 'x'));
}

// A box belongs to its owner, by default the main window, whichever window
// is current, and the current window stays so.
TEST_F(PaneloMessageBoxes, TheBoxBelongsToItsOwner) {
  const int main = create_main_window("Main", {.pixel_width = 300, .pixel_height = 200});
  const int second = create_window("Second", {.pixel_width = 200, .pixel_height = 100});
  ASSERT_NE(second, 0);
  const int before = gui::current_window();
  for (const auto& [owner, title] : {std::pair{main, "Main"}, std::pair{second, "Second"}}) {
    std::string parent_title = "none";
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
      // Without a modal box or a parent, parent_title stays "none", which matches neither owner.
      // window() climbs to the top-level widget, as the parent may be a widget inside it.
      if (QWidget* box = QApplication::activeModalWidget(); box && box->parentWidget())
        parent_title = box->parentWidget()->window()->windowTitle().toStdString();
      m.press("OK");
    });
    message_box("Done", {.owner = owner});
    EXPECT_EQ(parent_title, title);
    EXPECT_EQ(gui::current_window(), before);
  }
}

}  // namespace
