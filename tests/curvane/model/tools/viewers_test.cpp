// The viewers and the browser: the command lines of quoted and unquoted
// application paths, a remembered export opened without a file dialog,
// the CIF of the last control file, a PDF found in the tutorials folder,
// the messages of undefined or missing applications (nothing started), a
// cancelled file dialog, and the browser's addresses from the settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/viewers.h"
#include "platform/runtime/ftext.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace curvane;

class CurvaneViewers : public CurvaneModelTest {
 protected:
  std::vector<std::string> started, dialogs;
  std::optional<std::string> chosen;
  std::string viewer;  // an application of the scratch folder, with a blank in its path

  void SetUp() override {
    CurvaneModelTest::SetUp();
    viewer = (fs::current_path() / "my viewers" / "view").string();
    write(viewer, "#!/bin/sh\n");
    process_hooks = {};
    process_hooks.spawn = [this](std::string_view line, std::string_view) { started.emplace_back(line); };
    command_hooks = {};
    command_hooks.select_open_file = [this](std::string_view, std::string_view title) {
      dialogs.emplace_back(title);
      return chosen;
    };
    system_browser = system_PS_viewer = system_PDF_reader = system_BMP_viewer = system_HGL_viewer =
        system_CIF_viewer = "";
    current_file_name.clear();
    file_name = {};
    tessaro_path_name.clear();
  }
  void TearDown() override {
    process_hooks = {};
    command_hooks = {};
    CurvaneModelTest::TearDown();
  }
};

TEST_F(CurvaneViewers, CommandLinesOfQuotedAndPlainPaths) {
  struct Case {
    std::string application, line;
  };
  const std::vector<Case> cases{{"\"" + viewer + "\"", "\"" + viewer + "\" plot.ps"},
                                {"'" + viewer + "'", "'" + viewer + "' plot.ps"},
                                {viewer, "\"" + viewer + "\" plot.ps"},
                                {"  " + viewer + "   ", "\"" + viewer + "\" plot.ps"}};
  for (const auto& c : cases) {
    EXPECT_EQ(viewer_command_line(c.application, "plot.ps"), c.line);
    EXPECT_EQ(unquoted_path(c.application), viewer);
  }
  // Started as written after a PostScript export and OK: no file dialog.
  system_PS_viewer = "\"" + viewer + "\"";
  scroll_name.ps = "export.ps";
  answer = answer_yes;
  launch_appli("PS");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], "\"" + viewer + "\" export.ps");
  EXPECT_TRUE(dialogs.empty());
  answer = answer_no;
  launch_appli("PS");
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(CurvaneViewers, CifOfTheLastControlFile) {
  system_CIF_viewer = viewer;
  file_name.PCR = "/data/run/job.pcr";
  run_viewer("CIF");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], "\"" + viewer + "\" /data/run/job.CIF");
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(CurvaneViewers, FileAskedOrCancelled) {
  system_BMP_viewer = viewer;
  chosen = std::nullopt;
  run_viewer("BITMAP");
  EXPECT_EQ(dialogs, std::vector<std::string>{"Select a BITMAP file:"});
  EXPECT_TRUE(started.empty());
  chosen = "/data/picture.bmp";
  run_bmp_viewer();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], "\"" + viewer + "\" /data/picture.bmp");
  EXPECT_EQ(file_filter[1], "*.BMP");
}

TEST_F(CurvaneViewers, UndefinedOrMissingApplicationsStartNothing) {
  struct Case {
    std::function<void()> run;
    std::string message;
  };
  scroll_name.bmp = scroll_name.hgl = "x";
  scroll_name.selected = "y";
  const std::vector<Case> cases{
      {[] { run_viewer("PDF"); }, " Please define a PDF viewer in the Curvane.set file!"},
      {[] { run_viewer("HGL"); }, " Please define a HGL viewer in the Curvane.set file!"},
      {[] { run_bmp_viewer(); }, " No BMP viewer defined in the Curvane.Set file!"},
      {[] { run_hgl_viewer(); }, " No HGL viewer defined in the Curvane.Set file!"},
      {[] { launch_browser("tsxs"); }, " No browser defined in the Curvane.Set file!"},
      {[] {
         system_CIF_viewer = "/nowhere/cif viewer";
         run_viewer("CIF");
       },
       "/nowhere/cif viewer doesn't exist !"},
  };
  for (const auto& c : cases) {
    boxes.clear();
    c.run();
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  }
  EXPECT_TRUE(started.empty());
  // No PostScript viewer: its message, still the file asked, nothing started.
  boxes.clear();
  chosen = "/data/p.ps";
  run_ps_viewer();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " No PostScript viewer defined in the Curvane.Set file!");
  EXPECT_EQ(dialogs, std::vector<std::string>{"Select a PostScript file:"});
  EXPECT_TRUE(started.empty());
}

TEST_F(CurvaneViewers, PdfFromDocsThenTutorials) {
  system_PDF_reader = viewer;
  tessaro_path_name = (fs::current_path() / "suite").string();
  write("suite/tutorials/guide.pdf", "%PDF");
  run_pdf_reader("guide.pdf");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], "\"" + viewer + "\" " + tessaro_path_name + "/tutorials/guide.pdf");
  write("suite/docs/guide.pdf", "%PDF");
  run_pdf_reader("guide.pdf");
  EXPECT_EQ(started.back(), "\"" + viewer + "\" " + tessaro_path_name + "/docs/guide.pdf");
  run_pdf_reader("none.pdf");
  EXPECT_EQ(boxes.back().text, tessaro_path_name + "/tutorials/none.pdf doesn't exist !");
  EXPECT_EQ(started.size(), 2u);
}

TEST_F(CurvaneViewers, BrowserAddressesFromTheSettings) {
  system_browser = viewer;
  tessaro_path_name = "/opt/suite";
  nb_web_sites = 1;
  web_site_name.release();
  web_site_address.release();
  web_site_name = rt::Array1<std::string>(4, std::string(32, ' '));
  web_site_address = rt::Array1<std::string>(4, std::string(256, ' '));
  rt::assign(web_site_name(1), "tsxs");
  rt::assign(web_site_address(1), "https://example.org/suite");
  launch_browser("tsxs");
  launch_browser("curvane_news.htm");
  launch_browser("https://example.org/other");
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0], "\"" + viewer + "\" https://example.org/suite");
  EXPECT_EQ(started[1], "\"" + viewer + "\" /opt/suite/docs/curvane_news.htm");
  EXPECT_EQ(started[2], "\"" + viewer + "\" https://example.org/other");
  // The user's sites of the Help menu by their number; one without an
  // address, or past the list, starts nothing.
  nb_web_sites = 2;
  rt::assign(web_site_name(2), "blank");
  launch_web_site(1);
  launch_web_site(2);
  launch_web_site(3);
  ASSERT_EQ(started.size(), 4u);
  EXPECT_EQ(started[3], "\"" + viewer + "\" https://example.org/suite");
  EXPECT_TRUE(boxes.empty());
  // Which Help items have somewhere to go (the others are greyed): the
  // suite site the settings name, the user's first site; not the pages
  // without an address, the blank site or those past the list.
  struct Item {
    int id;
    bool has_address;
  };
  for (const Item& i : {Item{1128, true}, Item{1133, true}, Item{1126, false}, Item{1127, false}, Item{1131, false},
                        Item{1134, false}, Item{1135, false}, Item{1101, false}})
    EXPECT_EQ(web_item_has_address(i.id), i.has_address) << i.id;
  nb_web_sites = 0;
  EXPECT_FALSE(web_item_has_address(1128));
}

}  // namespace
