// The Quick View's browsing without its window: a folder's listing (no
// directory taken, the state of the last folder dropped, 50 files at the
// most) with an unreadable file, the zoom of a band (turned either way,
// too narrow), the profile handed to a full store or over the active
// refinement profile, and what the drawing computes: the tick rows by
// phase and their stops, the regions cut to the view, the axis titles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "curvix/model/quickview/quick_view_browse.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

class CurvixQuickViewModel : public ::testing::Test {
 protected:
  void SetUp() override {
    crv::quickview = crv::Quick_View_State{};
    crv::empty_profile_store();
    rt::assign(crv::pathsep, "/");
  }
  void TearDown() override {
    crv::quickview = crv::Quick_View_State{};
    crv::empty_profile_store();
  }
};

TEST_F(CurvixQuickViewModel, AFolderListedAndAnUnreadableFileNamed) {
  const fs::path dir = fs::current_path() / "qv_folder";
  fs::remove_all(dir);
  fs::create_directories(dir / "sub.prf");
  klvr_test::write_file(dir / "bad.prf", "not a profile\n");
  klvr_test::write_file(dir / "other.dat", "1 2\n");
  crv::quickview.files = {"old.prf"};
  crv::quickview.count = 1;
  const std::vector<std::string> names = crv::quickview_list_folder(dir.string());
  EXPECT_EQ(names, (std::vector<std::string>{"bad.prf"}));
  EXPECT_EQ(crv::quickview.count, 0);
  EXPECT_TRUE(crv::quickview.files.empty());
  crv::quickview_scan_file(names[0]);
  EXPECT_EQ(crv::quickview.count, 0);
  EXPECT_EQ(crv::quickview.badfiles, "\rbad.prf");
  EXPECT_EQ(crv::quickview.path, dir.string() + "/bad.prf");
  // Of 60 files the first 50 are listed.
  for (int i = 1; i <= 59; ++i) klvr_test::write_file(dir / ("p" + std::to_string(i) + ".prf"), "x\n");
  EXPECT_EQ(crv::quickview_list_folder(dir.string()).size(), 50u);
}

// The last drawing spans x 10 .. 20 and y 0 .. 100 over the frame 0.15 ..
// 0.85 of the page.
TEST_F(CurvixQuickViewModel, ZoomOfABand) {
  crv::Quick_View_State& q = crv::quickview;
  q.drawn = {10.0f, 0.0f, 20.0f, 100.0f};
  q.full = {10.0f, 20.0f, 0.0f, 100.0f, -20.0f};
  float x = 0.0f, y = 0.0f;
  crv::quickview_to_plot(0.5f, 0.85f, x, y);
  EXPECT_FLOAT_EQ(x, 15.0f);
  EXPECT_FLOAT_EQ(y, 100.0f);
  // Dragged from the upper right to the lower left: the same view.
  crv::quickview_zoom(0.85f, 0.85f, 0.5f, 0.15f);
  EXPECT_FLOAT_EQ(q.view[0], 15.0f);
  EXPECT_FLOAT_EQ(q.view[1], 20.0f);
  EXPECT_FLOAT_EQ(q.view[2], 0.0f);
  EXPECT_FLOAT_EQ(q.view[3], 100.0f);
  // A band no wider than 0.02 in x keeps the view drawn.
  crv::quickview_zoom(0.5f, 0.2f, 0.5005f, 0.8f);
  EXPECT_EQ(q.view, (std::array<float, 4>{10.0f, 20.0f, 0.0f, 100.0f}));
  crv::quickview_full_view();
  EXPECT_EQ(q.view, (std::array<float, 4>{10.0f, 20.0f, -20.0f, 100.0f}));
}

TEST_F(CurvixQuickViewModel, TheProfileIntoTheStore) {
  crv::quickview.profile.title = "shown";
  crv::quickview.info.filename = "a.prf";
  // A new last profile, which becomes the refinement profile.
  EXPECT_EQ(crv::quickview_into_store(), "");
  EXPECT_EQ(crv::nperfiles, 1);
  EXPECT_TRUE(crv::profileprfloaded);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "a.prf");
  // Over the active refinement profile.
  crv::nperfiles = 2;
  crv::profileprfactive = 2;
  crv::quickview.info.filename = "b.prf";
  EXPECT_EQ(crv::quickview_into_store(), "");
  EXPECT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(crv::profiles_info(2).filename.trimmed(), "b.prf");
  // A full store without a refinement profile takes nothing.
  crv::profileprfloaded = false;
  crv::nperfiles = crv::max_profiles;
  EXPECT_EQ(crv::quickview_into_store(), "The maximum number of profiles has been attained!");
  EXPECT_FALSE(crv::profileprfloaded);
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
}

TEST_F(CurvixQuickViewModel, TickRowsRegionsAndTitles) {
  crv::Diffraction_Pattern p;
  p.ymin = 0.0f;
  p.ymax = 1000.0f;
  const float offset = crv::quickview_offset(p);
  EXPECT_FLOAT_EQ(offset, -140.0f);
  crv::Profile_Info info;
  info.nrefl = 4;
  info.refl_pos = rt::Array1<float>(4);
  info.iphase = rt::Array1<int32_t>(4);
  const float pos[] = {15.0f, 16.0f, 25.0f, 17.0f};
  const int phase[] = {1, 2, 1, 9};
  for (int r = 1; r <= 4; ++r) {
    info.refl_pos(r) = pos[r - 1];
    info.iphase(r) = phase[r - 1];
  }
  // Phase 1 from 0.3 of the offset down by 0.085 of it, phase 2 a tenth
  // lower; 25 lies outside the view, phase 9 (from 1.1 of the offset)
  // below ymin.
  std::vector<crv::Qv_Tick> t = crv::quickview_ticks(info, offset, 10.0f, 20.0f, -150.0f);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_FLOAT_EQ(t[0].x, 15.0f);
  EXPECT_FLOAT_EQ(t[0].y1, -42.0f);
  EXPECT_FLOAT_EQ(t[0].y2, -53.9f);
  EXPECT_FLOAT_EQ(t[1].y1, -56.0f);
  // A view whose bottom cuts the row: the lower end stops there.
  t = crv::quickview_ticks(info, offset, 10.0f, 20.0f, -50.0f);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_FLOAT_EQ(t[0].y2, -50.0f);

  info.nexcl = 3;
  info.excl_min[0] = 5.0f, info.excl_max[0] = 12.0f;
  info.excl_min[1] = 13.0f, info.excl_max[1] = 14.0f;
  info.excl_min[2] = 19.0f, info.excl_max[2] = 30.0f;
  EXPECT_EQ(crv::quickview_masked_regions(info, 10.0f, 20.0f),
            (std::vector<std::pair<float, float>>{{10.0f, 12.0f}, {13.0f, 14.0f}, {19.0f, 20.0f}}));
  EXPECT_TRUE(crv::quickview_masked_regions(info, 14.5f, 18.0f).empty());

  using Titles = std::pair<std::string, std::string>;
  EXPECT_EQ(crv::quickview_axis_titles("2theta"), (Titles{"2Theta", "Intensity (arb. units)"}));
  EXPECT_EQ(crv::quickview_axis_titles("TOF"), (Titles{"TOF (usec)", "Intensity (arb. units)"}));
  EXPECT_EQ(crv::quickview_axis_titles("mono"), (Titles{"Intensity (arb. units)", "Fcalc. - Fobs."}));
  EXPECT_EQ(crv::quickview_axis_titles("d"), (Titles{" ", " "}));
}

}  // namespace
