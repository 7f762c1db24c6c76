// The recent files (opened by extension, kept in curvane.mlf) and the
// buffer files (saved from the "DATA" profiles, loaded back in one
// format): their headers, paths, failures and the limit.
#include <gtest/gtest.h>

#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/win_root.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/xspace/xspace.h"
#include "curvix/screens/plot/plot_graph2d.h"
#include "tests/curvix/screens/files/files_session.h"

namespace {

using namespace curvix_files_test;

void menu(int id) {
  gui::Message m;
  m.type = gui::msg_menu;
  m.value1 = id;
  crv::ihand_winroot(m);
}

class CurvixRecentFiles : public FilesSession {
 protected:
  void SetUp() override {
    FilesSession::SetUp();
    crv::startdir = rt::ftext(512, here());
    fs::remove("curvane.mlf");
  }
};

TEST_F(CurvixRecentFiles, TheListFileAtStartAndAtExit) {
  klvr_test::write_file("curvane.mlf", "/a/one.dat\n/b/two.xy\n/c/three.prf\n");
  crv::read_recent_files();
  EXPECT_EQ(recents(), (std::vector<std::string>{"/a/one.dat", "/b/two.xy", "/c/three.prf", "-", "-"}));
  // A run that opens nothing writes back what it read.
  const std::string five = "/a/one.dat\n/b/two.xy\n-\n/d/four.buf\n/e/five.dat\n";
  klvr_test::write_file("curvane.mlf", five);
  crv::read_recent_files();
  crv::confirmexit = false;
  gui::Message m;
  m.type = gui::msg_menu;
  m.value1 = crv::menu_ids::exit;
  EXPECT_FALSE(crv::ihand_winroot(m));
  EXPECT_EQ(klvr_test::read_file("curvane.mlf"), five);
  // No file: the entries keep their values.
  fs::remove("curvane.mlf");
  crv::recentfiles(1) = rt::ftext(200, "kept");
  crv::read_recent_files();
  EXPECT_EQ(recents()[0], "kept");
}

TEST_F(CurvixRecentFiles, NamesOpenedByTheirExtension) {
  const struct {
    std::string name, box;
  } refused[] = {
      {"", "Bad name: len_trim=0"},
      {"/data/noext", "Bad name: without extension"},
      {"/data/run.xye", "Unknown file extension"},
      {"/data/run.Dat", "Unknown file extension"},
      {"/data.v2/run", "Unknown file extension"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Boxes boxes;
    boxes.expect(1);
    crv::open_file_byext(c.name);
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{c.box});
  }
  // A pattern extension goes to the pattern loader (".xy": no dialog), a
  // .prf one to the profile loader, a .buf one to the buffer loader, which
  // asks for the format.
  crv::recentfiles(2) = rt::ftext(200, write_xy(here() + "/r.xy", grid(10, 5)));
  menu(crv::menu_ids::recent[1]);
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "r.xy");
  EXPECT_EQ(recents()[0], here() + "/r.xy");
  Boxes boxes;
  boxes.expect(1);
  crv::open_file_byext(here() + "/none.prf");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"ERROR 00: File not found"});
  klvr_test::write_file("list.buf", "r.xy\n");
  answer_format(crv::xysigma_choice);
  crv::open_file_byext(here() + "/list.buf");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(recents()[0], here() + "/list.buf");
}

class CurvixBufferFiles : public FilesSession {
 protected:
  // Loads the buffer file in the format of that choice.
  static void load(const std::string& path, int choice = crv::xysigma_choice) {
    answer_format(choice);
    crv::open_buf_file(path);
    klvr_gui_test::expect_all_handled();
  }
};

TEST_F(CurvixBufferFiles, SavedAndLoadedBack) {
  fs::remove("saved.buf");
  write_xy("d1.xy", grid(10, 5));
  write_xy("d2.xy", grid(10, 5));
  crv::open_pattern_files(here() + '\0' + "d1.xy" + '\0' + "d2.xy");
  curvix_plot_test::add_profile(curvix_plot_test::points(10, 0.5f, {1, 2, 3, 4, 5}, "PRF"));
  ASSERT_EQ(crv::nperfiles, 3);
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Save Buffer Data File");
    m.choose_file(here() + "/saved.buf");
  });
  menu(crv::menu_ids::save_buffer);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(klvr_test::read_lines(here() + "/saved.buf"),
            (std::vector<std::string>{here() + "/d1.xy", here() + "/d2.xy"}));
  // Saving over it asks first; No keeps it.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) { m.choose_file(here() + "/saved.buf"); });
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Over Write BUF file?");
    EXPECT_EQ(m.text(), "The file exist,\rDo you want overwrite it?");
    EXPECT_EQ(m.icon(), "stop");
    EXPECT_EQ(m.default_button(), "No");
    m.press("No");
  });
  crv::nperfiles = 1;
  crv::save_buf_file();
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(klvr_test::read_lines(here() + "/saved.buf").size(), 2u);
  empty();
  load(here() + "/saved.buf");
  ASSERT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "d1.xy");
  EXPECT_EQ(crv::profiles_info(2).pathname.trimmed(), here());
  EXPECT_EQ(crv::profiles_info(2).prof_type.trimmed(), "DATA");
  EXPECT_TRUE(crv::uniformprofiles);
  EXPECT_EQ(recents()[0], here() + "/saved.buf");
}

TEST_F(CurvixBufferFiles, HeadersPathsAndBlankLines) {
  fs::remove_all("bf");
  write_xy("bf/one.xy", grid(10, 5));
  write_xy("bf/sp ace/two words.xy", grid(10, 5));
  // The title lines (left-adjusted first), a comment, a full path with a
  // blank, a bare name from the buffer's folder, then a blank line.
  klvr_test::write_file("bf/list.buf", "# a comment\n   TITLE First title\nCOMMENT Second title\n" + here() +
                                           "/bf/sp ace/two words.xy\none.xy, more\n\n" + here() + "/bf/one.xy\n");
  load(here() + "/bf/list.buf");
  // The last title line titles the plot of several profiles.
  EXPECT_EQ(crv::graph2d_title(crv::nperfiles), "Second title");
  ASSERT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "two");
  EXPECT_EQ(crv::profiles_info(1).pathname.trimmed(), here() + "/bf/sp ace");
  EXPECT_EQ(crv::profiles_info(2).filename.trimmed(), "one.xy");
  EXPECT_EQ(crv::profiles_info(2).pathname.trimmed(), "");
  EXPECT_EQ(crv::profiles_info(2).format_name.trimmed(), "");
  // Saved again, the bare name is written behind the separator.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) { m.choose_file(here() + "/bf/again.buf"); });
  crv::save_buf_file();
  fs::current_path(base());
  EXPECT_EQ(klvr_test::read_lines(here() + "/bf/again.buf"),
            (std::vector<std::string>{here() + "/bf/sp ace/two", "/one.xy"}));
  // A blank line after the header ends the data at once.
  empty();
  klvr_test::write_file("bf/blank.buf", "TITLE Only a title\n\n" + here() + "/bf/one.xy\n");
  load(here() + "/bf/blank.buf");
  EXPECT_EQ(crv::nperfiles, 0);
  EXPECT_EQ(crv::pref_graph2d.titlemulti.trimmed(), "Only a title");
}

TEST_F(CurvixBufferFiles, TheFirstUnreadableFileClosesTheBuffer) {
  // One box at the first file that cannot be read, the rest of the list
  // unread; the profiles the buffer had given dropped, those loaded
  // before it kept.
  write_xy("a.xy", grid(10, 5));
  write_xy("c.xy", grid(10, 5));
  curvix_plot_test::add_profile(curvix_plot_test::points(10, 0.5f, {1, 2, 3, 4, 5}));
  crv::set_xspace("2theta");
  klvr_test::write_file("bad.buf", "a.xy\nmissing.xy\nc.xy\nmissing2.xy\nmissing3.xy\n");
  answer_format(crv::xysigma_choice);
  Boxes boxes;
  boxes.expect(1);
  crv::open_buf_file(here() + "/bad.buf");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.texts,
            std::vector<std::string>{"ERROR Opening file: missing.xy\r The file " + here() + "/missing.xy doesn't exist"});
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "test.dat");
  EXPECT_EQ(crv::profiles_info(2).filename.trimmed(), "");
  EXPECT_FALSE(crv::uniformprofiles);
  // Fifty files none of which the format reads: one box, nothing loaded.
  empty();
  std::string list;
  for (int k = 1; k <= 50; ++k) {
    const std::string name = "p" + std::to_string(k) + ".xys";
    klvr_test::write_file(name, "not a pattern\n");
    list += name + "\n";
  }
  klvr_test::write_file("fifty.buf", list);
  answer_format(1);
  boxes.texts.clear();
  boxes.expect(1);
  crv::open_buf_file(here() + "/fifty.buf");
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(boxes.texts[0].starts_with("ERROR Opening file: p1.xys\r")) << boxes.texts[0];
  EXPECT_EQ(crv::nperfiles, 0);
}

TEST_F(CurvixBufferFiles, IsisFilesGiveTheirBanks) {
  fs::copy_file(fixture("isis_plain.dat"), "isis.dat", fs::copy_options::overwrite_existing);
  klvr_test::write_file("isis.buf", "isis.dat\n");
  load(here() + "/isis.buf", crv::isis_choice);
  EXPECT_GE(crv::nperfiles, 2);
  for (int k = 1; k <= crv::nperfiles; ++k) EXPECT_EQ(crv::profiles_info(k).filename.trimmed(), "isis.dat");
}

TEST_F(CurvixBufferFiles, MissingFileCancelAndLimit) {
  // Missing: Cancel stops; OK goes on to the failed reading.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "File doesn't exist");
    EXPECT_EQ(m.text(), "File doesn't exist...");
    m.press("Cancel");
  });
  crv::open_buf_file(here() + "/none.buf");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(recents()[0], "-");
  Boxes boxes;
  boxes.expect(1);
  answer_format(1);
  boxes.expect(1);
  crv::open_buf_file(here() + "/none.buf");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"File doesn't exist...", "Unable to read buffer file " + here() +
                                                                                 "/none.buf"}));
  EXPECT_EQ(recents()[0], here() + "/none.buf");
  // The format dialog cancelled: the buffer is a recent file, nothing read.
  klvr_test::write_file("one.buf", write_xy("one.xy", grid(10, 5)) + "\n");
  answer_format(0, false);
  crv::open_buf_file(here() + "/one.buf");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(crv::nperfiles, 0);
  EXPECT_EQ(recents()[0], here() + "/one.buf");
  // At the limit the rest of the list is not read.
  klvr_test::write_file("two.buf", here() + "/one.xy\n" + here() + "/one.xy\n");
  crv::set_xspace("2theta");
  crv::nperfiles = crv::max_profiles - 1;
  answer_format(crv::xysigma_choice);
  boxes.texts.clear();
  boxes.expect(1);
  crv::open_buf_file(here() + "/two.buf");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"The maximum number of profiles has been attained!"});
}

}  // namespace
