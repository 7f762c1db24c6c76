// Helpers shared by the control-file tests: corpus files and fixtures, line
// edits, a fragment of a control file read on the control-file unit, a
// section written to a file of its own, whole files rewritten, the reader's
// message block and the warning lines shown meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace control_file_test {

// The text of a corpus file, by its name without ".pcr".
inline std::string corpus(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/control_file/corpus/" + name + ".pcr"));
}

// The text of a fixture file, by its full name.
inline std::string fixture(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/control_file/fixtures/" + name));
}

// The text with the first occurrence of from replaced by to.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t k = text.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) text.replace(k, from.size(), to);
  return text;
}

// 1-based number of the nth line of text that begins with start.
inline int line_of(const std::string& text, const std::string& start, int nth = 1) {
  const auto lines = klvr_test::split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0 && --nth == 0) return static_cast<int>(i) + 1;
  ADD_FAILURE() << "no line " << start;
  return 0;
}

// Line n (from 1) of text, "" past its end.
inline std::string line(const std::string& text, int n) {
  const auto lines = klvr_test::split_lines(text);
  return n >= 1 && n <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(n - 1)] : "";
}

// text with its line n (from 1) replaced.
inline std::string with_line(const std::string& text, int n, const std::string& repl) {
  auto lines = klvr_test::split_lines(text);
  lines.at(static_cast<std::size_t>(n - 1)) = repl;
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

// The first n lines of text.
inline std::string first_lines(const std::string& text, int n) {
  const auto lines = klvr_test::split_lines(text);
  std::string t;
  for (int i = 0; i < n && i < static_cast<int>(lines.size()); ++i) t += lines[static_cast<std::size_t>(i)] + "\n";
  return t;
}

// Line i (from 0) of the reader's message block, and its last line.
inline std::string message(int i) {
  return std::string(rt::trim(klvr_string_utilities::findfmt_message.lines[static_cast<std::size_t>(i)].view()));
}
inline std::string last_message() {
  const int n = klvr_string_utilities::findfmt_message.count;
  return n > 0 ? message(n - 1) : "";
}
// The whole message block, one line each.
inline std::string messages() {
  std::string s;
  for (int i = 0; i < klvr_string_utilities::findfmt_message.count; ++i) s += message(i) + "\n";
  return s;
}

// The closing line of the message block for line n.
inline std::string at_line(int n) { return " => Please check your input file at line: " + rt::fmt("(i6)", n) + " !"; }

// Writes text to fragment.pcr, opens it on the control-file unit with the
// line counter at first_line - 1 and the reader's status and messages
// cleared, runs read and closes the unit. Returns findfmt_status (-999 when
// the file would not open).
inline int read_fragment(const std::string& text, const std::function<void()>& read, int first_line = 1) {
  namespace su = klvr_string_utilities;
  klvr_test::write_file("fragment.pcr", text);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  const int opened = rt::open_unit(tessaro::control_unit, "fragment.pcr", o);
  EXPECT_EQ(opened, 0);
  if (opened != 0) return -999;
  su::findfmt_status = 0;
  su::init_findfmt(first_line - 1);
  read();
  rt::close_unit(tessaro::control_unit);
  return su::findfmt_status;
}

// The same for a reader of phase p, from the first line.
inline int read_fragment(const std::string& text, void (*read_phase)(int), int p = 1) {
  return read_fragment(text, [=] { read_phase(p); });
}

// Runs write on a unit opened on written.pcr and returns what it wrote.
inline std::string written(const std::function<void(int)>& write) {
  constexpr int unit = 42;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  const int opened = rt::open_unit(unit, "written.pcr", o);
  EXPECT_EQ(opened, 0);
  if (opened != 0) return "<open failed>";
  write(unit);
  rt::close_unit(unit);
  return klvr_test::read_file("written.pcr");
}

// The same for a writer of phase p.
inline std::string written(void (*write_phase)(int unit, int p), int p = 1) {
  return written([=](int u) { write_phase(u, p); });
}

// Writes text as rewrite.pcr and rewrites it in place as a run (or the
// editor) does; returns the status, and the file as it was left in out.
inline int rewrite(const std::string& text, std::string* out = nullptr, bool editor = false) {
  klvr_test::write_file("rewrite.pcr", text);
  tessaro::run_identity.data_file_name(1) = rt::ftext(512);
  const int st = tessaro::rewrite_control_file("rewrite", editor);
  if (out != nullptr) *out = klvr_test::read_file("rewrite.pcr");
  return st;
}

// Writes text as <code>.pcr, rewrites it (expecting success) and returns
// what was written (<code>.new when the file's Pcr is not 1).
inline std::string rewritten(const std::string& code, const std::string& text, bool editor = false) {
  namespace fs = std::filesystem;
  fs::remove(code + ".new");
  klvr_test::write_file(code + ".pcr", text);
  tessaro::run_identity.data_file_name(1) = rt::ftext(512);
  tessaro::screen_state.run_mode = 0;
  const int st = tessaro::rewrite_control_file(code, editor);
  EXPECT_EQ(st, 0) << messages();
  return fs::exists(code + ".new") ? klvr_test::read_file(code + ".new") : klvr_test::read_file(code + ".pcr");
}

// A test that rewrites whole files: the data, resolution and profile files
// that the corpus names stand in the scratch directory, and resolution files
// are not read.
template <class Base = ::testing::Test>
class Corpus_Rewrite_Test : public Base {
 protected:
  void SetUp() override {
    tessaro::resolution_file_reader = [](int) {};
    for (const char* n : {"data1.dat", "data2.dat", "data3.int", "res1.irf", "res2.irf", "prof.spr", "nacl.dat"})
      klvr_test::write_file(n, "1 1\n");
  }
  void TearDown() override { tessaro::resolution_file_reader = nullptr; }
};

// The warning lines shown while it lives, trailing blanks cut.
class Warnings {
 public:
  Warnings() {
    tessaro::Sink_Bodies b;
    b.message_line = [this](std::string_view t) { lines.emplace_back(rt::trim(t)); };
    tessaro::install_sink_bodies(b);
  }
  ~Warnings() { tessaro::reset_sink_bodies(); }
  Warnings(const Warnings&) = delete;
  Warnings& operator=(const Warnings&) = delete;
  std::vector<std::string> lines;
};

}  // namespace control_file_test
