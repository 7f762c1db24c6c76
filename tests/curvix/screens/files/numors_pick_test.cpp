// The numors picked in the file dialog: the instrument from the folder
// path or from dialog 180 (its group and type refill the names), the
// profiles in the dialog's order named by their file names; and their
// headers listed in the internal viewer.
#include <gtest/gtest.h>

#include "platform/runtime/units.h"
#include "tests/curvix/screens/files/numors_session.h"

namespace {

using namespace curvix_files_test;

class CurvixNumorsPick : public NumorsSession {};

void pick(const std::vector<std::string>& paths) {
  klvr_gui_test::on_next_modal([paths](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Select Numors to open");
    m.choose_files(paths);
  });
}

TEST(CurvixNumorPaths, TheInstrumentFromTheFolderPath) {
  const struct {
    std::string path, instrument;
  } cases[] = {
      {"/s/data/PXF/000007", "PXF"},      {"/s/data-1/pxf/000007", "pxf"}, {"/s/073/PXB", "PXB"},
      {"/s/Data/PXF/000007", ""},         {"/s/abc/PXF/000007", ""},       {"/s/data/LONGNAME/1", "LONG"},
      {"/s/data", ""},                    {"/s/000/PXF/1", ""},            {"/s/data  /PXC/1", "PXC"},
      {"/s/12a/PXF/1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(crv::numor_instrument_from_path(c.path, "/"), c.instrument) << c.path;
}

TEST_F(CurvixNumorsPick, ThreeNumorsInTheDialogsOrder) {
  const fs::path f = dir() / "data" / "PXF";
  std::vector<std::string> paths;
  for (int n : {9, 7, 8}) paths.push_back(write_numor(f, n));
  curvix_plot_test::add_profile({.x = {1, 2, 3}, .y = {5, 6, 7}});
  pick(paths);
  menu(crv::menu_ids::open_numor);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 3);
  std::vector<std::string> names;
  for (int k = 1; k <= 3; ++k) names.emplace_back(crv::profiles_info(k).filename.trimmed());
  std::vector<std::string> want;
  for (const auto& p : paths) want.push_back(fs::path(p).filename().string());
  // The dialog lists a multiple selection in its own order: compare with it.
  std::vector<std::string> sorted = want;
  EXPECT_TRUE(names == want || names == (std::sort(sorted.begin(), sorted.end()), sorted)) << names[0];
  EXPECT_EQ(recents()[0], names[2]);
  EXPECT_EQ(crv::profiles_info(1).pathname.trimmed(), "");
}

TEST_F(CurvixNumorsPick, OneNumorThroughTheCallWithPathsInOrder) {
  const fs::path f = dir() / "data" / "pxf";
  const std::vector<std::string> paths = {write_numor(f, 9), write_numor(f, 7), compress_numor(write_numor(f, 8))};
  crv::open_numor_files(paths);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 3);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "000009");
  EXPECT_EQ(crv::profiles_info(2).filename.trimmed(), "000007");
  EXPECT_EQ(crv::profiles_info(3).filename.trimmed(), "000008");
  EXPECT_EQ(recents()[0], "000008");
  EXPECT_TRUE(names_in(dir() / "tmp").empty());
}

// The sixth numor of an import keeps its variances, as when it is read
// alone (past five the import had dropped those of the one read last).
TEST_F(CurvixNumorsPick, ANumorPastTheFifthProfileKeepsItsVariances) {
  const fs::path f = dir() / "data" / "pxf";
  const std::string path = write_numor(f, 9);
  crv::open_numor_files({path});
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 1);
  ASSERT_TRUE(crv::holds_variance(crv::profiles(1)));
  const crv::Diffraction_Pattern first = crv::profiles(1);
  std::vector<std::string> six;
  for (int n = 1; n <= 5; ++n) six.push_back(write_numor(f, n));
  six.push_back(path);
  crv::open_numor_files(six);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 6);
  const crv::Diffraction_Pattern& sixth = crv::profiles(6);
  ASSERT_TRUE(crv::holds_variance(sixth));
  ASSERT_EQ(sixth.npts, first.npts);
  for (int i = 1; i <= first.npts; ++i) {
    EXPECT_EQ(sixth.y(i), first.y(i)) << i;
    EXPECT_EQ(sixth.variance(i), first.variance(i)) << i;
  }
}

// Without a data or cycle folder dialog 180 asks: its group and type
// refill the lists; Cancel changes nothing; a name reaches the reader cut
// to four characters.
TEST_F(CurvixNumorsPick, DialogOfTheInstrument) {
  const fs::path f = dir() / "Data" / "PXF";
  const std::vector<std::string> paths = {write_numor(f, 7)};
  curvix_plot_test::add_profile({.x = {1, 2, 3}, .y = {5, 6, 7}});
  std::vector<std::string> types, names, first_names;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "ZQH Instrument");
    first_names = m.options(ni::name);
    m.choose_option(ni::group, 4);
  });
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    types = m.options(ni::type);
    m.choose_option(ni::group, 1);
  });
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) { m.choose_option(ni::type, 2); });
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    names = m.options(ni::name);
    m.press("Cancel");
  });
  crv::open_numor_files(paths);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(first_names, (std::vector<std::string>{"PXA", "PXB", "PXC", "PXF", "PXG", "PXD"}));
  EXPECT_EQ(types, std::vector<std::string>{"Three-axis Spectrometers"});
  EXPECT_EQ(names.size(), 9u);
  ASSERT_EQ(crv::nperfiles, 1);
  // PXF chosen: read as the folder would have named it.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    m.choose_option(ni::name, 4);
    m.press("OK");
  });
  crv::open_numor_files(paths);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "000007");
  EXPECT_EQ(crv::profiles_info(1).format_name.trimmed(), "QM7");
  // An instrument folder of five characters reaches the reader as four.
  const fs::path g = dir() / "data" / "PXFXY";
  Boxes boxes;
  boxes.expect(1);
  crv::open_numor_files({write_numor(g, 7)});
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("Not Implemented for the Powder Instrument name: PXFX"), std::string::npos)
      << boxes.texts[0];
  EXPECT_EQ(crv::nperfiles, 1);
}

// The listing of list_powder_numor for these numors, as a golden.
std::string listing_of(const std::vector<std::string>& paths, const fs::path& scratch) {
  const std::string file = (scratch / "want.txt").string();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(77, file, o), 0);
  for (const auto& p : paths) {
    klvr_numor_data::Numor_Powder_Type num;
    klvr_numor_data::load_powder_numor(p, "QM7", num);
    EXPECT_FALSE(klvr_numor_data::err_numor_data);
    klvr_numor_data::list_powder_numor(num, 77);
  }
  rt::close_unit(77);
  return klvr_test::read_file(file);
}

TEST_F(CurvixNumorsPick, HeadersOfTwoNumorsInOneViewer) {
  const fs::path f = dir() / "data" / "pxf";
  const std::vector<std::string> paths = {write_numor(f, 12), write_numor(f, 11)};
  curvix_plot_test::add_profile({.x = {1, 2, 3}, .y = {5, 6, 7}});
  const std::string want = listing_of(paths, dir());
  ASSERT_LT(want.find("NUMOR:     12 of instrument QM7"), want.find("NUMOR:     11 of instrument QM7"));
  std::string shown, title;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    title = m.title();
    shown = klvr_test::read_file(here() + "/headerinfo.tmp");
    m.press("Close");
  });
  crv::view_numor_headers(paths);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(title, "Internal Viewer Window");
  EXPECT_EQ(shown, want);
  EXPECT_FALSE(fs::exists(here() + "/headerinfo.tmp"));
  EXPECT_EQ(crv::nperfiles, 1);
}

TEST_F(CurvixNumorsPick, AnUnknownInstrumentGivesItsNameThenTheListing) {
  const fs::path f = dir() / "data" / "ABCDE";
  Boxes boxes;
  boxes.expect(1);
  std::string shown = "-";
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    shown = klvr_test::read_file(here() + "/headerinfo.tmp");
    m.press("Close");
  });
  crv::view_numor_headers({write_numor(f, 7)});
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Impossible to read Numor of Instrument ABCD"});
  EXPECT_EQ(shown, "");
  EXPECT_FALSE(fs::exists(here() + "/headerinfo.tmp"));
}

// A listing file that cannot be created: its message, no viewer.
TEST_F(CurvixNumorsPick, AListingThatCannotBeWritten) {
  crv::numorhomedir = (dir() / "gone").string() + "/";
  crv::numorhomedirset = true;
  Boxes boxes;
  boxes.expect(1);
  crv::view_numor_headers({write_numor(dir() / "data" / "PXF", 7)});
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Unable to write " + (dir() / "gone").string() + "/headerinfo.tmp"});
}

}  // namespace
