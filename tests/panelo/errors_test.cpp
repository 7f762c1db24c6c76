// Status codes, the error boxes and their texts, the self-diagnosis file,
// the memory check and the text conversions.
#include "panelo/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gui/gui.h"
#include "platform/runtime/stop.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace {

class PaneloErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    panelo::SelfDiagnose = 1;
    panelo::set_last_error(0);
    panelo::close_self_diagnose_file();
    std::filesystem::remove("pn_self.tmp");
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    panelo::close_self_diagnose_file();
    std::filesystem::remove("pn_self.tmp");
  }
};

// Answers the next box with Yes and keeps its text.
void answer_yes(std::string* text) {
  klvr_gui_test::on_next_modal([text](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Error diagnosed by Panelo");
    EXPECT_EQ(m.buttons(), (std::vector<std::string>{"Yes", "No"}));
    *text = m.text();
    m.press("Yes");
  });
}

TEST_F(PaneloErrors, ShownTexts) {
  const std::string long_text(200, 'x');
  struct Case {
    std::optional<std::string> message;
    int code;
    int kind;  // 0 PANELOERROR (last error), 1 PANELOERROR1, 2 PANELOERROR2
    std::string shown;
  };
  const Case cases[] = {
      {long_text, 0x7B, 1, std::string(108, 'x') + "#0000007B ... Continue?"},
      {std::nullopt, 0x7B, 1, "NULL#0000007B ... Continue?"},
      {"Unable to UPDATE_WINDOW", static_cast<int>(0xDEADBEEFu), 0, "Unable to UPDATE_WINDOW#DEADBEEF ... Continue?"},
      {"Unable to UPDATE_WINDOW", 0, 0, "Unable to UPDATE_WINDOW#00000000 ... Continue?"},
      {long_text, 5, 2, std::string(108, 'x') + " ... Continue?"},
      {"plain", 5, 2, "plain ... Continue?"},
  };
  for (const Case& c : cases) {
    std::string shown;
    answer_yes(&shown);
    const std::optional<std::string_view> m =
        c.message ? std::optional<std::string_view>(*c.message) : std::optional<std::string_view>();
    panelo::set_last_error(c.code);
    if (c.kind == 0) panelo::PANELOERROR(m);
    if (c.kind == 1) panelo::PANELOERROR1(m, c.code);
    if (c.kind == 2) panelo::PANELOERROR2(m);
    EXPECT_EQ(shown, c.shown) << c.kind << " " << c.code;
  }
  // Padded program texts lose their trailing blanks.
  std::string shown;
  answer_yes(&shown);
  panelo::c_paneloerror1("Padded text      ", 1);
  EXPECT_EQ(shown, "Padded text#00000001 ... Continue?");
}

TEST_F(PaneloErrors, StatusGivenShowsNoBox) {
  int stat = -1;
  panelo::set_last_error(0);
  panelo::PaneloStat(&stat, "x");
  EXPECT_EQ(stat, 0x10000) << "no system code";
  panelo::set_last_error(EACCES);
  panelo::PaneloStat(&stat, "x");
  EXPECT_EQ(stat, EACCES);
  panelo::PaneloStat1(&stat, "x", 0x55);
  EXPECT_EQ(stat, 0x55);
  panelo::PaneloStat2(&stat, "x", 0x10000);
  EXPECT_EQ(stat, 0x10000);
  panelo::panelo_error(&stat, "x");
  EXPECT_EQ(stat, 0x10000);
  panelo::panelo_error1(&stat, "x", 3);
  EXPECT_EQ(stat, 3);
  panelo::init_stat(&stat);
  EXPECT_EQ(stat, 0);
  panelo::init_stat(nullptr);
  // Error display off: nothing is shown either.
  panelo::SelfDiagnose = 0;
  panelo::PANELOERROR("quiet");
  panelo::PANELOERROR1("quiet", 1);
  panelo::panelo_error2(nullptr, "quiet");
  EXPECT_EQ(klvr_gui_test::modals_handled(), 0);
}

TEST_F(PaneloErrors, SelfDiagnoseFileTakesCodedErrorsOnly) {
  panelo::SelfDiagnose = 0x4001;
  panelo::PANELOERROR1("Written to the file", 0x7B);
  panelo::PANELOERROR1("And a second", 0x10000);
  EXPECT_EQ(klvr_test::read_file("pn_self.tmp"),
            "Error diagnosed by Panelo: Written to the file#     0x7b\n"
            "Error diagnosed by Panelo: And a second#  0x10000\n");
  // The other two still show their boxes.
  std::string shown;
  answer_yes(&shown);
  panelo::PANELOERROR2("boxed");
  EXPECT_EQ(shown, "boxed ... Continue?");
  answer_yes(&shown);
  panelo::set_last_error(2);
  panelo::PANELOERROR("boxed too");
  EXPECT_EQ(shown, "boxed too#00000002 ... Continue?");
  // The file is written from its beginning, not truncated.
  panelo::close_self_diagnose_file();
  klvr_test::write_file("pn_self.tmp", std::string(100, '.') + "\n");
  panelo::PANELOERROR1("Over", 1);
  const std::string f = klvr_test::read_file("pn_self.tmp");
  const std::string line = "Error diagnosed by Panelo: Over#      0x1\n";
  EXPECT_EQ(f.substr(0, line.size()), line);
  EXPECT_EQ(f.size(), 101u);
}

TEST_F(PaneloErrors, NoEndsTheProgramWithCodeFourAfterTheMainWindow) {
  gui::root_open("Main", 300, 200);
  rt::set_stop_handler([](int code, std::string_view) {
    EXPECT_FALSE(gui::window_exists(0)) << "the main window is gone first";
    throw rt::ProgramStopped(code, "");
  });
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("No"); });
  int code = -1;
  try {
    panelo::PANELOERROR2("Fatal");
  } catch (const rt::ProgramStopped& s) {
    code = s.code;
  }
  rt::set_stop_handler({});
  EXPECT_EQ(code, 4);
  klvr_gui_test::start();
}

TEST_F(PaneloErrors, MemoryCheck) {
  int stat = 0;
  EXPECT_FALSE(panelo::MemoryStat(true, &stat));
  panelo::SelfDiagnose = 0x8001;
  EXPECT_TRUE(panelo::MemoryStat(false, &stat));
  EXPECT_EQ(stat, 8);
  // Without the bit: the abort box and exit code 4.
  panelo::SelfDiagnose = 1;
  rt::throw_on_stop();
  std::string title;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    title = m.text();
    m.press("OK");
  });
  int code = -1;
  try {
    panelo::MemoryStat(false, &stat);
  } catch (const rt::ProgramStopped& s) {
    code = s.code;
  }
  rt::set_stop_handler({});
  EXPECT_EQ(code, 4);
  EXPECT_EQ(title, "Insufficient Memory; Application terminating");
  klvr_gui_test::start();
}

TEST(PaneloTexts, Conversions) {
  struct Case {
    std::string field;
    char returned;
    std::string terminated;  // the field after terminate_in_place
  };
  const Case cases[] = {
      {"ab  ", 0, std::string("ab\0 ", 4)},
      {"abcd", 'd', std::string("abc\0", 4)},
      {"    ", 0, std::string("\0   ", 4)},
      {"a b ", 0, std::string("a b\0", 4)},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    std::string f = c.field;
    EXPECT_EQ(panelo::terminate_in_place(f), c.returned) << c.field;
    EXPECT_EQ(f, c.terminated) << c.field;
    panelo::to_padded_text(f);
    if (c.returned) f.back() = c.returned;  // the caller puts it back
    EXPECT_EQ(f, c.field);
  }
  std::string f(6, '?');
  panelo::copy_to_padded_text("abc", f);
  EXPECT_EQ(f, "abc   ");
  panelo::copy_to_padded_text("abcdefgh", f);
  EXPECT_EQ(f, "abcdef");
  const panelo::terminated_text t = panelo::to_terminated_text("name   ");
  EXPECT_EQ(t.text, "name");
  EXPECT_EQ(t.length, 4);
  EXPECT_EQ(t.owned, -1);
  std::string out(8, 'x');
  panelo::finish_output_text(t, out);
  EXPECT_EQ(out, "name    ");
  std::string small(2, 'x');
  panelo::finish_output_text(t, small);
  EXPECT_EQ(small, "na");
  EXPECT_EQ(panelo::trimmed_length("ab  "), 2);
  EXPECT_EQ(panelo::trimmed_length("    "), 0);

  struct Copy {
    const char* src;
    int n;
    std::string bytes;
  };
  for (const Copy& c : {Copy{"abc", 1, std::string("\0", 1)}, Copy{"abc", 3, std::string("ab\0", 3)},
                        Copy{"abc", 6, std::string("abc\0\0\0", 6)}, Copy{"", 3, std::string("\0\0\0", 3)}}) {
    char dst[8];
    std::fill(std::begin(dst), std::end(dst), '#');
    panelo::lf_strncpy(dst, c.src, c.n);
    EXPECT_EQ(std::string(dst, static_cast<std::size_t>(c.n)), c.bytes) << c.src << " " << c.n;
    EXPECT_EQ(dst[c.n], '#') << "nothing written past n";
  }
  EXPECT_EQ(panelo::lf_memcmp("abc", "abd", 3), -1);
  EXPECT_EQ(panelo::lf_memcmp("abd", "abc", 3), 1);
  EXPECT_EQ(panelo::lf_memcmp("abc", "abd", 2), 0);
  std::string io(30, 'x');
  panelo::IOSTAT_MSG(-1, io);
  EXPECT_EQ(io, "I/O Error. IOSTAT = -1        ");
}

}  // namespace
