// Curvane as its user runs it, by the driver's hands only: in a copy of
// examples/curvane, File > Open pattern file with format 10 on the
// bundled variable-time file, then a file of the same format cut short
// (its box names the file and the line, the pattern loaded before stays);
// File > Open raw data file with format 56 on the three-range UXD file,
// the counts question answered, then Calculations > Multi-scans data
// normalisation: scans_INSTRM10.dat written beside it and plotted. The
// screens are grabbed and probed. And the built program started as a
// child in that folder stays up with a clean standard error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "curvane/model/files/vendor_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "panelo/windows.h"
#include "platform/gui/graphics.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;
using klvr_gui_test::Modal;

fs::path examples_copy(const std::string& name) {
  const fs::path dir = scratch_session(name);
  fs::copy(klvr_test::source_path("examples/curvane"), dir / "data", fs::copy_options::recursive);
  fs::create_directories(dir / "suite");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  fs::current_path(dir / "data");
  // As the program's main does before MAIN.
  curvane::install_plot_hooks();
  return dir;
}

// A plot is drawn: its white frame fills much of the window (the start
// screen has none) and curve pixels (more blue or red than grey) stand in
// it.
bool plot_drawn(const gui::Image& shot) {
  int white = 0, curve = 0;
  for (int y = 40; y < shot.height - 40; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const unsigned c = shot.at(x, y) & 0xFFFFFF;
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      white += c == 0xFFFFFF;
      curve += (b > 120 && r < 90 && g < 90) || (r > 150 && g < 80 && b < 80);
    }
  return white > shot.width * shot.height / 4 && curve > 300;
}

// The window above its status bar (whose clock moves).
std::vector<std::uint32_t> above_status(const gui::Image& shot) {
  return {shot.pixels.begin(), shot.pixels.begin() + static_cast<std::ptrdiff_t>(shot.width) * (shot.height - 40)};
}

// File > Open (pattern 101, raw 102): the format by its place in the
// list, then the file.
void open_file(int command, int position, const fs::path& file) {
  klvr_gui_test::on_next_modal([position](Modal& m) {
    m.choose_radio(1025 + 1 + position);
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([file](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    m.choose_file(file.string());
  });
  klvr_gui_test::click_menu(command);
}

TEST(CurvaneReadersUser, VariableTimeThenACutFile) {
  const fs::path dir = examples_copy("drive_variable_time");
  // The same layout cut in its fourth data line.
  const std::string whole = klvr_test::read_file(dir / "data/variable_time.dat");
  std::size_t cut = 0;
  for (int line = 0; line < 8; ++line) cut = whole.find('\n', cut) + 1;
  write(dir / "data/cut.dat", whole.substr(0, cut + 23));
  rt::set_command_line({"curvane"});
  gui::Image first_shot, cut_shot;
  std::string said, caption;
  std::vector<float> kept;
  const int code = run_main({[&] {
    open_file(101, 10, dir / "data/variable_time.dat");
    klvr_gui_test::on_next_modal([](Modal& m) {
      EXPECT_EQ(m.title(), "INSTRM = 11 data file:");
      m.press_button(1);
    });
  },
  [&] {
    EXPECT_EQ(curvane::Npat, 1);
    EXPECT_EQ(curvane::nombre_de_points(1), 121);
    EXPECT_EQ(curvane::data_file(1).title, "variable_time.dat");
    for (int i = 1; i <= 121; ++i) kept.push_back(curvane::Y(i, 1));
    first_shot = gui::grab_window(0);
    open_file(101, 10, dir / "data/cut.dat");
    klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1); });
    klvr_gui_test::on_next_modal([&](Modal& m) {
      said = m.text();
      caption = m.title();
      m.press("OK");
    });
  },
  [&] {
    cut_shot = gui::grab_window(0);
    quit_with_yes();
  }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_NE(caption.find("cut.dat"), std::string::npos) << caption;
  EXPECT_NE(said.find("line 9"), std::string::npos) << said;
  EXPECT_EQ(curvane::Npat, 1);
  ASSERT_EQ(curvane::nombre_de_points(1), 121);
  for (int i = 1; i <= 121; ++i) EXPECT_EQ(curvane::Y(i, 1), kept[static_cast<std::size_t>(i - 1)]) << i;
  gui::write_png(first_shot, "variable_time.png");
  EXPECT_TRUE(plot_drawn(first_shot)) << "the pattern drawn";
  EXPECT_TRUE(above_status(cut_shot) == above_status(first_shot)) << "the plot as it was";
}

TEST(CurvaneReadersUser, ThreeRangesNormalised) {
  const fs::path dir = examples_copy("drive_normalisation");
  rt::set_command_line({"curvane"});
  curvane::uxd_type = false;
  gui::Image scans_shot, merged_shot;
  std::string created;
  const int code = run_main({[&] {
    open_file(102, 6, dir / "data/scans.uxd");
    klvr_gui_test::on_next_modal([](Modal& m) {
      EXPECT_EQ(m.title(), ".UXD data:");
      m.press_button(1);
    });
  },
  [&] {
    EXPECT_EQ(curvane::Npat, 3);
    EXPECT_EQ(curvane::data_file(3).title, "scan_#3");
    scans_shot = gui::grab_window(0);
    klvr_gui_test::on_next_modal([&](Modal& m) {
      created = m.text();
      m.press("OK");
    });
    klvr_gui_test::click_menu(609);
  },
  [&] {
    merged_shot = gui::grab_window(0);
    quit_with_yes();
  }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(created, " >> The scans_INSTRM10.dat file has been created.");
  ASSERT_TRUE(fs::exists(dir / "data/scans_INSTRM10.dat"));
  EXPECT_EQ(curvane::Npat, 1);
  EXPECT_EQ(curvane::data_file(1).title, "scans_INSTRM10.dat");
  // 20 to 60 by 0.02, the overlaps merged: 2001 points.
  EXPECT_EQ(curvane::nombre_de_points(1), 2001);
  gui::write_png(scans_shot, "scans.png");
  gui::write_png(merged_shot, "merged.png");
  EXPECT_TRUE(plot_drawn(scans_shot)) << "the three ranges drawn";
  EXPECT_TRUE(plot_drawn(merged_shot)) << "the merged pattern drawn";
}

// `curvane three.dat 51` typed by the user, beside `curvane twenty.dat 52`:
// the multi-analyser file resets the program before its reader, which
// once reset the windows that were not there yet and put seven "Error
// diagnosed by Panelo" boxes before the window. Each file is plotted at
// once, with no box before the quit question.
TEST(CurvaneReadersUser, AMultiDetectorFileOnTheCommandLineIsPlottedWithoutABox) {
  std::string counters = "scan of twenty counters\nwavelength lambda :: 2.52\nline 3\nline 4\n";
  for (int c = 0; c < 20; ++c) counters += " " + std::to_string(0.5 * c).substr(0, 4);
  counters += "\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\nline 12\n";
  for (int i = 0; i < 40; ++i) {
    counters += std::to_string(20 + i);
    for (int c = 1; c <= 20; ++c) counters += " " + std::to_string(100 + 50 * ((i + c) % 5));
    counters += "\n";
  }
  std::string analysers;
  for (int i = 0; i < 40; ++i) {
    const std::string x = std::to_string(10 + i / 10) + "." + std::to_string(i % 10);
    analysers += x + " 0 0 1 " + std::to_string(50 + 40 * (i % 4)) + " " + std::to_string(90 + 30 * (i % 3)) + " " +
                 std::to_string(70 + 20 * (i % 5)) + " 0 0\n";
  }
  struct Case {
    const char* file;
    const char* format;
    const std::string* text;
    int patterns;
  };
  const Case cases[] = {{"three.dat", "51", &analysers, 3}, {"twenty.dat", "52", &counters, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const fs::path dir = examples_copy(std::string("command_line_") + c.format);
    write(dir / "data" / c.file, *c.text);
    rt::set_command_line({"curvane", c.file, c.format});
    panelo::reset_windows();  // the window layer as a new process has it
    // Every box by one hand, each queuing the next: those before the quit
    // question are kept, the question answered Yes.
    std::vector<std::string> boxes;
    std::function<void(Modal&)> every_box = [&](Modal& m) {
      if (m.text() == "Do you really want to quit Curvane?") return m.press("Yes");
      boxes.push_back(m.title() + ": " + m.text());
      klvr_gui_test::on_next_modal(every_box);
      m.press(m.text().find("Continue?") != std::string::npos ? "Yes" : "OK");
    };
    klvr_gui_test::on_next_modal(every_box);
    int patterns = -1;
    gui::Image shot;
    const int code = run_main({[&] {
                                 patterns = curvane::Npat;
                                 shot = gui::grab_window(0);
                               },
                               [&] { klvr_gui_test::request_close(); }});
    EXPECT_EQ(code, 0);
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(boxes, std::vector<std::string>{}) << "no box before the plot";
    EXPECT_EQ(patterns, c.patterns);
    gui::write_png(shot, std::string("command_line_") + c.format + ".png");
    EXPECT_TRUE(plot_drawn(shot)) << "the file plotted";
  }
}

TEST(CurvaneReadersUser, TheBuiltProgramStaysUpInTheExamples) {
  const fs::path dir = examples_copy("drive_child");
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(
      CURVANE_EXE, dir / "data", {}, {"TESSARO=" + (dir / "suite").string()});
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.up);
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
