// The library's message windows, driven offscreen.
#include "library/message_windows/message_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace mw = klvr_message_windows;
using klvr_gui_test::Modal;

namespace {

// Gives each test a started toolkit with a main window, and clears the info window and unit 21
// afterwards, because both are state that would otherwise reach the next test.
class MessageWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Main", 400, 300);
    // Turns a program stop into the exception rt::ProgramStopped, which the fatal error test
    // catches; the test program itself can then go on.
    rt::throw_on_stop();
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    // Resets the shared handle to -1 while the toolkit is still running. The info window test
    // relies on finding that value at its start.
    mw::close_info_window();
    // Needed if an exception leaves unit_lines early, since its own closing call is then skipped.
    rt::close_unit(21);
    gui::finish();
  }
  // The lines a routine writes to unit 21.
  template <class F>
  std::vector<std::string> unit_lines(const std::string& file, F&& f) {
    // Replacing the file keeps lines of an earlier run out of the result, and the unit is closed
    // before the file is read back. f should handle its own exceptions, or neither the closing nor
    // the reading takes place.
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    EXPECT_EQ(rt::open_unit(21, file, o), 0);
    f();
    rt::close_unit(21);
    return klvr_test::read_lines(file);
  }
};

struct Seen {
  std::string title, text, icon, def;
  std::vector<std::string> buttons;
};

// Call this before the box is shown, as the handler is what answers it, and once for each box.
// Both seen and the text behind press are used later, when the box appears, so they must still
// exist then.
void expect_box(Seen& seen, const char* press) {
  klvr_gui_test::on_next_modal([&seen, press](Modal& m) {
    // Copies the contents before the button is pressed, so the test can examine them after the box
    // has gone.
    seen = {m.title(), m.text(), m.icon(), m.default_button(), m.buttons()};
    m.press(press);
  });
}

TEST_F(MessageWindows, EachBoxTitleIconButtonsDefault) {
  struct Case {
    const char* name;
    void (*show)();
    const char* title;
    const char* icon;
    std::vector<std::string> buttons;
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
  // The trailing blanks of the first text must not reach the box, since all cases expect the same
  // text.
  const Case cases[] = {
      {"info", [] { mw::info_box("Info text   "); }, "Information Message", "information", {"OK"}},
      {"warning", [] { mw::warning_box("Info text"); }, "Warning Message", "exclamation", {"OK"}},
      {"error", [] { mw::error_box("Info text"); }, "Error Message", "exclamation", {"OK"}},
      {"question", [] { mw::question_box("Info text", "Asked"); }, "Asked", "question", {"Yes", "No"}},
      {"stop", [] { mw::stop_box("Info text", "Halt"); }, "Halt", "stop", {"Yes", "No"}},
  };
  for (const Case& c : cases) {
    Seen seen;
    expect_box(seen, c.buttons[0].c_str());
    c.show();
    EXPECT_EQ(seen.title, c.title) << c.name;
    EXPECT_EQ(seen.text, "Info text") << c.name;
    EXPECT_EQ(seen.icon, c.icon) << c.name;
    EXPECT_EQ(seen.def, c.buttons[0]) << c.name;
    std::vector<std::string> got = seen.buttons;
    // Both lists are sorted because the order of the buttons is not part of what is checked.
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = c.buttons;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST_F(MessageWindows, QuestionAnswerIsRecorded) {
  Seen seen;
  expect_box(seen, "No");
  mw::question_box("Go on?");
  // Yes is recorded as 1 and No as 2, for the question box and the stop box alike.
  EXPECT_EQ(gui::last_answer(), 2);
  expect_box(seen, "Yes");
  mw::stop_box("Stop?");
  EXPECT_EQ(gui::last_answer(), 1);
}

TEST_F(MessageWindows, LongTitleShowsEightyThenBlank) {
  const std::string title(100, 'T');
  Seen seen;
  expect_box(seen, "Yes");
  mw::question_box("q", title);
  // The stored title has 80 characters: 100 are cut to 80, and "Short" is filled with 75 blanks.
  // Leaving the title out blanks it, so the title of the previous question does not return.
  EXPECT_EQ(seen.title, std::string(80, 'T'));
  EXPECT_EQ(mw::question_title, std::string(80, 'T'));
  expect_box(seen, "Yes");
  mw::question_box("q");
  EXPECT_EQ(seen.title, "");
  EXPECT_EQ(mw::question_title, std::string(80, ' '));
  expect_box(seen, "No");
  mw::stop_box("s", "Short");
  EXPECT_EQ(mw::stop_title, "Short" + std::string(75, ' '));
}

TEST_F(MessageWindows, UnitLinesOfTheReportingBoxes) {
  struct Case {
    const char* name;
    void (*show)();
    std::vector<std::string> lines;
  };
  // Passing a unit makes the box report there as well. The last case leaves the fatal argument out
  // and has nothing to catch a stop, so it also shows that a routine name alone does not end the
  // program.
  const Case cases[] = {
      {"info", [] { mw::info_box("ABCD    ", 21); }, {"  ", "  ABCD", "  "}},
      {"warning", [] { mw::warning_box("Careful  ", 21); }, {" ****", " **** WARNING: Careful", " ****"}},
      {"error", [] { mw::error_box("Bad", 21, std::nullopt, false); }, {" ****", " **** ERROR: Bad", " ****", "  "}},
      {"error+routine",
       [] { mw::error_box("Bad", 21, "Calc_Thing   "); },
       {" ****", " **** ERROR: Bad", " ****", "  ", " **** Subroutine: Calc_Thing"}},
  };
  for (const Case& c : cases) {
    Seen seen;
    expect_box(seen, "OK");
    EXPECT_EQ(unit_lines(std::string(c.name) + ".txt", c.show), c.lines) << c.name;
  }
}

TEST_F(MessageWindows, FatalErrorWithUnitWritesThenStops) {
  Seen seen;
  expect_box(seen, "OK");
  bool stopped = false;
  const auto lines = unit_lines("fatal.txt", [&] {
    // The exception is caught inside the lambda so that unit_lines can still close the unit and
    // read the lines written before the stop.
    try {
      mw::error_box("Broken", 21, "Routine", true);
    } catch (const rt::ProgramStopped& e) {
      stopped = true;
      EXPECT_EQ(e.code, 0);
    }
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(lines, (std::vector<std::string>{" ****", " **** ERROR: Broken", " ****", "  ", " **** Subroutine: Routine",
                                             " ", " **** The Program Will Stop Here."}));
  // Without a unit the fatal flag is not looked at.
  expect_box(seen, "OK");
  EXPECT_NO_THROW(mw::error_box("Broken", std::nullopt, std::nullopt, true));
}

TEST_F(MessageWindows, InfoWindowOpensAppendsAndReopens) {
  EXPECT_EQ(mw::info_window_handle, -1);
  EXPECT_FALSE(mw::info_window_open);
  mw::write_info_window("first line   ");
  ASSERT_TRUE(mw::info_window_open);
  const int h = mw::info_window_handle;
  EXPECT_GT(h, 0);
  EXPECT_EQ(gui::window_title(h), "Info Window");
  EXPECT_EQ(gui::window_height(h), 400) << "half the 800-pixel offscreen screen";
  // The info window has a handle above 0, yet the current window is 0 after a write, so writing
  // does not leave the info window selected.
  EXPECT_EQ(gui::current_window(), 0);
  mw::write_info_window("   ");
  mw::write_info_window("third", 7);  // a mode matters only when opening
  EXPECT_EQ(gui::current_window(), 0);
  EXPECT_EQ(mw::info_window_handle, h);
  EXPECT_EQ(gui::text_contents(h), "first line\n\nthird\n");
  // A line end counts as two characters here, though text_contents shows it as one: 10 + 2 for
  // "first line", 0 + 2 for the blank line and 5 + 2 for "third".
  EXPECT_EQ(gui::text_length(h), 12 + 2 + 7);

  // Closed by the user: the next line shows it again, in the same window.
  klvr_gui_test::close_window(h);
  // Closing by the user hides the window and leaves the handle valid, whereas close_info_window
  // destroys it and sets the handle to -1.
  EXPECT_FALSE(gui::window_visible(h));
  mw::write_info_window("after the user closed it");
  EXPECT_TRUE(gui::window_visible(h));
  EXPECT_EQ(mw::info_window_handle, h);

  mw::close_info_window();
  EXPECT_EQ(mw::info_window_handle, -1);
  EXPECT_FALSE(gui::window_exists(h));
  mw::close_info_window();            // closing twice is harmless
  mw::write_info_window("again", 5);  // any mode still opens the view
  ASSERT_TRUE(mw::info_window_open);
  EXPECT_NE(mw::info_window_handle, -1);
  EXPECT_EQ(gui::text_contents(mw::info_window_handle), "again\n");
  EXPECT_EQ(gui::current_window(), 0);
}

}  // namespace
