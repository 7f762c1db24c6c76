// The last plot keeps how each curve is drawn: `curvane nacl.dat 2`,
// Points Selection > Automatic peak search, the close with Yes (last.pgf
// written) and No to saving the peaks: the peak list's section of last.pgf
// carries the marker, size, colour, style and pen width it was drawn
// with (the No to saving it as selected points comes after).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plotfiles/plotfile_screens.h"
#include "panelo/windows.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane_test;

// The drawing lines of each pattern section of a .PGF file, by title.
std::vector<std::pair<std::string, std::vector<std::string>>> drawings(const fs::path& pgf) {
  std::ifstream in(pgf);
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (std::string l; std::getline(in, l);) {
    if (l.find(">>>>>>>> PATTERN #:") != std::string::npos) out.emplace_back();
    if (out.empty()) continue;
    if (l.find("TITLE  :") != std::string::npos) out.back().first = l.substr(l.find(':') + 2);
    for (const char* key : {"MARKER :", "SIZE :", "RGBCOLOR :", "STYLE :", "PEN WIDTH :"})
      if (l.find(key) != std::string::npos) out.back().second.push_back(l.substr(l.find(':') + 1));
  }
  return out;
}

TEST(CurvaneLastPlot, APeakListKeepsItsDrawing) {
  const fs::path dir = scratch_session("last_plot_drawing");
  const fs::path work = dir / "nacl", program = dir / "program";
  fs::copy(klvr_test::source_path("examples/nacl"), work, fs::copy_options::recursive);
  fs::create_directories(program);
  fs::current_path(work);
  setenv("CURVANE", program.c_str(), 1);
  setenv("TESSARO", program.c_str(), 1);
  curvane::install_plot_hooks();
  curvane::install_plotfile_hooks();
  rt::set_command_line({"curvane", "nacl.dat", "2"});
  std::string count_box;
  curvane::feature_t drawn;
  int peaks = 0;
  int code = run_main({[&] { automatic_peak_search_of_cu_doublets(count_box); },
                       [&] {
                         for (int k = 1; k <= curvane::Npat; ++k)
                           if (curvane::data_file(k).title == "peaks.aps") peaks = k;
                         ASSERT_GT(peaks, 0);
                         drawn = curvane::pattern(peaks);
                         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Yes"); });
                         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                           EXPECT_EQ(m.text(), "Save selected points ?");
                           m.press("No");
                         });
                         klvr_gui_test::request_close();
                       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_TRUE(fs::exists(program / "last.pgf"));
  bool found = false;
  for (const auto& [title, lines] : drawings(program / "last.pgf")) {
    if (title != "peaks.aps") continue;
    found = true;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(std::stoi(lines[0]), drawn.type);
    EXPECT_EQ(lines[2], " " + curvane::get_rgb_color(drawn.color));
    EXPECT_FLOAT_EQ(std::stof(lines[1]), drawn.size);
    EXPECT_EQ(std::stoi(lines[3]), drawn.style);
    EXPECT_EQ(std::stoi(lines[4]), drawn.pen_width);
    EXPECT_NE(std::stoi(lines[3]), 0) << "the peak list is drawn";
  }
  EXPECT_TRUE(found);

  unsetenv("CURVANE");
  unsetenv("TESSARO");
}

}  // namespace
