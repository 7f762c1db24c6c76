// The main window of the drawing tests with what the file tests add: the
// library's pattern fixtures, small pattern files written in the scratch
// directory, and recorders of the boxes and dialogs that come up.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/curvix/screens/xspace/xspace_session.h"
#include "tests/support/files.h"

namespace curvix_files_test {

namespace fs = std::filesystem;

// A fixture of the library's pattern readers.
inline std::string fixture(const std::string& name) {
  return klvr_test::source_path("tests/library/patterns/data/" + name).string();
}

// An XYSIGMA file (a title, a comment, then x, y, sigma a line); y from
// y0 in steps of 10.
inline std::string write_xy(const fs::path& path, const std::vector<float>& x, float y0 = 100.0f) {
  std::string text = "TITLE " + path.filename().string() + "\n! x y sigma\n";
  for (std::size_t i = 0; i < x.size(); ++i) {
    const float y = y0 + 10.0f * static_cast<float>(i);
    text += std::to_string(x[i]) + " " + std::to_string(y) + " " + std::to_string(std::sqrt(y)) + "\n";
  }
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  klvr_test::write_file(path, text);
  return path.string();
}
inline std::vector<float> grid(float x0, int n, float step = 0.5f) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(x0 + step * static_cast<float>(i));
  return v;
}

using curvix_xspace_test::Boxes;

// Dialog 104 answered with the format of that choice (or cancelled).
inline void answer_format(int choice, bool ok = true) {
  klvr_gui_test::on_next_modal([choice, ok](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Format of the data file");
    EXPECT_EQ(m.radio(crv::pattern_formats[0].radio), 1);
    if (choice >= 1) m.choose_radio(crv::pattern_formats[choice - 1].radio);
    m.press(ok ? "OK" : "Cancel");
  });
}

inline std::vector<std::string> recents() {
  std::vector<std::string> v;
  for (int i = 1; i <= crv::n_recent_files; ++i) v.emplace_back(rt::trim(crv::recentfiles(i)));
  return v;
}

class FilesSession : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    // The file dialogs move the current directory: each test starts in
    // the scratch directory.
    fs::current_path(base());
    // Exit writes curvane.dir into the settings folder of HOME: a scratch one.
    fs::create_directories(base() / "home");
    setenv("HOME", (base() / "home").c_str(), 1);
    for (int i = 1; i <= crv::n_recent_files; ++i) crv::recentfiles(i) = rt::ftext(200, "-");
    crv::pathsep = "/";
    crv::uniformprofiles = false;
    crv::formatchoice = 1;
    crv::effcorrection = false;
  }
  // Back to an empty plot.
  static void empty() {
    crv::reset_profiles();
    crv::set_graphmode_none();
  }
  static const fs::path& base() {
    static const fs::path b = fs::current_path();
    return b;
  }
  static std::string here() { return base().string(); }
};

}  // namespace curvix_files_test
