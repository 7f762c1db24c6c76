// The reader of generic data files: the bundled example of two curves, a
// table of failing fixtures (every message, the file and the line named,
// nothing left to draw) and a table of edge cases that read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/model/generic/generic_graph.h"
#include "curvix/model/state/hooks.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "tests/support/files.h"

namespace {

using crv::generic_graph;

// The reader's error box comes through the model's hook: its text, the
// lines joined by "|".
std::string* box_seen = nullptr;

class CurvixGdfReader : public ::testing::Test {
 protected:
  void SetUp() override {
    crv::hooks = {};
    crv::hooks.error = [](std::string_view text) {
      if (box_seen == nullptr) return;
      box_seen->assign(text);
      for (char& c : *box_seen)
        if (c == '\r' || c == '\n') c = '|';
    };
    crv::init_configure();
    crv::default_preferences();
    crv::genericgraphics_reset_state();
    generic_graph.text_lines.release();
  }
  void TearDown() override {
    crv::hooks = {};
    box_seen = nullptr;
  }
  static void catch_box(std::string& seen) { box_seen = &seen; }
};

TEST_F(CurvixGdfReader, ExampleFileGivesTwoCurvesWithTheirOptions) {
  klvr_test::write_file("lattice.gdf",
                        klvr_test::read_file(klvr_test::source_path("examples/generic/lattice.gdf").string()));
  int status = -1;
  crv::read_gdf_file("lattice.gdf", status);
  ASSERT_EQ(status, 0);
  const auto& g = generic_graph;
  EXPECT_EQ(g.plot_title.trimmed(), "Lattice parameter versus temperature");
  EXPECT_EQ(g.x_title.trimmed(), "T (K)");
  EXPECT_EQ(g.y_title.trimmed(), "a (Angstrom)");
  EXPECT_EQ(g.kind.trimmed(), "polyl");
  EXPECT_EQ(g.nplots, 2);
  EXPECT_EQ(g.npoints[0], 3);
  EXPECT_EQ(g.npoints[1], 2);
  EXPECT_EQ(g.curve_name[0].trimmed(), "sample A");
  EXPECT_EQ(g.curve_name[1].trimmed(), "sample B");
  EXPECT_EQ(g.x.rows(), 3);
  EXPECT_EQ(g.x.cols(), 2);
  EXPECT_FLOAT_EQ(g.x(3, 1), 30.0f);
  EXPECT_FLOAT_EQ(g.y(2, 1), 5.4305f);
  EXPECT_FLOAT_EQ(g.e(3, 1), 0.0003f);
  EXPECT_FLOAT_EQ(g.y(2, 2), 5.4301f);
  EXPECT_FLOAT_EQ(g.e(2, 2), 0.0f);
  EXPECT_FLOAT_EQ(g.x(3, 2), 0.0f);  // beyond the shorter curve: 0
  EXPECT_TRUE(g.show_legend[0] && g.show_errbar[0]);
  EXPECT_FALSE(g.show_marker[0] || g.markers_only[0]);
  EXPECT_TRUE(g.show_marker[1] && g.markers_only[1] && g.show_legend[1]);
  EXPECT_FALSE(g.show_errbar[1]);
  EXPECT_EQ(g.text_lines.size(), 22);
}

TEST_F(CurvixGdfReader, FailuresNameTheFileAndLineAndLeaveNothingToDraw) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
    bool exists = true;
  };
  const std::string block = "{/ a\nN_POINTS 2\n1 2\n3 4\n/}\n";
  const std::vector<Case> cases = {
      {"missing file", "", "No lines could be read|bad.gdf", false},
      {"empty file", "", "No lines could be read|bad.gdf"},
      {"no N_PLOTS", "TITLE t\n" + block, "Error reading the number of Plots!|bad.gdf"},
      {"two numbers after N_PLOTS", "N_PLOTS 1 2\n" + block, "Error reading the number of Plots!|bad.gdf"},
      {"word after N_PLOTS", "N_PLOTS one\n" + block, "Error reading the number of Plots!|bad.gdf"},
      {"N_PLOTS 0", "N_PLOTS 0\n" + block, "Number of plots to draw is zero!|bad.gdf, line 1"},
      {"one complete, one unclosed", "N_PLOTS 2\n" + block + "{/ b\nN_POINTS 1\n1 2\n",
       "Plot information incompatible with the number of curves!|bad.gdf"},
      {"no positive N_POINTS", "N_PLOTS 1\n{/ a\nN_POINTS 0\n/}\n",
       "Error reading the maximum points for curves!|bad.gdf"},
      {"block without N_POINTS", "N_PLOTS 2\n" + block + "{/ b\n1 2\n/}\n",
       "Error in the number of points for this data set|bad.gdf, line 7"},
      {"non-number data line", "N_PLOTS 1\n{/ a\nN_POINTS 2\n1 2\nabc\n/}\n", "Error reading data!|bad.gdf, line 5"},
      {"option word as data line", "N_PLOTS 1\n{/ a\nN_POINTS 2\n1 2\nlegend\n/}\n",
       "Error reading data!|bad.gdf, line 5"},
      {"pie: word in the second place", "N_PLOTS 1\nPLOT_TYPE piechart\n{/ a\nN_POINTS 1\n1 Iron\n/}\n",
       "Error reading data!|bad.gdf, line 5"},
      // N_POINTS larger than the lines that follow: the reading stops at
      // the first line that is no data line (here the closing line), never
      // beyond the file's last line.
      {"more points than lines", "N_PLOTS 1\n{/ a\nN_POINTS 10\n1 2\n/}",
       "Error reading data!|bad.gdf, line 5"},
      {"a count no memory holds", "N_PLOTS 1\n{/ a\nN_POINTS 2000000000\n1 2\n/}",
       "Error reading data!|bad.gdf, line 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("bad.gdf");
    if (c.exists) klvr_test::write_file("bad.gdf", c.text);
    generic_graph.nplots = 7;  // as if something was shown before
    std::string seen;
    catch_box(seen);
    int status = 0;
    crv::read_gdf_file("bad.gdf", status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(seen, c.message);
    EXPECT_EQ(generic_graph.nplots, 0);
  }
}

TEST_F(CurvixGdfReader, MoreThanFortyBlocksAreRefusedAtTheFortyFirst) {
  std::string text = "N_PLOTS 41\n";
  for (int c = 1; c <= 41; ++c) text += "{/ c" + std::to_string(c) + "\nN_POINTS 1\n1 2\n/}\n";
  klvr_test::write_file("many.gdf", text);
  std::string seen;
  catch_box(seen);
  int status = 0;
  crv::read_gdf_file("many.gdf", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(seen, "More than 40 curve blocks: the 41st opens here|many.gdf, line " + std::to_string(2 + 40 * 4));
  EXPECT_EQ(generic_graph.nplots, 0);
}

TEST_F(CurvixGdfReader, EdgeCasesThatRead) {
  // A closing line before the first opening line belongs to no block; a
  // curve of no points is accepted beside one with points; "5 7" and "5";
  // a keyword is its line's first word: SUBTITLE is not TITLE, and the
  // TITLE line behind the block is the title.
  klvr_test::write_file("edges.gdf",
                        "/}\n"
                        "N_PLOTS 2\n"
                        "{/ first\n"
                        "SUBTITLE from the block\n"
                        "N_POINTS 2\n"
                        "5 7\n"
                        "5\n"
                        "marker 3\n"
                        "markers\n"
                        "/}\n"
                        "TITLE later title\n"
                        "{/ empty\n"
                        "N_POINTS 0\n"
                        "/}\n");
  int status = -1;
  crv::read_gdf_file("edges.gdf", status);
  ASSERT_EQ(status, 0);
  const auto& g = generic_graph;
  EXPECT_EQ(g.plot_title.trimmed(), "later title");
  EXPECT_EQ(g.nplots, 2);
  EXPECT_EQ(g.npoints[0], 2);
  EXPECT_EQ(g.npoints[1], 0);
  EXPECT_FLOAT_EQ(g.x(1, 1), 5.0f);
  EXPECT_FLOAT_EQ(g.y(1, 1), 7.0f);
  EXPECT_FLOAT_EQ(g.e(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(g.x(2, 1), 5.0f);
  EXPECT_FLOAT_EQ(g.y(2, 1), 0.0f);
  // "marker 3" counts by its first seven characters, "markers" does not
  // (its seven are "markers").
  EXPECT_TRUE(g.show_marker[0]);
  EXPECT_FALSE(g.markers_only[0]);
  EXPECT_EQ(g.kind.trimmed(), "polyl");
}

TEST_F(CurvixGdfReader, PlotTypesAndPieLines) {
  struct Case {
    const char* type;
    const char* kind;
  };
  // The kind is the first five characters lower-cased; "bars" is kept as
  // it is (and draws nothing).
  for (const Case& c : {Case{"HISTOGRAM", "histo"}, Case{"bars", "bars"}, Case{"piechart", "piech"},
                        Case{"scatter", "scatt"}, Case{"Polyline", "polyl"}, Case{"Polar", "polar"}}) {
    SCOPED_TRACE(c.type);
    klvr_test::write_file("k.gdf", std::string("N_PLOTS 1\nPLOT_TYPE ") + c.type + "\n{/ a\nN_POINTS 1\n1 2\n/}\n");
    int status = -1;
    crv::read_gdf_file("k.gdf", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(generic_graph.kind.trimmed(), c.kind);
  }
  // Without PLOT_TYPE the kind of the file before stays.
  klvr_test::write_file("k2.gdf", "N_PLOTS 1\n{/ a\nN_POINTS 1\n1 2\n/}\n");
  int status = -1;
  crv::read_gdf_file("k2.gdf", status);
  EXPECT_EQ(generic_graph.kind.trimmed(), "polar");
  klvr_test::write_file("pie.gdf",
                        "N_PLOTS 1\nPLOT_TYPE piechart\n{/ phases\nN_POINTS 3\n1 30 Iron\n2 50\n3 20 Nickel oxide\n/}\n");
  crv::read_gdf_file("pie.gdf", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(generic_graph.kind.trimmed(), "piech");
  EXPECT_FLOAT_EQ(generic_graph.y(1, 1), 30.0f);
  EXPECT_FLOAT_EQ(generic_graph.x(3, 1), 3.0f);
  EXPECT_EQ(generic_graph.curve_name[0].trimmed(), "Iron");
  EXPECT_EQ(generic_graph.curve_name[1].trimmed(), "");
  EXPECT_EQ(generic_graph.curve_name[2].trimmed(), "Nickel");
}

}  // namespace
