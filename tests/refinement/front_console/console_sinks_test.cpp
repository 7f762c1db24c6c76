// The console bodies of the engine's sinks and the console forms of the
// library's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/console_messages/console_messages.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/front_console/console_names.h"
#include "refinement/front_console/console_sinks.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/front_console/console_session.h"
#include "tests/support/files.h"

namespace {

using console_test::Session;
using console_test::stop_code_of;
namespace cm = klvr_console_messages;

// Feeds scripted keyboard text to the console output and input routines and compares the resulting
// screen lines and unit files. In the input and output tests a Session comes first, and its second
// argument is what the keyboard will deliver. The sink tests then call install_console_sinks, so
// that engine entry points such as window_message_writer end in the console bodies, while the
// message library's functions are called directly. Where a line lands depends on the shared
// screen_state.message_unit or on a unit argument, which is why some tests read both the screen
// and a file.
std::vector<std::string> screen_lines(Session& s) { return klvr_test::split_lines(s.screen()); }

// Trailing blanks are dropped first, and a text with nothing left becomes a line of two blanks.
// Otherwise " => " goes in front unless '=' is one of the first two characters: " => Data Files :
// " has it second and only loses its last blank, while "  =x" has it third and becomes " =>   =x".
TEST(FrontConsoleSinks, PrefixRuleOfTheMessageWriter) {
  struct Case {
    std::string text, line;
  };
  const std::vector<Case> cases = {
      {" END ", " =>  END"},
      {"=> Cycle", "=> Cycle"},
      {" => Data Files : ", " => Data Files :"},
      {"", "  "},
      {"     ", "  "},
      {"x", " => x"},
      {"=", "="},
      {"  =x", " =>   =x"},
      {"   indented text  ", " =>    indented text"},
  };
  Session s("prefix", "");
  tessaro::install_console_sinks();
  for (const Case& c : cases) tessaro::console_message_writer(c.text);
  // The engine's writer reaches the same body.
  tessaro::window_message_writer(" END ");
  const auto lines = screen_lines(s);
  // Has to hold before the loop below, which indexes lines by case number; the extra line comes
  // from the call through window_message_writer.
  ASSERT_EQ(lines.size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], cases[i].line) << "text '" << cases[i].text << "'";
  EXPECT_EQ(lines.back(), " =>  END");
}

TEST(FrontConsoleSinks, MessageLinesFollowTheMessageUnit) {
  Session s("unit", "");
  tessaro::install_console_sinks();
  rt::OpenOptions log;
  log.status = rt::OpenStatus::replace;
  log.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(34, "run.log", log), 0);
  // From here on message lines go to unit 34, so run.log receives both the plain line and the
  // value line, and the screen neither, until the unit is set back to 6.
  tessaro::screen_state.message_unit = 34;
  tessaro::window_message_writer(" into the log");
  tessaro::message_with_values(" Cycle:", 3, 0.0f, 1);
  tessaro::screen_state.message_unit = 6;
  tessaro::window_message_writer(" on the screen");
  EXPECT_EQ(screen_lines(s), std::vector<std::string>{" =>  on the screen"});
  EXPECT_EQ(klvr_test::read_lines("run.log"), (std::vector<std::string>{" =>  into the log", " => Cycle:       3"}));
}

// The prefix here is three characters, " =>", or three blanks when the text begins with '='. The
// kind picks what follows: 1 an integer 8 wide, 2 a real 16 wide with four decimals, 3 both with
// "and " between them, 0 and 4 nothing. A number too wide for its field turns into asterisks:
// 123456789 has nine digits and gives eight of them, while -1234567 just fits.
TEST(FrontConsoleSinks, ValueLinesWithFixedReals) {
  struct Case {
    std::string text;
    std::int32_t ivalue;
    float rvalue;
    std::int32_t kind;
    std::string line;
  };
  // A negative real that rounds to zero keeps its sign, so -0.00004 is written as -0.0000.
  const std::vector<Case> cases = {
      {" Number of reflections:", 123, 0.0f, 1, " => Number of reflections:     123"},
      {" Number:", 123456789, 0.0f, 1, " => Number:********"},
      {" Number:", -1234567, 0.0f, 1, " => Number:-1234567"},
      {" Chi2:", 0, 3.14159f, 2, " => Chi2:          3.1416"},
      {" Chi2:", 0, -0.00004f, 2, " => Chi2:         -0.0000"},
      {" Big:", 0, 1.0e15f, 2, " => Big:****************"},
      {" Phase", 2, 12.5f, 3, " => Phase       2and          12.5000"},
      {" Phase", 123456789, 1.0e20f, 3, " => Phase********and ****************"},
      {" Text alone   ", 5, 1.0f, 0, " => Text alone"},
      {" Text alone", 5, 1.0f, 4, " => Text alone"},
      {"=> Escaped:", 7, 0.0f, 1, "   => Escaped:       7"},
      {"", 7, 0.0f, 1, " =>       7"},
  };
  Session s("values", "");
  tessaro::install_console_sinks();
  for (const Case& c : cases) tessaro::message_with_values(c.text, c.ivalue, c.rvalue, c.kind);
  const auto lines = screen_lines(s);
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], cases[i].line) << "case " << i;
}

TEST(FrontConsoleSinks, StopWarningWritesThenStopsOnlyWithItsFlag) {
  Session s("stop", "");
  tessaro::install_console_sinks();
  std::int32_t flag = 0;
  // The value -1 from stop_code_of means that the call came back without stopping; any stop yields
  // its own code, here 1.
  EXPECT_EQ(stop_code_of([&] { tessaro::console_stop_warning(" A warning", flag); }), -1);
  flag = 1;
  EXPECT_EQ(stop_code_of([&] { tessaro::console_stop_warning(" Fatal input error", flag); }), 1);
  // The engine's stop/warning writer goes through the same body.
  EXPECT_EQ(stop_code_of([] { tessaro::stop_warning_box(" => Error opening file: x.pcr Unit: 1", 1); }), 1);
  EXPECT_EQ(stop_code_of([] { tessaro::stop_warning_box(" Only a warning", 0); }), -1);
  // Both fatal texts are on the screen because the line is written before the stop. The third text
  // has '=' as its second character and so gets no second arrow.
  EXPECT_EQ(screen_lines(s),
            (std::vector<std::string>{" =>  A warning", " =>  Fatal input error",
                                      " => Error opening file: x.pcr Unit: 1", " =>  Only a warning"}));
}

TEST(FrontConsoleSinks, AnswersComeFromTheKeyboard) {
  Session s("answers", "yy.dat\n\na very long answer that does not fit\n");
  tessaro::install_console_sinks();
  // The answer is a fixed field of 12 characters. "yy.dat" comes back padded with six blanks, and
  // nothing of "previous" may show through.
  std::string answer = rt::ftext(12, "previous");
  tessaro::read_answer(answer, 1);
  EXPECT_EQ(answer, rt::ftext(12, "yy.dat"));
  tessaro::console_read_answer(answer);
  EXPECT_EQ(answer, rt::ftext(12));
  tessaro::console_read_answer(answer);
  // A reply longer than the field is cut to 12 characters, the last being the blank after "long",
  // and the rest of that line is not handed to the next read.
  EXPECT_EQ(answer, "a very long ");
  // Refilled so that the blanks expected at the end of the input can only come from the read
  // itself.
  answer = rt::ftext(12, "previous");
  tessaro::console_read_answer(answer);  // end of the input
  EXPECT_EQ(answer, rt::ftext(12));
}

TEST(FrontConsoleSinks, HooksDoNothing) {
  Session s("hooks", "");
  tessaro::install_console_sinks();
  // A value other than zero, so that a hook or stub that cleared its argument would be noticed.
  std::int32_t cycle = 7;
  tessaro::check_stop_request(cycle);
  tessaro::refresh_live_plot(cycle);
  tessaro::console_stop_request_stub(cycle);
  tessaro::console_plot_stub(cycle);
  EXPECT_EQ(cycle, 7);
  EXPECT_EQ(s.screen(), "");
}

TEST(FrontConsoleSinks, ElapsedTimeReportThroughTheConsoleWriter) {
  Session s("cputime", "");
  tessaro::install_console_sinks();
  std::int64_t now = 0;
  // The clock reads now by reference, so the test moves time by assigning to it: 75 * 10000 ticks
  // at 10000 a second make 75 seconds, or 1.25 minutes.
  tessaro::set_run_clock([&] { return rt::SystemClock{now, 10000, 0x7fffffff}; });
  tessaro::cpu_time(1);
  now = 75 * 10000;
  tessaro::cpu_time(2);
  // Taken out before the test ends, because the lambda refers to the local variable now.
  tessaro::set_run_clock({});
  EXPECT_EQ(screen_lines(s), (std::vector<std::string>{"  ", "  ", " =>               CPU Time:    75.000 seconds",
                                                       " => " + std::string(23, ' ') + "     1.250 minutes"}));
}

TEST(FrontConsoleMessages, InfoQuestionAndPlainLines) {
  Session s("library", "y\n\n");
  // 20 characters, the last 5 blank: all of them follow " => ".
  cm::write_info_window_console("fifteen chars..     ");
  rt::OpenOptions out;
  out.status = rt::OpenStatus::replace;
  out.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(21, "info.txt", out), 0);
  // The unit argument sends this one line to info.txt and leaves the calls after it on the screen.
  cm::write_info_window_console("on unit 21", 21);
  cm::info_message_console(" Information");
  cm::info_message_console("=> As it is   ");
  cm::info_message_console("   ");
  cm::plain_message_console("  Plain text   ");
  cm::question_message_console("Continue? ");
  EXPECT_EQ(cm::question_answer, 'y');
  // An empty reply sets the answer to a blank instead of leaving the 'y' of the question before.
  cm::question_message_console();
  EXPECT_EQ(cm::question_answer, ' ');
  const auto lines = screen_lines(s);
  const std::vector<std::string> expected = {
      " => fifteen chars..     ", " => Information", "=> As it is", "  ", "  Plain text", " ", "Continue?  "};
  EXPECT_EQ(lines, expected);
  // Four characters of prefix plus the 20 of the text: trailing blanks are kept here, whereas
  // info_message_console drops them.
  EXPECT_EQ(lines[0].size(), 24u);
  EXPECT_EQ(klvr_test::read_lines("info.txt"), std::vector<std::string>{" => on unit 21"});
}

// Without a unit the box writes to the screen and prompts for Enter, for which the keyboard holds
// a single line. With unit 22 the lines go to the file and no prompt appears. The last argument
// decides whether the program stops with code 1 after its final line.
TEST(FrontConsoleMessages, ErrorBoxLines) {
  Session s("errorbox", "\n");
  cm::error_box_console("Something went wrong   ");
  rt::OpenOptions out;
  out.status = rt::OpenStatus::replace;
  out.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(22, "errors.txt", out), 0);
  cm::error_box_console("Bad value", 22, "Read_Something  ", false);
  EXPECT_EQ(stop_code_of([] { cm::error_box_console("Cannot go on", 22, std::nullopt, true); }), 1);
  EXPECT_EQ(screen_lines(s),
            (std::vector<std::string>{" => Message Error: Something went wrong", "", " => Press <enter> to finish "}));
  EXPECT_EQ(klvr_test::read_lines("errors.txt"),
            (std::vector<std::string>{" => Error in Subroutine: Read_Something", " => Message Error: Bad value",
                                      " => Message Error: Cannot go on", " => Fatal error: the program stops here."}));
}

TEST(FrontConsoleNames, DigitsFormat) {
  struct Case {
    std::int32_t n;
    std::string format;
    std::int32_t digits;
  };
  // The number of decimal digits sets the width: 120 has three and gives "(a,i3)". Zero and
  // negative numbers get nine digits.
  const std::vector<Case> cases = {
      {1, "(a,i1)", 1},        {9, "(a,i1)", 1},         {10, "(a,i2)", 2},      {99, "(a,i2)", 2},
      {100, "(a,i3)", 3},      {120, "(a,i3)", 3},       {9999999, "(a,i7)", 7}, {10000000, "(a,i8)", 8},
      {99999999, "(a,i8)", 8}, {100000000, "(a,i9)", 9}, {0, "(a,i9)", 9},       {-5, "(a,i9)", 9},
  };
  for (const Case& c : cases) {
    std::string format;
    std::int32_t digits = 0;
    tessaro::digits_format(c.n, format, &digits);
    // The format comes back as a field of 10 characters padded with blanks, hence the padding of
    // the expected text.
    EXPECT_EQ(format, rt::ftext(10, c.format)) << c.n;
    EXPECT_EQ(digits, c.digits) << c.n;
  }
}

TEST(FrontConsoleNames, DotOfTheFileNamePart) {
  struct Case {
    std::string name;
    int first, last;
  };
  // Positions count from 1 over the whole name, and 0 means no dot. Dots in the directory part are
  // passed over but still take up positions: in "runs.v2/x.y" the dot found is the tenth
  // character. A backslash ends a directory just as a slash does.
  const std::vector<Case> cases = {
      {"nacl", 0, 0},   {"nacl.pcr", 5, 5}, {"a.b.pcr", 2, 4},       {"../runs/nacl", 0, 0},
      {"./nacl", 0, 0}, {"../d/yy1", 0, 0}, {"runs.v2/x.y", 10, 10}, {"..\\runs\\nacl.pcr", 13, 13},
      {"dir/", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::file_name_dot(c.name, rt::Dot::first), c.first) << c.name;
    EXPECT_EQ(rt::file_name_dot(c.name, rt::Dot::last), c.last) << c.name;
  }
  // The second argument is a least width filled with zeros: 7 in width 3 gives "007", while 1234
  // is not cut.
  EXPECT_EQ(tessaro::number_text(7, 0), "7");
  EXPECT_EQ(tessaro::number_text(7, 3), "007");
  EXPECT_EQ(tessaro::number_text(0, 0), "0");
  EXPECT_EQ(tessaro::number_text(1234, 3), "1234");
}

}  // namespace
