// Opening pattern data files: each of the fourteen formats of dialog 104
// against the library's own read of its fixture, the XYSIGMA rule of
// ".xy" names, the order of a selection, the checks of a new profile, the
// limit of the store, the recent files and the uniform-grid flag.
#include <gtest/gtest.h>

#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/win_root.h"
#include "curvix/model/xspace/xspace.h"
#include "library/patterns/pattern_files.h"
#include "tests/curvix/screens/files/files_session.h"

namespace {

using namespace curvix_files_test;
namespace pf = klvr_pattern_files;

class CurvixOpenPatterns : public FilesSession {};

void menu(int id) {
  gui::Message m;
  m.type = gui::msg_menu;
  m.value1 = id;
  EXPECT_TRUE(crv::ihand_winroot(m));
}

void expect_same(const crv::Diffraction_Pattern& got, const crv::Diffraction_Pattern& want) {
  ASSERT_EQ(got.npts, want.npts);
  EXPECT_EQ(got.instr.view(), want.instr.view());
  EXPECT_EQ(got.scat_var.view(), want.scat_var.view());
  EXPECT_EQ(got.title.view(), want.title.view());
  for (int i = 1; i <= want.npts; ++i) {
    ASSERT_EQ(got.x(i), want.x(i)) << i;
    ASSERT_EQ(got.y(i), want.y(i)) << i;
  }
}

TEST_F(CurvixOpenPatterns, EachFormatReadsAsTheLibraryReadsItsFixture) {
  const struct {
    int choice;
    std::string file;
  } cases[] = {
      {1, "free_text_lines.dat"}, {2, "qm7.dat"},        {3, "nls_25.dat"},       {4, "nb7_plain.dat"},
      {5, "vk3_monitors.dat"},    {6, "vk3_old.dat"},    {7, "dmc_plain.dat"},    {8, "uxd_counts.dat"},
      {9, "xy_code2.dat"},        {10, "gsas_std.dat"},  {11, "gsas_tof.dat"},    {12, "scan.xrdml"},
      {13, "timevar.dat"},        {14, "isis_plain.dat"},
  };
  for (const auto& c : cases) {
    const crv::Pattern_Format& f = crv::pattern_formats[c.choice - 1];
    SCOPED_TRACE(std::string(f.word) + " " + c.file);
    empty();
    answer_format(c.choice);
    crv::open_pattern_files(fixture(c.file));
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(crv::formatchoice, c.choice);
    if (c.choice == crv::isis_choice) {
      rt::Array1<pf::Diffraction_Pattern> banks(7);
      int32_t count = 7;
      pf::read_pattern_file_multi(fixture(c.file), banks, count, "ISIS");
      ASSERT_FALSE(pf::err_pattern_files);
      ASSERT_GE(count, 2);
      ASSERT_EQ(crv::nperfiles, count);
      for (int b = 1; b <= count; ++b) {
        expect_same(crv::profiles(b), banks(b));
        EXPECT_EQ(crv::profiles(b).file_name.trimmed(), c.file);
      }
    } else {
      pf::Diffraction_Pattern want;
      pf::read_pattern_file(fixture(c.file), want, f.keyword);
      ASSERT_FALSE(pf::err_pattern_files) << pf::err_pattern_files_mess;
      ASSERT_EQ(crv::nperfiles, 1);
      expect_same(crv::profiles(1), want);
    }
    const crv::Profile_Info& info = crv::profiles_info(1);
    EXPECT_EQ(info.filename.trimmed(), c.file);
    EXPECT_EQ(info.pathname.trimmed(), fs::path(fixture(c.file)).parent_path().string());
    EXPECT_EQ(info.prof_type.trimmed(), "DATA");
    EXPECT_EQ(info.format_name.trimmed(), f.word);
    EXPECT_EQ(recents()[0], fixture(c.file));
  }
}

TEST_F(CurvixOpenPatterns, TheFormatDialogAndItsCancel) {
  // Its fourteen buttons in order, the first preset; Cancel opens nothing.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    std::vector<std::string> texts = m.texts();
    for (const crv::Pattern_Format& f : crv::pattern_formats)
      EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(f.label)), texts.end()) << f.label;
    EXPECT_EQ(m.radio(1002), 1);
    m.press("Cancel");
  });
  crv::formatchoice = 4;
  crv::open_pattern_files(fixture("qm7.dat"));
  EXPECT_EQ(crv::nperfiles, 0);
  EXPECT_EQ(crv::formatchoice, 4);
  EXPECT_EQ(recents()[0], "-");
}

TEST_F(CurvixOpenPatterns, XyFilesOpenWithoutTheDialogInTheOrderSelected) {
  const std::vector<std::string> files = {write_xy("a.xye", grid(10, 5)), write_xy("b.xye", grid(20, 5)),
                                          write_xy("c.xye", grid(30, 5))};
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Select data files to open");
    m.choose_files({here() + "/a.xye", here() + "/b.xye", here() + "/c.xye"});
  });
  menu(crv::menu_ids::open_pattern);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 3);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "a.xye");
  EXPECT_EQ(crv::profiles_info(2).filename.trimmed(), "b.xye");
  EXPECT_EQ(crv::profiles_info(3).filename.trimmed(), "c.xye");
  EXPECT_EQ(crv::profiles_info(3).format_name.trimmed(), "XYSIGMA");
  EXPECT_EQ(crv::formatchoice, crv::xysigma_choice);
  EXPECT_TRUE(crv::uniformprofiles);
  // The last of the selection was taken last: it heads the list.
  EXPECT_EQ(recents()[0], here() + "/c.xye");
  EXPECT_EQ(recents()[2], here() + "/a.xye");
  // One more file later: the grid flag is cleared.
  crv::open_pattern_files(write_xy("d.xy", grid(10, 5)));
  EXPECT_EQ(crv::nperfiles, 4);
  EXPECT_FALSE(crv::uniformprofiles);
}

TEST_F(CurvixOpenPatterns, XyInAFileNameNotInAFolderName) {
  // ".xy" in one name of a multiple selection makes every file XYSIGMA.
  write_xy("mixed/one.dat", grid(10, 5));
  write_xy("mixed/two.xye", grid(10, 5));
  crv::open_pattern_files(here() + "/mixed" + '\0' + "one.dat" + '\0' + "two.xye" + std::string(2, '\0'));
  EXPECT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(crv::profiles_info(2).format_name.trimmed(), "XYSIGMA");
  // In a folder name it has no effect: the dialog asks.
  empty();
  fs::create_directories("run.xy");
  fs::copy_file(fixture("free_text_lines.dat"), "run.xy/free.dat", fs::copy_options::overwrite_existing);
  answer_format(1);
  crv::open_pattern_files(here() + "/run.xy/free.dat");
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(crv::profiles_info(1).format_name.trimmed(), "FreeFormat");
  // A name without a folder is taken from the current directory.
  write_xy("here.xy", grid(10, 5));
  crv::open_pattern_files("here.xy");
  ASSERT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(crv::profiles_info(2).pathname.trimmed(), here());
}

TEST_F(CurvixOpenPatterns, FailuresNameTheFileAndTheNextOneOpens) {
  write_xy("good.xy", grid(10, 5));
  write_xy("falling.xy", {12, 11, 13, 10});
  klvr_test::write_file("bad.xy", "TITLE bad\n10 100 10\n10.5 100 10\n11 oops\n");
  write_xy("one.xy", {10});
  Boxes boxes;
  boxes.expect(4);
  crv::open_pattern_files(here() + '\0' + "good.xy" + '\0' + "falling.xy" + '\0' + "bad.xy" + '\0' + "one.xy" +
                          '\0' + "missing.xy");
  klvr_gui_test::expect_all_handled();
  // Taken in the order given: the falling abscissae (the reader's range
  // runs from the first to the last point), the bad line (with its
  // place), one point, the missing file.
  const std::string dir = here() + "/";
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                             "ERROR Opening file: falling.xy\rxmin value >= xmax value",
                             "ERROR in file: bad.xy\r Error reading X,Y, Sigma in profile DATA file\r File: " + dir +
                                 "bad.xy  line: 4",
                             "ERROR Opening file: one.xy\rxmin value >= xmax value",
                             "ERROR in file: missing.xy\r The file " + dir + "missing.xy doesn't exist",
                         }));
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "good.xy");
  EXPECT_EQ(recents()[0], dir + "good.xy");
  EXPECT_EQ(recents()[1], "-");
  // A range from the bank line with points that fall: refused by the
  // points, the file after it opened.
  empty();
  klvr_test::write_file("falling.gsa", "GSAS falling\nBANK 1 3 1 CONST 100 1 0 0 ALT\n"
                                       "   19200   10.0  1.0    9600   20.0  2.0    6400   30.0  3.0\n");
  fs::copy_file(fixture("gsas_std.dat"), "std.gsa", fs::copy_options::overwrite_existing);
  boxes.texts.clear();
  answer_format(10);
  boxes.expect(1);
  crv::open_pattern_files(here() + '\0' + "std.gsa" + '\0' + "falling.gsa");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"ERROR Opening file: falling.gsa\rx(1)>=x(npts)"});
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "std.gsa");
}

TEST_F(CurvixOpenPatterns, AFailedOpeningKeepsTheLastProfileWhole) {
  // The end step cuts the arrays of a profile this opening loaded, never
  // those of one loaded before (a refinement profile's calculated curve).
  for (int k = 0; k < 5; ++k) curvix_plot_test::add_profile(curvix_plot_test::points(10, 0.5f, {1, 2, 3}));
  curvix_plot_test::Profile_Spec s = curvix_plot_test::points(10, 0.5f, {1, 2, 3}, "PRF");
  s.ycalc = {1, 2, 3};
  curvix_plot_test::add_profile(s);
  crv::set_xspace("2theta");
  Boxes boxes;
  boxes.expect(1);
  crv::open_pattern_files(here() + "/missing.xy");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(crv::nperfiles, 6);
  EXPECT_TRUE(crv::profiles(6).alloc_ycalc);
  EXPECT_EQ(crv::profiles(6).ycalc.size(), 3);
  // A profile it loaded: above five profiles without its calculated
  // curve, its sigmas kept (they are the file's).
  crv::open_pattern_files(write_xy("kept.xy", grid(10, 5)));
  ASSERT_EQ(crv::nperfiles, 7);
  EXPECT_TRUE(crv::profiles(6).alloc_ycalc);
  EXPECT_FALSE(crv::profiles(7).alloc_ycalc);
  EXPECT_TRUE(crv::profiles(7).alloc_variance);
  EXPECT_TRUE(crv::profiles(7).alloc_y);
}

TEST_F(CurvixOpenPatterns, TheLimitOfTheStore) {
  crv::set_xspace("2theta");
  crv::nperfiles = crv::max_profiles - 1;
  write_xy("p.xy", grid(10, 5));
  write_xy("q.xy", grid(10, 5));
  Boxes boxes;
  boxes.expect(1);
  crv::open_pattern_files(here() + '\0' + "p.xy" + '\0' + "q.xy");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
  // The first of the selection fills the last place.
  EXPECT_EQ(crv::profiles_info(crv::max_profiles).filename.trimmed(), "p.xy");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"The maximum number of profiles has been attained!"});
  // The banks of a file stop at the limit too, keeping those added.
  crv::nperfiles = crv::max_profiles - 1;
  crv::set_xspace("----");
  boxes.texts.clear();
  answer_format(crv::isis_choice);
  boxes.expect(1);
  crv::open_pattern_files(fixture("isis_plain.dat"));
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"The maximum number of profiles has been attained!"});
}

TEST_F(CurvixOpenPatterns, RecentFilesSwapAndPushOut) {
  const std::string f = write_xy("f.xy", grid(10, 5));
  for (int i = 1; i <= 5; ++i) crv::recentfiles(i) = rt::ftext(200, std::string(1, char('A' + i - 1)));
  crv::recentfiles(3) = rt::ftext(200, here() + "/f.xy");
  crv::open_pattern_files(f);
  EXPECT_EQ(recents(), (std::vector<std::string>{here() + "/f.xy", "B", "A", "D", "E"}));
  crv::open_pattern_files(write_xy("g.xy", grid(10, 5)));
  EXPECT_EQ(recents(), (std::vector<std::string>{here() + "/g.xy", here() + "/f.xy", "B", "A", "D"}));
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[0]).find("g.xy") != std::string::npos, true);
}

}  // namespace
