// The docs files' places, a guide section between keys, the settings
// window's default lines, the About text, the reading notice and what the
// system-applications dialog stores.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/dialogs/guides.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

using namespace curvane;

namespace {

// Checks the dialog model's text helpers: file paths, a section cut out of a guide, fixed-format
// lines and the stored application commands. Before each test the shared plot fixture is set up
// first, then a small guide.ins is written by relative path, and guide_section reads it back from
// the working directory. The path, settings and application tests first put values in the model's
// globals, then compare the returned text or the globals after a call.
class CurvaneGuides : public PlotModelTest {
 protected:
  void SetUp() override {
    PlotModelTest::SetUp();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test body opens the file by name.
    std::ofstream("guide.ins") << "Curvane guide\r\n"
                                  "  4.1 Automatic peak search\n"
                                  "     The search finds the peaks.\n"
                                  "\n"
                                  "  4.4 Select background\n"
                                  "     Click the points.\n";
  }
};

}  // namespace

TEST_F(CurvaneGuides, DocsFilesWithOneSeparator) {
  EXPECT_EQ(docs_file("/opt/tessaro", "tessaro.ins"), "/opt/tessaro/docs/tessaro.ins");
  EXPECT_EQ(docs_file("/opt/tessaro/", "tessaro.ins"), "/opt/tessaro/docs/tessaro.ins");
  EXPECT_EQ(docs_file("  ", "curvane.ins"), "curvane.ins");  // blank: the working directory
  tessaro_path_name = "/opt/tsx";
  curvane_path_name = "";
  // The two guide names resolve against different directories: tessaro.ins follows
  // tessaro_path_name, while curvane.new does not pick up /opt/tsx although it is set.
  EXPECT_EQ(user_guide_file("tessaro.ins"), "/opt/tsx/docs/tessaro.ins");
  EXPECT_EQ(user_guide_file("curvane.new"), "curvane.new");
}

TEST_F(CurvaneGuides, ASectionBetweenKeys) {
  // A key matches inside an indented line. The line with the start key belongs to the section, the
  // line with the end key does not, and the blank line before it is kept.
  EXPECT_EQ(guide_section("guide.ins", "4.1 Automatic peak search", "4.4 Select background"),
            (std::vector<std::string>{"  4.1 Automatic peak search", "     The search finds the peaks.", ""}));
  // An end key that never occurs: the rest of the guide.
  EXPECT_EQ(guide_section("guide.ins", "4.4", "9.9")->size(), 2u);
  // A start key that never occurs: the last line read and a note.
  EXPECT_EQ(guide_section("guide.ins", "7.1 Nowhere", "7.2"),
            (std::vector<std::string>{"     Click the points.", " (the key \"7.1 Nowhere\" was not found in the guide)"}));
  // A guide that cannot be opened gives no value at all, unlike a missing start key, which still
  // returns lines to show.
  EXPECT_FALSE(guide_section("no_such.ins", "4.1", "4.4").has_value());
}

TEST_F(CurvaneGuides, DefaultSettingsAboutAndNotice) {
  MaxCourbes = 15, MaxPoints = 50000, MaxRefl = 6000;
  sigma_arrays = true;
  const std::vector<std::string> lines = default_settings_lines();
  ASSERT_EQ(lines.size(), 8u);
  // The number is right-aligned in seven columns after the equals sign: 15 gets five blanks before
  // it, 50000 gets two.
  EXPECT_EQ(lines[2], " Max_Patterns =     15! max. number of patterns");
  EXPECT_EQ(lines[3], " Max_Points   =  50000! max. number of data points");
  EXPECT_EQ(lines[6], "! Sigma arrays: Y");

  const std::string about = text_about_curvane();
  EXPECT_EQ(about.substr(0, 52), std::string(30, ' ') + "Curvane   [Sept. 2013]");
  EXPECT_NE(about.find("Tessaro suite"), std::string::npos);
  EXPECT_LE(about.size(), 1024u);

  const struct {
    const char* kind;
    const char* text;
    int width;
    const char* title;
  } notices[] = {{"read", "Curvane is reading the data", 130, "read:"},
                 {"process", "Processing data for plot. Please wait ...", 200, "process:"},
                 {"other ", "Reading and process the data", 130, "other:"}};
  for (const auto& n : notices) {
    // The third kind is passed with a trailing blank and must still give "other:", so the title is
    // the trimmed kind plus a colon.
    const reading_notice_t r = reading_notice(n.kind);
    EXPECT_EQ(r.text, n.text);
    EXPECT_EQ(r.width, n.width);
    EXPECT_EQ(r.title, n.title);
  }
}

TEST_F(CurvaneGuides, SystemApplications) {
  // The outer blanks and the quotes go, but the blank inside the path stays, since it is part of
  // the file name.
  EXPECT_EQ(browse_start("  \"/usr/bin/firefox esr\"  "), "/usr/bin/firefox esr");
  EXPECT_EQ(browse_start("/usr/bin/evince"), "/usr/bin/evince");
  my_editor = "gedit";
  system_CIF_viewer = "vesta";
  // The first field is the editor and the last one the CIF viewer. The trailing blanks of "kate  "
  // must be gone once it is stored.
  std::array<std::string, 7> fields{"kate  ", "b", "ps", "pdf", "bmp", "hgl", ""};
  // Cancel comes first, while my_editor still holds "gedit", so a wrongly stored field would show.
  applications_closed(false, fields);
  EXPECT_EQ(my_editor, "gedit");
  EXPECT_FALSE(click_on_ok);
  applications_closed(true, fields);
  EXPECT_TRUE(click_on_ok);
  EXPECT_EQ(my_editor, "kate");
  EXPECT_EQ(system_CIF_viewer, "");  // an emptied field: an empty command
  EXPECT_EQ(application_rows()[1].browse_title, std::string("Select Internet browse"));
}
