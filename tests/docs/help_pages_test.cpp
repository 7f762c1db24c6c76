// Every Help item of every program opens an existing page: each program's
// own resolution routine, given the folder of the programs (the build
// tree's bin, or an install's: KLVR_HELP_PROGRAMS), names a file that is
// there, the suite's page made from docs/programs/ (an HTML page with its
// title and charset, or the Markdown the text items open).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/tools/help_pages.h"
#include "curvix/model/run/guides.h"
#include "dossel/model/help_pages.h"
#include "dossel/model/job_tables.h"
#include "platform/runtime/help_pages.h"
#include "programs/front_end_shell/model/front_shell.h"
#include "programs/sbr/model/sbr_help.h"
#include "programs/sbr/model/sbr_settings.h"

namespace {

namespace fs = std::filesystem;

// An unset variable gives a null pointer, from which no std::string may be built, so it becomes an
// empty name; the fixture's SetUp turns that into a failure.
std::string programs_folder() {
  const char* folder = std::getenv("KLVR_HELP_PROGRAMS");
  return folder ? folder : "";
}

// Binary mode keeps every byte, line ends included, so that two files can be compared exactly. A
// file that cannot be opened reads as an empty text.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The source page of a generated file: docs/programs/<stem>.md.
fs::path source_of(const fs::path& file) {
  // Only the stem counts, not the folder or the extension: /a/html/gvalsum.html leads to
  // docs/programs/gvalsum.md.
  return fs::path(KLVR_SOURCE_DIR) / "docs" / "programs" / (file.stem().string() + ".md");
}

// Why the file an item opens is not the suite's page, or "" when it is.
std::string page_fault(const std::string& file) {
  // The tests stand in order of need: the source must be known to exist before its text is
  // compared or its title taken, and the first fault found is the one returned.
  const fs::path path(file);
  if (!fs::is_regular_file(path)) return "no file " + file;
  const fs::path source = source_of(path);
  if (!fs::is_regular_file(source)) return file + " stands for no page of docs/programs/";
  const std::string text = read(path);
  // A Markdown file must equal its source byte for byte, and is finished here; the checks below
  // hold for HTML pages alone.
  if (path.extension() == ".md") return text == read(source) ? "" : file + " is not its page's text";
  if (path.extension() != ".html") return file + " is neither a page nor its text";
  // The title is the first line of the source without its two leading characters: "# Peak
  // list\n..." gives "Peak list". The source must hold at least two characters, since substr
  // throws beyond the end.
  std::string title = read(source).substr(2);
  title = title.substr(0, title.find('\n'));
  if (!text.starts_with("<!DOCTYPE html>")) return file + " is not an HTML page";
  if (text.find("<meta charset=\"utf-8\">") == std::string::npos) return file + " names no UTF-8 charset";
  if (text.find("<title>" + title + "</title>") == std::string::npos) return file + " lacks the title " + title;
  if (text.find("<h2>Limits</h2>") == std::string::npos) return file + " has no section Limits";
  return "";
}

class HelpPages : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a missing folder gives one clear
  // message instead of a fault for each item.
  void SetUp() override { ASSERT_FALSE(folder_.empty()) << "KLVR_HELP_PROGRAMS names no folder of programs"; }
  // The expectation is not fatal, so a loop goes on to its other items; comparing the fault text
  // with "" prints the reason beside the item.
  void expect_page(const std::string& item, const std::string& file) { EXPECT_EQ(page_fault(file), "") << item; }
  const std::string folder_ = programs_folder();
};

TEST_F(HelpPages, FrontEndsAndViewers) {
  const front_end_shell::Shell_State no_suite;  // TESSARO unset
  for (const front_end_shell::Program_Help& h : front_end_shell::program_helps) {
    const std::string file = front_end_shell::program_help_file(no_suite, h.program, folder_);
    expect_page(std::string(h.program), file);
    // An existing page is not enough: it must also be the one the table lists for this program.
    EXPECT_EQ(fs::path(file).filename(), h.page);
  }
  EXPECT_EQ(fs::path(front_end_shell::program_help_file(no_suite, "no such program", folder_)).filename(),
            "index.html");
}

TEST_F(HelpPages, LauncherManuals) {
  // The suite folder's places (set or not) hold no manual: the suite's pages.
  for (const auto& tessaro : {std::optional<std::string>(), std::optional<std::string>("/no/suite/here")}) {
    const sbr::Toolbar_Settings s = sbr::default_settings("LINU", tessaro);
    for (const sbr::Manual& m : sbr::manuals())
      expect_page(std::string(m.submenu) + " > " + std::string(m.item), sbr::manual_path(m, s, folder_));
  }
  expect_page("toolbar Help", rt::help_page("", sbr::toolbar_help_page, folder_));
}

TEST_F(HelpPages, EditorDialogs) {
  // These three names are added to those built from the topics table. All end in .htm, which
  // page_fault refuses, so the lookup has to answer with an .html or .md file.
  std::vector<std::string> names = {"index.htm", "dialog_main.htm", "dialog_template.htm"};
  for (const dossel::Help_Topic& t : dossel::help_topics) names.push_back("dialog_" + std::string(t.topic) + ".htm");
  for (const std::string& name : names) expect_page(name, dossel::help_page_file("/dossel_htman/", name, folder_));
}

TEST_F(HelpPages, PlottingProgramsGuides) {
  for (const crv::Guide& g : crv::guides())
    expect_page("curvix " + std::string(g.document), crv::guide_file(g.document, "", "/", folder_));
  for (const curvane::Help_Page& p : curvane::help_pages()) {
    expect_page("curvane " + std::string(p.document), curvane::help_document_file(p.document, true, folder_));
    expect_page("curvane guide " + std::string(p.document),
                curvane::user_guide_to_edit(std::string(p.document), folder_));
  }
  expect_page("curvane Help file", rt::help_page("", curvane::curvane_page, folder_));
  // Names outside the table must still end at an existing page, as the unknown program does with
  // index.html.
  expect_page("curvane unlisted", curvane::help_document_file("unlisted.htm", false, folder_));
  expect_page("curvane unlisted guide", curvane::user_guide_to_edit("unlisted.inf", folder_));
}

// A page the suite folder holds itself is opened in place of the suite's.
TEST(HelpPageLookup, TheSuiteFoldersOwnPageFirst) {
  // The lookup depends on which files exist, so a real folder is built with just two pages in it.
  const fs::path suite = fs::current_path() / "suite";
  fs::create_directories(suite / "Html");
  // The temporary stream closes at the end of the statement, so the page is on disk before the
  // lookups.
  std::ofstream(suite / "Html" / "gvalsum.html") << "<html></html>\n";
  std::ofstream(suite / "Html" / "dossel.html") << "<html></html>\n";
  front_end_shell::Shell_State s;
  s.suite_directory = suite.string();
  EXPECT_EQ(front_end_shell::program_help_file(s, "gvalsum", "/programs"), (suite / "Html" / "gvalsum.html").string());
  // The suite folder has no greduxa.html, so the path comes from the programs folder: /programs
  // gives /share/tessaro/html beside it. Only the name is compared; no such file need exist.
  EXPECT_EQ(front_end_shell::program_help_file(s, "greduxa", "/programs"), "/share/tessaro/html/greduxa.html");
  const sbr::Toolbar_Settings t = sbr::default_settings("LINU", suite.string());
  EXPECT_EQ(sbr::manual_path(*sbr::manual_of(40092), t, "/programs"), (suite / "Html" / "dossel.html").string());
  EXPECT_EQ(sbr::manual_path(*sbr::manual_of(40074), t, "/programs"), "/share/tessaro/html/normode.html");
  fs::remove_all(suite);
}

// The last part of the programs folder gives way to share/tessaro/html. A closing slash changes
// nothing, a relative folder stays relative, and an empty one stays empty.
TEST(HelpPageLookup, PagesBesideTheProgramsFolder) {
  struct Case {
    std::string programs, pages;
  };
  for (const Case& c : std::vector<Case>{{"/opt/tessaro/bin", "/opt/tessaro/share/tessaro/html"},
                                         {"/opt/tessaro/bin/", "/opt/tessaro/share/tessaro/html"},
                                         {"build/bin", "build/share/tessaro/html"},
                                         {"", ""}})
    EXPECT_EQ(rt::suite_pages_folder(c.programs), c.pages) << c.programs;
  EXPECT_EQ(rt::help_page("", "vistel.html", ""), "vistel.html");  // no folder known: the bare name
}

}  // namespace
