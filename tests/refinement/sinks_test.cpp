// Message sinks and run utilities: the prefix rules of both builds, the
// value lines, the elapsed-time report, the open-error message, stops and
// seeds.
#include "refinement/sinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/random.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/run_files.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;

// Runs f with message_unit on a file and returns the records written.
template <class F>
std::vector<std::string> records_of(F&& f) {
  // Frees unit 34 and sink.log whatever an earlier test left open.
  rt::close_all_units();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros need a function that returns
  // void.
  EXPECT_EQ(rt::open_unit(34, "sink.log", o), 0);
  screen_state.message_unit = 34;
  // f must not let an exception out, or the unit stays open and message_unit stays at 34; the stop
  // test therefore catches inside its lambda.
  f();
  rt::close_unit(34);
  screen_state.message_unit = 6;
  return klvr_test::read_lines("sink.log");
}

TEST(TessaroSinksPrefix, BothBuilds) {
  struct Case {
    std::string text, window, console;
  };
  // A blank text becomes two spaces with either prefix. An '=' in the first or second place keeps
  // the text without a prefix, while in "ab=c" it comes third and the prefix is added. Trailing
  // blanks go but a leading one stays, hence the double space in the console form of " END ".
  const std::vector<Case> cases = {
      {"", "  ", "  "},
      {"     ", "  ", "  "},
      {" END ", " => END", " =>  END"},
      {"=> Cycle", "=> Cycle", "=> Cycle"},
      {" => Data Files :  ", " => Data Files :", " => Data Files :"},
      {"ab=c", " =>ab=c", " => ab=c"},
      {"x", " =>x", " => x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefixed_line(c.text, " =>"), c.window) << '"' << c.text << '"';
    EXPECT_EQ(prefixed_line(c.text, " => "), c.console) << '"' << c.text << '"';
  }
  // Without installed bodies the lines are records on message_unit.
  const auto lines = records_of([] {
    window_message_writer(" Reading");
    window_message_writer("");
    window_message_writer(" = kept");
  });
  EXPECT_EQ(lines, (std::vector<std::string>{" => Reading", "  ", " = kept"}));
}

TEST(TessaroSinksValues, KindsAndBuilds) {
  struct Case {
    std::string text;
    int ivalue;
    float rvalue;
    int kind;
    std::string window, console;
  };
  // Kind 1 prints the integer, 2 the real, 3 both, and 0 and 9 neither. The integer field is 8
  // wide, so nine digits become asterisks. The console real has 16 places with 4 decimals, which
  // 1.0e12 overflows (it needs 18), while the window form changes to an exponent. 12345.678f
  // prints as 12345.6777 because that is the nearest float.
  const std::vector<Case> cases = {
      {" Count:", 123, 0.0f, 1, " => Count:     123", " => Count:     123"},
      {" Big:", 123456789, 0.0f, 1, " => Big:********", " => Big:********"},
      {" R:", 0, 1.5f, 2, " => R:   1.500", " => R:          1.5000"},
      {" R:", 0, 12345.678f, 2, " => R:  0.1235E+05", " => R:      12345.6777"},
      {" R:", 0, 0.0f, 2, " => R:   0.000", " => R:          0.0000"},
      {" R:", 0, 1.0e12f, 2, " => R:  0.1000E+13", " => R:****************"},
      {" N and R:", 7, 2.25f, 3, " => N and R:       7and    2.250", " => N and R:       7and           2.2500"},
      {"=X", 1, 1.0f, 9, "   =X", "   =X"},
      {"", 0, 0.0f, 0, " =>", " =>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value_line_window(c.text, c.ivalue, c.rvalue, c.kind), c.window) << c.text << " kind " << c.kind;
    EXPECT_EQ(value_line_console(c.text, c.ivalue, c.rvalue, c.kind), c.console) << c.text << " kind " << c.kind;
  }
}

TEST(TessaroSinksCpuTime, SeventyFiveSecondsOnAFixedClock) {
  std::int64_t now = 1000000;
  // The clock captures now by reference, so advancing the variable moves the time that cpu_time
  // reads; the second field is the tick rate per second.
  set_run_clock([&] { return rt::SystemClock{now, 10000, 0}; });
  rt::close_all_units();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(7, "run.out", o), 0);
  ASSERT_EQ(rt::open_unit(8, "run.sum", o), 0);
  std::vector<std::string> lines;
  install_sink_bodies({.message_line = [&](std::string_view t) { lines.push_back(prefixed_line(t, " =>")); }});
  cpu_time(1);
  // 750000 ticks at 10000 per second are 75 seconds, or 1.25 minutes.
  now += 750000;
  cpu_time(0);
  cpu_time(3);
  // Modes 1, 0 and 3 send no line to the sink; the report comes with mode 2.
  EXPECT_TRUE(lines.empty());
  cpu_time(2);
  // The body and the clock refer to locals of this test, so both must be removed before it
  // returns.
  reset_sink_bodies();
  set_run_clock({});
  rt::close_unit(7);
  rt::close_unit(8);
  const std::string sec = "              CPU Time:    75.000 seconds";
  const std::string min = std::string(23, ' ') + "     1.250 minutes";
  // The sink lines carry the prefix, whereas both files get the bare text.
  EXPECT_EQ(lines, (std::vector<std::string>{"  ", "  ", " =>" + sec, " =>" + min}));
  const std::vector<std::string> file = {"", " ", sec, min};
  EXPECT_EQ(klvr_test::read_lines("run.out"), file);
  EXPECT_EQ(klvr_test::read_lines("run.sum"), file);
}

TEST(TessaroSinksOpenError, MessageAndFlag) {
  io_error = false;
  current_file_name = "job.out   ";
  report_open_error(7);
  EXPECT_TRUE(io_error);
  // The message is padded with blanks to a fixed 512 characters, so the text is compared after
  // trimming. The unit number takes two places: "Unit: 7" but "Unit:13".
  EXPECT_EQ(io_error_message.size(), 512u);
  EXPECT_EQ(rt::trim(io_error_message), " => Error opening file: job.out Unit: 7");
  report_open_error(13);
  EXPECT_EQ(rt::trim(io_error_message), " => Error opening file: job.out Unit:13");
}

TEST(TessaroSinksStop, LineFirstThenStop) {
  // Turns a stop into an exception, so the test process survives it.
  rt::throw_on_stop();
  std::vector<std::string> shown;
  install_sink_bodies({.stop_warning = [&](std::string_view t, std::int32_t) { shown.emplace_back(t); }});
  // With 0 as second argument the line is shown and the call returns; with 1 it is shown and the
  // run stops.
  stop_warning_box(" warning only", 0);
  EXPECT_EQ(shown.size(), 1u);
  bool after = false;
  try {
    stop_warning_box(" => fatal", 1);
    after = true;
  } catch (const rt::ProgramStopped& s) {
    EXPECT_EQ(s.code, 1);  // a stop on an error ends with status 1
  }
  // Without this flag a call that simply returned would pass, since the catch block would never
  // run.
  EXPECT_FALSE(after);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], " => fatal");
  reset_sink_bodies();
  // Without a body the line goes to message_unit before the stop.
  const auto lines = records_of([] { EXPECT_THROW(stop_warning_box(" Bad file", 1), rt::ProgramStopped); });
  EXPECT_EQ(lines, (std::vector<std::string>{" => Bad file"}));
}

TEST(TessaroSinksSeed, EqualWordsEqualSequences) {
  // Seeds from the two words and takes eight numbers, enough to make an accidental match between
  // different seeds very unlikely.
  auto draw = [](std::int32_t a, std::int32_t b) {
    const std::int32_t s[2] = {a, b};
    init_random_seed(rt::View1<const std::int32_t>(s, 2));
    std::vector<float> v(8);
    for (auto& x : v) x = rt::random_number();
    return v;
  };
  EXPECT_EQ(draw(12345, 678), draw(12345, 678));
  EXPECT_NE(draw(12345, 678), draw(12345, 679));
  EXPECT_NE(draw(0, 1), draw(0, 1));  // from the clock
}

TEST(TessaroSinksDateLine, Layout) {
  std::string d = rt::ftext(10), t = rt::ftext(10);
  date_time_line(d, t);
  EXPECT_EQ(date_line.size(), 70u);
  // The expected line uses the d and t filled by the same call, so a clock tick cannot upset it.
  // The date is yyyymmdd and the time hhmmss.sss: 20240305 and 093015.250 would give 05/03/2024
  // and 09:30:15.250.
  const std::string expect = "    Date: " + d.substr(6, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 4) +
                             "  Time: " + t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 6);
  EXPECT_EQ(rt::trim(date_line), expect);
  EXPECT_EQ(expect.size(), 40u);
  EXPECT_EQ(rt::trim(d).size(), 8u);
}

TEST(TessaroSinksDefaults, AnswerAndHooks) {
  std::string a = "old text";
  // With no body installed the answer is blanked but keeps its length of 8, and the stop request
  // leaves the cycle number alone.
  read_answer(a, 1);
  EXPECT_EQ(a, std::string(8, ' '));
  std::int32_t cycle = 4;
  check_stop_request(cycle);
  refresh_live_plot(1);
  EXPECT_EQ(cycle, 4);
}

}  // namespace
