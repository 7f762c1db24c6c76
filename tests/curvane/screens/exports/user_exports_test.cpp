// The exports as the user makes them (exports_session.h), offscreen; and
// the built program started as a child with the README's arguments stays
// up quietly.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tests/curvane/screens/exports/exports_session.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;

// A File menu's export by the user's hands: its columns or range dialog
// with OK (none for the Sup file), the file chosen, the box that says it
// kept.
void save_by_menu(int menu, const char* title, const fs::path& file, std::vector<std::string>& boxes) {
  if (title)
    klvr_gui_test::on_next_modal([title](Modal& m) {
      EXPECT_EQ(m.title(), title);
      m.press_button(1);
    });
  klvr_gui_test::on_next_modal([file](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog()) << m.text();
    m.choose_file(file.string());
  });
  klvr_gui_test::on_next_modal([&boxes](Modal& m) {
    boxes.push_back(m.text());
    m.press("OK");
  });
  klvr_gui_test::click_menu(menu);
}

TEST(CurvaneExportsUser, XyFileAndBitmapOfNacl) { xy_file_and_bitmap_of_nacl("user_exports"); }

TEST(CurvaneExportsUser, TheBuiltProgramStaysUpQuietly) {
  const fs::path nacl = nacl_copy("exports_child");
  const klvr_test::Quiet_Start run =
      klvr_test::start_and_end_after_two_seconds(CURVANE_EXE, nacl, {"nacl.dat", "2"});
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.up);
  EXPECT_EQ(run.own_err, "");
}

// `curvane pa.xy 1` (ten points, 10.00 to 10.45, Y 100 to 190), then File
// > save data as multicolumns file and save data as XYY file, each with
// the columns as proposed: both files read back to every point of pa.xy,
// the first and the last too.
TEST(CurvaneExportsUser, MulticolumnFilesKeepEveryPointOfThePattern) {
  const fs::path dir = scratch_session("multicolumn_ends");
  fs::create_directories(dir / "program");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  setenv("TESSARO", (dir / "program").c_str(), 1);
  std::string pa;
  for (int i = 0; i < 10; ++i) pa += std::to_string(10.0 + 0.05 * i).substr(0, 5) + " " + std::to_string(100 + 10 * i) + "\n";
  write(dir / "pa.xy", pa);
  rt::set_command_line({"curvane", "pa.xy", "1"});
  curvane::install_plot_hooks();
  panelo::reset_windows();
  std::vector<std::string> boxes;
  const auto save = [&](int menu, const char* title, const fs::path& file) { save_by_menu(menu, title, file, boxes); };
  // File > open XYY multicolumns file on the file just written: the
  // pattern as it was saved, every point.
  std::vector<float> reopened_x, reopened_y;
  int reopened = -1;
  const auto reopen = [&] {
    klvr_gui_test::on_next_modal([&](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog()) << m.text();
      m.choose_file((dir / "pa.XYY").string());
    });
    klvr_gui_test::click_menu(109);
  };
  const auto take = [&] {
    reopened = curvane::Lecture_ok ? curvane::Npat : 0;
    for (int i = 1; reopened >= 1 && i <= curvane::nombre_de_points(1); ++i)
      reopened_x.push_back(curvane::X(i, 1)), reopened_y.push_back(curvane::Y(i, 1));
  };
  const int code = run_main({[&] { save(119, "Select X and Y columns to save:", dir / "pa.XYN"); },
                             [&] { save(120, "Select Y columns to save:", dir / "pa.XYY"); }, reopen,
                             [&] {
                               take();
                               quit_with_yes();
                             }});
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes, (std::vector<std::string>{" The multicolumns pa.XYN file has been created",
                                             " The multicolumns pa.XYY file has been created"}));
  for (const char* file : {"pa.XYN", "pa.XYY"}) {
    SCOPED_TRACE(file);
    std::string rows;
    for (const std::string& l : klvr_test::split_lines(klvr_test::read_file(dir / file))) {
      if (l.empty() || l[0] == '!') continue;
      std::istringstream in(l);
      double x = 0, y = 0;
      in >> x >> y;
      std::ostringstream row;
      row << std::fixed << std::setprecision(2) << x << ' ' << std::setprecision(0) << y << '\n';
      rows += row.str();
    }
    EXPECT_EQ(rows, pa);
  }
  EXPECT_EQ(reopened, 1) << "Curvane opens its own XYY export";
  ASSERT_EQ(reopened_x.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(reopened_x[i], 10.0 + 0.05 * static_cast<double>(i), 1e-5) << i;
    EXPECT_EQ(reopened_y[i], 100.0f + 10.0f * static_cast<float>(i)) << i;
  }
}

// `curvane pn.xy 1` of normalised intensities (0.0517 to 0.95), then File
// > save data as XY file, the range as proposed: every intensity written
// with its digits (not rounded to whole counts).
TEST(CurvaneExportsUser, AnXyFileKeepsTheDigitsOfNormalisedData) {
  const fs::path dir = scratch_session("xy_digits");
  fs::create_directories(dir / "program");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  setenv("TESSARO", (dir / "program").c_str(), 1);
  const std::vector<double> y{0.0517, 0.1234, 0.25, 0.4999, 0.95, 0.7071, 0.3333, 0.0625, 0.5, 0.0871};
  std::string pn;
  for (std::size_t i = 0; i < y.size(); ++i) {
    std::ostringstream l;
    l << 10.0 + 0.05 * static_cast<double>(i) << " " << y[i] << "\n";
    pn += l.str();
  }
  write(dir / "pn.xy", pn);
  rt::set_command_line({"curvane", "pn.xy", "1"});
  curvane::install_plot_hooks();
  panelo::reset_windows();
  std::string box;
  const int code = run_main({[&] {
                               klvr_gui_test::on_next_modal([](Modal& m) {
                                 EXPECT_EQ(m.title(), "Save data as XY file in a selected X range:");
                                 m.press_button(1);
                               });
                               klvr_gui_test::on_next_modal([&](Modal& m) {
                                 ASSERT_TRUE(m.is_file_dialog()) << m.text();
                                 m.choose_file((dir / "pn_saved").string());
                               });
                               klvr_gui_test::on_next_modal([&](Modal& m) {
                                 box = m.text();
                                 m.press("OK");
                               });
                               klvr_gui_test::click_menu(121);
                             },
                             [] { quit_with_yes(); }});
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_NE(box.find("it contains    10 points"), std::string::npos) << box;
  std::vector<double> read;
  for (const std::string& l : klvr_test::split_lines(klvr_test::read_file(dir / "pn_saved.XY"))) {
    if (l.empty() || l[0] == '!') continue;
    std::istringstream in(l);
    double x = 0, v = 0;
    in >> x >> v;
    read.push_back(v);
  }
  ASSERT_EQ(read.size(), y.size());
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(read[i], y[i], 1e-6) << i;
}

// `curvane pf.xy 1`: an abscissa in sin(theta)/lambda 0.0001 apart and
// normalised intensities 0.0517 to 0.95, six significant digits each. By
// the menus, save Sup file, save data as multicolumns file, as XYY file
// and as XY file, each as proposed; then each file opened again in
// Curvane (File > open pattern file, X,Y data, a pattern added, and File >
// open XYY multicolumns file): the pattern as it was, every X and Y to the
// float.
TEST(CurvaneExportsUser, EveryExportOfAFinePatternReadsBackAsItWas) {
  const fs::path dir = scratch_session("fine_exports");
  fs::create_directories(dir / "program");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  setenv("TESSARO", (dir / "program").c_str(), 1);
  constexpr int points = 40;
  std::string pf;
  for (int i = 0; i < points; ++i) {
    char line[64];
    const double y = 0.0517 + (0.95 - 0.0517) * std::pow(static_cast<double>(i) / (points - 1), 1.3);
    std::snprintf(line, sizeof line, "%.6f %.6g\n", 0.102345 + 0.0001 * i, y);
    pf += line;
  }
  write(dir / "pf.xy", pf);
  // The range dialog offers the range of an XY export before; this
  // session has none.
  curvane::Theta_ini = curvane::Theta_fin = 0.0f;
  rt::set_command_line({"curvane", "pf.xy", "1"});
  curvane::install_plot_hooks();
  panelo::reset_windows();
  std::vector<std::string> boxes;
  const auto save = [&](int menu, const char* title, const fs::path& file) { save_by_menu(menu, title, file, boxes); };
  const auto open_xy = open_xy_file;
  const auto open_xyy = [&](const fs::path& file) {
    klvr_gui_test::on_next_modal([file](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog()) << m.text();
      m.choose_file(file.string());
    });
    klvr_gui_test::click_menu(109);
  };
  using Pattern = std::vector<std::pair<float, float>>;
  const auto shown = [] {
    Pattern p;
    const int n = curvane::Npat;  // the file opened last
    for (int i = 1; curvane::Lecture_ok && n >= 1 && i <= curvane::nombre_de_points(n); ++i)
      p.emplace_back(curvane::X(i, n), curvane::Y(i, n));
    return p;
  };
  Pattern loaded;
  std::vector<std::pair<std::string, Pattern>> read;
  const char* files[] = {"pf_sup.XY", "pf.XYN", "pf.XYY", "pf_saved.XY"};
  const int code = run_main({[&] {
                               loaded = shown();
                               save(117, nullptr, dir / "pf_sup");
                             },
                             [&] { save(119, "Select X and Y columns to save:", dir / "pf.XYN"); },
                             [&] { save(120, "Select Y columns to save:", dir / "pf.XYY"); },
                             [&] { save(121, "Save data as XY file in a selected X range:", dir / "pf_saved"); },
                             [&] { open_xy(dir / files[0]); }, [&] { read.emplace_back(files[0], shown()); },
                             [&] { open_xy(dir / files[1]); }, [&] { read.emplace_back(files[1], shown()); },
                             [&] { open_xyy(dir / files[2]); }, [&] { read.emplace_back(files[2], shown()); },
                             [&] { open_xy(dir / files[3]); },
                             [&] {
                               read.emplace_back(files[3], shown());
                               quit_with_yes();
                             }});
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.size(), 4u);
  ASSERT_EQ(loaded.size(), static_cast<std::size_t>(points));
  ASSERT_EQ(read.size(), 4u);
  for (const auto& [file, pattern] : read) {
    SCOPED_TRACE(file);
    ASSERT_EQ(pattern.size(), loaded.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      EXPECT_EQ(pattern[i].first, loaded[i].first) << "X of point " << i + 1;
      EXPECT_EQ(pattern[i].second, loaded[i].second) << "Y of point " << i + 1;
    }
  }
}

// `curvane pa.xy 1` (2theta 10 to 20), File > save data as XY file with the
// range as proposed; then File > Reset, File > open pattern file pb.xy (a
// sin(theta)/lambda from 0.1000 to 0.1100) and File > save data as XY file
// again as proposed: the range kept from pa.xy lies outside pb.xy, so the
// dialog proposes pb.xy's own and takes it; pb's file holds every point.
TEST(CurvaneExportsUser, TheNextPatternsXyExportTakesTheRangeItProposes) {
  const fs::path dir = scratch_session("xy_next_range");
  fs::create_directories(dir / "program");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  setenv("TESSARO", (dir / "program").c_str(), 1);
  std::string pa, pb;
  for (int i = 0; i <= 10; ++i) pa += std::to_string(10 + i) + ".0 " + std::to_string(100 + 10 * i) + "\n";
  constexpr int pb_points = 21;
  for (int i = 0; i < pb_points; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.4f %d\n", 0.1 + 0.0005 * i, 50 + 3 * i);
    pb += line;
  }
  write(dir / "pa.xy", pa);
  write(dir / "pb.xy", pb);
  curvane::Theta_ini = curvane::Theta_fin = 0.0f;  // no XY export before in this process
  rt::set_command_line({"curvane", "pa.xy", "1"});
  curvane::install_plot_hooks();
  panelo::reset_windows();
  std::vector<std::string> boxes;
  const char* title = "Save data as XY file in a selected X range:";
  const int code = run_main({[&] { save_by_menu(121, title, dir / "pa_saved", boxes); },
                             [&] { klvr_gui_test::click_menu(127); },
                             [&] {
                               klvr_gui_test::on_next_modal([](Modal& m) {
                                 m.choose_radio(1027);  // "X,Y data + INSTRM=10"
                                 m.press_button(1);
                               });
                               klvr_gui_test::on_next_modal([&](Modal& m) {
                                 ASSERT_TRUE(m.is_file_dialog()) << m.text();
                                 m.choose_file((dir / "pb.xy").string());
                               });
                               klvr_gui_test::click_menu(101);
                             },
                             [&] { save_by_menu(121, title, dir / "pb_saved", boxes); },
                             [] { quit_with_yes(); }});
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("it contains    11 points"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("it contains    21 points"), std::string::npos) << boxes[1];
  std::vector<std::pair<double, double>> read;
  for (const std::string& l : klvr_test::split_lines(klvr_test::read_file(dir / "pb_saved.XY"))) {
    if (l.empty() || l[0] == '!') continue;
    std::istringstream in(l);
    double x = 0, y = 0;
    in >> x >> y;
    read.emplace_back(x, y);
  }
  ASSERT_EQ(read.size(), static_cast<std::size_t>(pb_points));
  for (int i = 0; i < pb_points; ++i) {
    EXPECT_NEAR(read[i].first, 0.1 + 0.0005 * i, 1e-6) << i;
    EXPECT_EQ(read[i].second, 50 + 3 * i) << i;
  }
}

// With Max_Points = 50000 in curvane.set, `curvane pb.xy 1` (2500 points),
// File > save data as XYY file, then File > open XYY multicolumns file on
// it: every point read back, the arrays still of the settings' 50000
// points. Then File > open XYY on a file of an unreadable Y: the box names
// the line, and the pattern loaded stays.
TEST(CurvaneExportsUser, XyyExportOfManyPointsReadsBackAndARefusalKeepsWhatIsLoaded) {
  const fs::path dir = scratch_session("xyy_many_points");
  write(dir / "program/curvane.set",
        "  Curvane settings\n\n[DIMENSIONS OF ARRAYS]\nMax_Patterns = 8\nMax_Points = 50000\nMax_Refl = 3000\n");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  setenv("TESSARO", (dir / "program").c_str(), 1);
  constexpr int points = 2500;
  std::string pb;
  for (int i = 0; i < points; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.2f %d\n", 10.0 + 0.01 * i, 100 + i % 97);
    pb += line;
  }
  write(dir / "pb.xy", pb);
  write(dir / "bad.xyy", "X\tY1\n1\t10\n2\tten\n");
  rt::set_command_line({"curvane", "pb.xy", "1"});
  curvane::install_plot_hooks();
  panelo::reset_windows();
  std::vector<std::string> boxes;
  const auto open_xyy = [&](const char* file, bool refused) {
    klvr_gui_test::on_next_modal([&dir, file](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog()) << m.text();
      m.choose_file((dir / file).string());
    });
    if (refused)
      klvr_gui_test::on_next_modal([&boxes](Modal& m) {
        boxes.push_back(m.text());
        m.press("OK");
      });
    klvr_gui_test::click_menu(109);
  };
  int read_back = -1, max_points = -1, kept = -1;
  float last_x = 0.0f, last_y = 0.0f;
  const int code = run_main({[&] {
                               EXPECT_EQ(curvane::MaxPoints, 50000);
                               save_by_menu(120, "Select Y columns to save:", dir / "pb.XYY", boxes);
                             },
                             [&] { open_xyy("pb.XYY", false); },
                             [&] {
                               read_back = curvane::Lecture_ok ? curvane::nombre_de_points(1) : 0;
                               max_points = curvane::MaxPoints;
                               if (read_back == points) last_x = curvane::X(points, 1), last_y = curvane::Y(points, 1);
                               open_xyy("bad.xyy", true);
                             },
                             [&] {
                               kept = curvane::Npat == 1 ? curvane::nombre_de_points(1) : 0;
                               quit_with_yes();
                             }});
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(read_back, points) << "Curvane reads its own XYY export of " << points << " points";
  EXPECT_EQ(max_points, 50000);
  EXPECT_NEAR(last_x, 10.0 + 0.01 * (points - 1), 1e-4);
  EXPECT_EQ(last_y, static_cast<float>(100 + (points - 1) % 97));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find("The Y field is blank or not a number ! (line 3)"), std::string::npos) << boxes[1];
  EXPECT_EQ(kept, points) << "the pattern loaded stays after a refused file";
}

// `curvane s1.xy 1`, then File > Open pattern file s4.xy (X + 0.004) and
// s5.xy (X + 0.006, outside the 0.005 tolerance): Calculations > Average
// is at every point the mean of s1 and s4 (numpy's), its comment names
// them only. File > save data as XYY file with every curve ticked, with
// only the average ticked and with nothing ticked; File > save data as
// multicolumns file with every curve ticked: each file holds every curve
// ticked (the XYY files read back by Curvane's own reader), and none is
// written of no column, the box saying why.
TEST(CurvaneExportsUser, TheAverageAndTheMulticolumnFilesOfEveryCurveOffered) {
  const fs::path dir = scratch_session("average_exports");
  fs::create_directories(dir / "program");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  setenv("TESSARO", (dir / "program").c_str(), 1);
  constexpr int points = 10;
  const struct {
    const char* file;
    double shift, y0, dy;
  } files[] = {{"s1.xy", 0.0, 100, 10}, {"s4.xy", 0.004, 300, 7}, {"s5.xy", 0.006, 1000, 1}};
  for (const auto& f : files) {
    std::string text;
    for (int i = 0; i < points; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "%.3f %.0f\n", 10.0 + 0.05 * i + f.shift, f.y0 + f.dy * i);
      text += line;
    }
    write(dir / f.file, text);
  }
  rt::set_command_line({"curvane", "s1.xy", "1"});
  curvane::install_plot_hooks();
  panelo::reset_windows();
  const auto open_xy = [&](const char* file) {
    klvr_gui_test::on_next_modal([](Modal& m) {
      m.choose_radio(1027);  // "X,Y data + INSTRM=10"
      m.press_button(1);
    });
    klvr_gui_test::on_next_modal([&dir, file](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog()) << m.text();
      m.choose_file((dir / file).string());
    });
    klvr_gui_test::click_menu(101);
  };
  std::vector<std::string> boxes, offered;
  // The XYY export with the curves ticked as given (in the dialog's order).
  const auto xyy = [&](std::vector<bool> ticks, const char* file) {
    klvr_gui_test::on_next_modal([&offered, ticks](Modal& m) {
      EXPECT_EQ(m.title(), "Select Y columns to save:");
      offered = m.texts();
      for (std::size_t k = 0; k < ticks.size(); ++k) m.set_check(1025 + 2 + 2 * static_cast<int>(k), ticks[k]);
      m.press_button(1);
    });
    if (file)
      klvr_gui_test::on_next_modal([&dir, file](Modal& m) {
        ASSERT_TRUE(m.is_file_dialog()) << m.text();
        m.choose_file((dir / file).string());
      });
    klvr_gui_test::on_next_modal([&boxes](Modal& m) {
      boxes.push_back(m.text());
      m.press("OK");
    });
    klvr_gui_test::click_menu(120);
  };
  std::string comment, average_title;
  std::vector<float> average;
  using Curves = std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>>;
  Curves all_back, only_back;
  const auto read_back = [&](const char* file) {
    klvr_gui_test::on_next_modal([&dir, file](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog()) << m.text();
      m.choose_file((dir / file).string());
    });
    klvr_gui_test::click_menu(109);
  };
  const auto curves = [] {
    Curves c;
    for (int k = 1; curvane::Lecture_ok && k <= curvane::Npat; ++k) {
      c.push_back({curvane::data_file(k).title, {}});
      for (int i = 1; i <= curvane::nombre_de_points(k); ++i) c.back().second.emplace_back(curvane::X(i, k), curvane::Y(i, k));
    }
    return c;
  };
  const int code = run_main({[&] { open_xy("s4.xy"); }, [&] { open_xy("s5.xy"); },
                             [&] {
                               ASSERT_EQ(curvane::Npat, 3);
                               klvr_gui_test::click_menu(603);
                             },
                             [&] {
                               ASSERT_EQ(curvane::sup, 1);
                               comment = curvane::sup_comment;
                               average_title = curvane::data_file(4).title;
                               for (int i = 1; i <= curvane::nombre_de_points(4); ++i) average.push_back(curvane::Y(i, 4));
                               xyy({true, true, true, true}, "all.XYY");
                             },
                             [&] { xyy({false, false, false, true}, "average.XYY"); },
                             [&] { xyy({false, false, false, false}, nullptr); },
                             [&] { save_by_menu(119, "Select X and Y columns to save:", dir / "all.XYN", boxes); },
                             [&] { read_back("all.XYY"); }, [&] { all_back = curves(); },
                             [&] { read_back("average.XYY"); },
                             [&] {
                               only_back = curves();
                               quit_with_yes();
                             }});
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(average_title, "averaged_curve");
  EXPECT_EQ(comment, "! Average curve: s1.xy \\ s4.xy \\ ");
  const auto r = klvr_test::run_python_code(
      "import sys\nimport numpy as np\n"
      "y1, y4 = (np.loadtxt(f)[:, 1] for f in sys.argv[1:3])\n"
      "print(' '.join('%.6f' % v for v in (y1 + y4) / 2))\n",
      {(dir / "s1.xy").string(), (dir / "s4.xy").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream mean(r.out);
  std::vector<double> expected;
  for (double v = 0; mean >> v;) expected.push_back(v);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(points));
  ASSERT_EQ(average.size(), expected.size());
  for (int i = 0; i < points; ++i) EXPECT_NEAR(average[i], expected[i], 1e-3) << "point " << i + 1;
  EXPECT_NE(std::find(offered.begin(), offered.end(), "  4- averaged_curve"), offered.end()) << "the average offered";
  EXPECT_EQ(boxes, (std::vector<std::string>{" The multicolumns all.XYY file has been created",
                                             " The multicolumns average.XYY file has been created",
                                             "! No selected column !",
                                             " The multicolumns all.XYN file has been created"}));
  // Each XYY file read back: the curves ticked, every point.
  const std::vector<std::string> titles{"s1.xy", "s4.xy", "s5.xy", "averaged_curve"};
  ASSERT_EQ(all_back.size(), 4u);
  ASSERT_EQ(only_back.size(), 1u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(all_back[k].first, titles[k]);
  EXPECT_EQ(only_back[0].first, "averaged_curve");
  for (const auto* back : {&all_back[3], &only_back[0]}) {
    ASSERT_EQ(back->second.size(), static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
      EXPECT_NEAR(back->second[i].first, 10.0 + 0.05 * i, 1e-5) << i;
      EXPECT_NEAR(back->second[i].second, expected[i], 1e-3) << i;
    }
  }
  // The XYN file: a column of X and one of Y per curve, the average's
  // last; numpy reads it.
  const auto n = klvr_test::run_python_code(
      "import sys\nimport numpy as np\n"
      "t = np.loadtxt(sys.argv[1], comments='!')\n"
      "print(t.shape[0], t.shape[1], ' '.join('%.6f' % v for v in t[:, 7]))\n",
      {(dir / "all.XYN").string()});
  ASSERT_EQ(n.status, 0) << n.err;
  std::istringstream xyn(n.out);
  int rows = 0, cols = 0;
  xyn >> rows >> cols;
  EXPECT_EQ(rows, points);
  EXPECT_EQ(cols, 8);
  for (int i = 0; i < points; ++i) {
    double v = 0;
    xyn >> v;
    EXPECT_NEAR(v, expected[i], 1e-3) << "the average's point " << i + 1;
  }
  EXPECT_FALSE(fs::exists(dir / "s1.XYY")) << "no file of no column";
}

// `curvane s1.xy 1`, File > Open pattern file s4.xy, Calculations >
// Average, File > save data as XYY file, then Calculations > Summation
// (which replaces the average) and the XYY export again: the column dialog
// offers the curves as they are now, the sum in the third place, and the
// file holds the sum under its own title.
TEST(CurvaneExportsUser, ColumnDialogsOfferTheCurvesAsTheyAreNow) {
  const fs::path dir = scratch_session("replaced_curve_exports");
  fs::create_directories(dir / "program");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  setenv("TESSARO", (dir / "program").c_str(), 1);
  for (const auto& [file, shift] : {std::pair{"s1.xy", 0.0}, std::pair{"s4.xy", 0.004}}) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "%.3f %.0f\n", 10.0 + 0.05 * i + shift, 100.0 + 10 * i);
      text += line;
    }
    write(dir / file, text);
  }
  rt::set_command_line({"curvane", "s1.xy", "1"});
  curvane::install_plot_hooks();
  panelo::reset_windows();
  std::vector<std::vector<std::string>> offered;
  const auto export_by = [&](int menu, const char* title, const char* file) {
    klvr_gui_test::on_next_modal([&offered, title](Modal& m) {
      EXPECT_EQ(m.title(), title);
      offered.push_back(m.texts());
      m.press_button(1);
    });
    klvr_gui_test::on_next_modal([&dir, file](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog()) << m.text();
      m.choose_file((dir / file).string());
    });
    klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });
    klvr_gui_test::click_menu(menu);
  };
  const int code = run_main({[&] {
                               klvr_gui_test::on_next_modal([](Modal& m) {
                                 m.choose_radio(1027);  // "X,Y data + INSTRM=10"
                                 m.press_button(1);
                               });
                               klvr_gui_test::on_next_modal([&dir](Modal& m) {
                                 ASSERT_TRUE(m.is_file_dialog()) << m.text();
                                 m.choose_file((dir / "s4.xy").string());
                               });
                               klvr_gui_test::click_menu(101);
                             },
                             [&] { klvr_gui_test::click_menu(603); },
                             [&] { export_by(120, "Select Y columns to save:", "average.XYY"); },
                             [&] { export_by(119, "Select X and Y columns to save:", "average.XYN"); },
                             [&] { klvr_gui_test::click_menu(601); },
                             [&] {
                               ASSERT_EQ(curvane::data_file(3).title, "summed_curve");
                               export_by(120, "Select Y columns to save:", "sum.XYY");
                             },
                             [&] { export_by(119, "Select X and Y columns to save:", "sum.XYN"); },
                             [&] { quit_with_yes(); }});
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(offered.size(), 4u);
  const auto offers = [&](std::size_t k, const std::string& label) {
    return std::find(offered[k].begin(), offered[k].end(), label) != offered[k].end();
  };
  for (std::size_t k : {0u, 1u}) EXPECT_TRUE(offers(k, "  3- averaged_curve")) << k;
  for (std::size_t k : {2u, 3u}) {
    EXPECT_TRUE(offers(k, "  3- summed_curve")) << k;
    EXPECT_FALSE(offers(k, "  3- averaged_curve")) << k;
  }
  EXPECT_NE(klvr_test::read_file((dir / "sum.XYY").string()).find("summed_curve"), std::string::npos);
  EXPECT_EQ(klvr_test::read_file((dir / "sum.XYY").string()).find("averaged_curve"), std::string::npos);
}

}  // namespace
