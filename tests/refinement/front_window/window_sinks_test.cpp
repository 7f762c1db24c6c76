// The windowed bodies of the engine's sinks and the sequential options
// dialog, driven offscreen.
// ctest-labels: golden
#include "refinement/front_window/window_sinks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/front_window/resources.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

using klvr_gui_test::Modal;

namespace {

// Calls the sink bodies directly and compares what they leave in the text pane, on log unit 34 or
// in a message box. The fixture opens an offscreen root window and points text_window at its text
// pane before the sinks are installed. screen_state.message_unit selects the destination of a
// line: 6 sends it to the pane, 34 to the log file. Boxes and the dialog are modal, so each test
// queues a handler with on_next_modal before the call that opens one. Output values start out as
// junk, so a field left unwritten shows up.
class FrontWindowSinks : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Tessaro Program", 500, 300);
    tessaro::text_window = gui::root_split().text;
    tessaro::screen_state.message_unit = 6;
    tessaro::install_window_sinks();
    // A stop then arrives as rt::ProgramStopped, which a test can catch, instead of ending the
    // test process.
    rt::throw_on_stop();
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    tessaro::reset_sink_bodies();
    // Closes the log even when a test left log_lines early through an exception; the unit reset
    // below covers the same case.
    rt::close_unit(34);
    tessaro::screen_state.message_unit = 6;
    gui::finish();
  }
  // What a call writes to the log unit 34, line by line.
  template <class F>
  std::vector<std::string> log_lines(F&& f) {
    rt::OpenOptions o;
    // Each call starts from an empty file, so the lines returned are those of f alone.
    o.status = rt::OpenStatus::replace;
    EXPECT_EQ(rt::open_unit(34, "seq.log", o), 0);
    tessaro::screen_state.message_unit = 34;
    f();
    // Back to 6 so that later lines reach the pane again; the unit is closed before the file is
    // read so that its records are complete.
    tessaro::screen_state.message_unit = 6;
    rt::close_unit(34);
    return klvr_test::read_lines("seq.log");
  }
  std::string pane() const { return gui::text_contents(tessaro::text_window); }
};

// The prefix " =>" is added unless '=' stands in column 1 or 2: " = col2" stays as it is, while
// "ab= col3", with '=' in column 3, becomes " =>ab= col3". A blank text gives an empty line in the
// pane but two blanks on the unit.
TEST_F(FrontWindowSinks, LinesToPaneAndUnit) {
  struct Case {
    const char* text;
    const char* pane;
    const char* unit;
  };
  const Case cases[] = {
      {"", "", "  "},
      {"     ", "", "  "},
      {"=Line", "=Line", "=Line"},
      {" = col2   ", " = col2", " = col2"},
      {"ab= col3", " =>ab= col3", " =>ab= col3"},
      {" Reading", " => Reading", " => Reading"},
  };
  long long expected_length = 0;
  for (const Case& c : cases) {
    const std::string before = pane();
    tessaro::window_message_writer(c.text);
    EXPECT_EQ(pane(), before + c.pane + "\n") << '"' << c.text << '"';
    // text_length counts two characters for a line end, although text_contents shows it as one
    // "\n". The six cases hold 34 characters, so the total is 34 + 12 = 46; a line for unit 34
    // that also reached the pane would make it larger.
    expected_length += static_cast<long long>(std::string(c.pane).size()) + 2;
    EXPECT_EQ(log_lines([&] { tessaro::window_message_writer(c.text); }), (std::vector<std::string>{c.unit}))
        << '"' << c.text << '"';
  }
  EXPECT_EQ(gui::text_length(tessaro::text_window), expected_length);
  EXPECT_EQ(gui::current_window(), tessaro::text_window);
}

// Neither destination may cut or wrap a line. The record on the unit is 3 characters of prefix,
// 201 of text and 8 of integer field, 212 in all.
TEST_F(FrontWindowSinks, LongLinesAreWrittenWhole) {
  const std::string text = " " + std::string(200, 'x');
  tessaro::window_message_writer(text);
  tessaro::message_with_values(text, 42, 0.0f, 1);
  EXPECT_EQ(pane(), " =>" + text + "\n" + " =>" + text + "      42\n");
  const auto lines = log_lines([&] { tessaro::message_with_values(text, 42, 0.0f, 1); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 3u + text.size() + 8u);
}

TEST_F(FrontWindowSinks, ValueLineKinds) {
  struct Case {
    const char* text;
    int i;
    float r;
    int kind;
    const char* line;
  };
  // Kind 1 appends the integer, 2 the real, 3 both joined by "and"; 0 and 9 append nothing. The
  // integer field is 8 wide, so the nine digits of 123456789 turn into asterisks. A text beginning
  // with '=' gets three blanks in place of " =>", and an empty text keeps the bare prefix, unlike
  // in window_message_writer.
  const Case cases[] = {
      {" Cycles:", 123, 0.0f, 1, " => Cycles:     123"},
      {" Big:", 123456789, 0.0f, 1, " => Big:********"},
      {" Chi2:", 0, 1.5f, 2, " => Chi2:   1.500"},
      {" Chi2:", 0, 12346.0f, 2, " => Chi2:  0.1235E+05"},
      {" Both:", 7, 0.25f, 3, " => Both:       7and   0.2500"},
      {" Text only", 7, 0.25f, 0, " => Text only"},
      {" Text only", 7, 0.25f, 9, " => Text only"},
      {"= head", 5, 0.0f, 1, "   = head       5"},
      {"", 5, 0.0f, 0, " =>"},
  };
  for (const Case& c : cases) {
    const std::string before = pane();
    tessaro::message_with_values(c.text, c.i, c.r, c.kind);
    EXPECT_EQ(pane(), before + c.line + "\n") << c.text << " kind " << c.kind;
    EXPECT_EQ(log_lines([&] { tessaro::message_with_values(c.text, c.i, c.r, c.kind); }),
              (std::vector<std::string>{c.line}));
  }
}

TEST_F(FrontWindowSinks, RealAgainstGfortranGeneralEditing) {
  // Every single-precision G12.4 row of the run-time layer's gfortran table.
  int rows = 0;
  for (const std::string& row :
       klvr_test::read_lines(klvr_test::source_path("tests/platform/runtime/golden/format_output.tsv"))) {
    if (row.rfind("(g12.4)\t", 0) != 0 || row.find("\tr4 ") == std::string::npos) continue;
    // The expected field lies between the first and last quote of the row, blanks included; the
    // value is the hexadecimal word after the last space.
    const std::size_t q1 = row.find('"'), q2 = row.rfind('"');
    const std::string field = row.substr(q1 + 1, q2 - q1 - 1);
    const std::uint32_t bits = std::stoul(row.substr(row.rfind(' ') + 1), nullptr, 16);
    // Taking the float from its bits avoids a decimal conversion that could round to a
    // neighbouring value.
    const float v = std::bit_cast<float>(bits);
    // G12.4 can end in blanks, which the value line drops, so the expected text is trimmed as
    // well.
    EXPECT_EQ(tessaro::window_value_line(" R=", 0, v, 2), std::string(rt::trim(" => R=" + field))) << field;
    ++rows;
  }
  // Guards against a filter that matches no rows, which would let the test pass without comparing
  // anything.
  EXPECT_GT(rows, 10);
}

TEST_F(FrontWindowSinks, StopWarningBox) {
  std::string title, text, icon;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    title = m.title();
    text = m.text();
    icon = m.icon();
    m.press("OK");
  });
  // A second argument of 0 only warns and returns to the caller. Trailing blanks of the text are
  // dropped, the leading one is kept.
  EXPECT_NO_THROW(tessaro::stop_warning_box(" A warning   ", 0));
  EXPECT_EQ(title, "Stop/Warning Box");
  EXPECT_EQ(text, " A warning");
  EXPECT_EQ(icon, "stop");

  // With 1 the program stops after the box; box_closed shows that the user saw the message before
  // the stop was thrown.
  bool box_closed = false;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.press("OK");
    box_closed = true;
  });
  bool stopped = false;
  try {
    tessaro::stop_warning_box("Fatal", 1);
  } catch (const rt::ProgramStopped&) {
    stopped = true;
  }
  EXPECT_TRUE(box_closed);
  EXPECT_TRUE(stopped);
}

TEST_F(FrontWindowSinks, ErrorMessageBoxTitles) {
  struct Case {
    std::optional<std::string> title;
    std::string shown;
  };
  // Without a title the default one appears; a given title loses its trailing blanks and is cut at
  // 80 characters, so 100 letters show as 80.
  const std::vector<Case> cases = {
      {std::nullopt, "Error Message"},
      {std::string("Short title   "), "Short title"},
      {std::string(100, 'L'), std::string(80, 'L')},
  };
  for (const Case& c : cases) {
    std::string title, icon, text;
    klvr_gui_test::on_next_modal([&](Modal& m) {
      title = m.title();
      icon = m.icon();
      text = m.text();
      m.press("OK");
    });
    if (c.title) tessaro::error_message_box("! error opening the x.pcr file !  ", *c.title);
    else
      tessaro::error_message_box("! error opening the x.pcr file !  ");
    EXPECT_EQ(title, c.shown);
    EXPECT_EQ(icon, "exclamation");
    EXPECT_EQ(text, "! error opening the x.pcr file !");
  }
}

// The answer is blanked at its own length: the 8 characters of "previous" become 8 blanks, not an
// empty string.
TEST_F(FrontWindowSinks, ReadAnswerIsBlank) {
  std::string answer = "previous";
  tessaro::read_answer(answer, 1);
  EXPECT_EQ(answer, std::string(8, ' '));
}

// Arguments of the sequential dialog, filled with values that differ from both the typed and the
// cleared results. The texts are blank-padded to fixed widths of 512, 256 and 6, which the
// comparisons expect back.
struct SeqFields {
  std::string code = rt::ftext(512, "junk");
  std::string data_code = rt::ftext(256, "junk");
  std::string ext = rt::ftext(6, "junk");
  std::int32_t first = 9, last = 9;
  bool prf = true, hkl = true, mic = true, dis = true, calc = true;
  void run() { tessaro::sequential_dialog(code, data_code, ext, first, last, prf, hkl, mic, dis, calc); }
};

TEST_F(FrontWindowSinks, SequentialDialogOkReturnsTypedFields) {
  std::vector<std::string> texts;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    texts = m.texts();
    // The caller passed 9 and true, yet the dialog opens with 0 and an unticked box: it does not
    // start from the values passed in.
    EXPECT_EQ(m.spin_value(tessaro::dialog101::first), 0);
    EXPECT_FALSE(m.checked(tessaro::dialog101::save_calc));
    m.set_field_text(tessaro::dialog101::pcr_code, "start");
    m.set_field_text(tessaro::dialog101::data_code, "pat");
    m.set_field_text(tessaro::dialog101::extension, ".xy");
    m.set_spin(tessaro::dialog101::first, 3);
    m.set_spin(tessaro::dialog101::last, 12);
    m.set_check(tessaro::dialog101::save_prf, true);
    m.set_check(tessaro::dialog101::save_calc, true);
    m.press("OK");
  });
  SeqFields f;
  f.run();
  for (const char* want :
       {"Tessaro Sequential Options", "Starting PCR File Code", "Data File Code",
        "Extension:", "First:", "Last:", "Options", "Do you want to save PRF files?",
        "Do you want to save HKL files of each phase?", "Do you want to save MIC/STR/SIZ files of each phase?",
        "Do you want to save DIS files of each phase?", "Do you want to save CALC files?", "OK", "Cancel"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  EXPECT_EQ(f.code, rt::ftext(512, "start"));
  EXPECT_EQ(f.data_code, rt::ftext(256, "pat"));
  EXPECT_EQ(f.ext, rt::ftext(6, ".xy"));
  EXPECT_EQ(f.first, 3);
  EXPECT_EQ(f.last, 12);
  EXPECT_TRUE(f.prf);
  // Boxes the handler left alone come back false although they went in as true.
  EXPECT_FALSE(f.hkl);
  EXPECT_FALSE(f.mic);
  EXPECT_FALSE(f.dis);
  EXPECT_TRUE(f.calc);
}

// Cancel does not restore the caller's values: the texts come back blank at full width, the
// numbers 0 and the flags false, whatever was typed or ticked.
TEST_F(FrontWindowSinks, SequentialDialogCancelClearsFields) {
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(tessaro::dialog101::pcr_code, "typed but cancelled");
    m.set_check(tessaro::dialog101::save_dis, true);
    m.press("Cancel");
  });
  SeqFields f;
  f.run();
  EXPECT_EQ(f.code, rt::ftext(512));
  EXPECT_EQ(f.data_code, rt::ftext(256));
  EXPECT_EQ(f.ext, rt::ftext(6));
  EXPECT_EQ(f.first, 0);
  EXPECT_EQ(f.last, 0);
  EXPECT_FALSE(f.prf || f.hkl || f.mic || f.dis || f.calc);
}

}  // namespace
