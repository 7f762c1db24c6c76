// The frame viewer's numor reading and frame image: the fixtures read
// through the facility's reader, frame and projection sums, the strongest
// frame and pixel equal to numpy's; the intensity scales; the titles; the
// refusals and reader errors with their boxes and the list they leave; the
// instrument list, the image for a detector size, the directory listing
// and the year list.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/curvix/screens/detector2d/viewer_session.h"

namespace {

namespace nd = klvr_numor_data;
using curvix_viewer_test::load_npy;
using curvix_viewer_test::ViewerSession;

// Drives the viewer without its window: a test sets fields of the shared crv::frame_viewer, calls
// one of its functions and checks the fields it leaves. Numors come in through read_from, given an
// instrument entry, a fixture folder and a numor range, and the message texts raised on the way
// are collected in boxes. Order matters: the instrument is chosen before a read, since it fixes
// the detector size, and numor, frame, projection and scale are set before build_frame_image,
// which fills frame_image from them. Numors, frames and pixels count from 1, whereas the numpy
// arrays count from 0.
class FrameNumors : public ViewerSession {};

// Sum of the map over all pixels.
double map_sum() {
  const auto& m = crv::frame_viewer.frame_image;
  double s = 0;
  // Both indices of the map run from 1 up to and including its extent. Adding in double keeps sums
  // of whole counts exact, so they can be compared with ==.
  for (int j = 1; j <= m.cols(); ++j)
    for (int i = 1; i <= m.rows(); ++i) s += m(i, j);
  return s;
}

TEST_F(FrameNumors, FrameAndProjectionSumsStrongestEqualNumpy) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "spots", 1001, 1004)) << (boxes.empty() ? "" : boxes[0]);
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(v.loaded_numor_count, 4);
  EXPECT_TRUE(v.numors_loaded);
  EXPECT_EQ(v.shown_numor, 1001);
  EXPECT_EQ(v.current_numor, 1);
  for (int number : {1001, 1002, 1003, 1004}) {
    SCOPED_TRACE(number);
    // The position in the loaded list, not the numor itself, is what current_numor takes; a result
    // below 1 must not be used as an index.
    const int pos = crv::find_loaded_numor(number);
    ASSERT_GE(pos, 1);
    v.current_numor = pos;
    const std::string stem = "expected_00" + std::to_string(number);
    const auto frames = load_npy(stem + "_frames.npy");
    // Setting current_numor does not refresh nframes, so this also requires the fixture at hand to
    // have as many frames as the count already held.
    ASSERT_EQ(static_cast<int>(frames.size()), v.nframes);
    v.projection_mode = false;
    for (int f = 1; f <= v.nframes; ++f) {
      v.current_frame = f;
      crv::build_frame_image();
      // The expected values are raw sums, so intensity_scale has to be 0 here; a log or root map
      // would not add up to them.
      EXPECT_EQ(map_sum(), frames[static_cast<std::size_t>(f - 1)]) << "frame " << f;
    }
    v.projection_mode = true;
    v.current_frame = 99;  // not looked at
    crv::build_frame_image();
    const auto proj = load_npy(stem + "_projection.npy");  // [i - 1][j - 1]
    ASSERT_EQ(proj.size(), 32u * 32u);
    int wrong = 0;
    // The file is stored with i as the slow index: pixel (2, 3) is element 1 * 32 + 2 = 34.
    for (int i = 1; i <= 32; ++i)
      for (int j = 1; j <= 32; ++j)
        if (v.frame_image(i, j) != static_cast<float>(proj[static_cast<std::size_t>((i - 1) * 32 + (j - 1))])) ++wrong;
    EXPECT_EQ(wrong, 0);
    int32_t frame = 0, pixel = 0;
    crv::find_strongest_frame(v.sxtal_numors(pos), frame, pixel);
    const auto strongest = load_npy(stem + "_strongest.npy");
    EXPECT_EQ(frame, static_cast<int>(strongest[0]));
    EXPECT_EQ(pixel, static_cast<int>(strongest[1]));
  }
  // The tie of 1002: frame 2 before frame 3, pixel 8 before pixel 41.
  int32_t frame = 0, pixel = 0;
  // Equal counts go to the first one met; a search that also replaced its maximum on equality
  // would answer frame 3 or pixel 41.
  crv::find_strongest_frame(v.sxtal_numors(crv::find_loaded_numor(1002)), frame, pixel);
  EXPECT_EQ(frame, 2);
  EXPECT_EQ(pixel, 8);
}

// 1002 is read alone so that it is the first numor; the read itself must then move current_frame
// to 2 instead of leaving it at 1.
TEST_F(FrameNumors, ReadShowsTheStrongestFrameOfTheFirstNumor) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "spots", 1002, 1002));
  EXPECT_EQ(v.current_frame, 2);
  EXPECT_EQ(v.strongest_pixel, 8);
  EXPECT_EQ(v.nframes, 3);
}

TEST_F(FrameNumors, TheLargeDetectorMapIsLaidOutByPixelIndex) {
  // Entry 4: the code of entry 3 with a 128 x 128 detector; counts i + 2 j.
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(4, "big", 777, 777));
  EXPECT_EQ(rt::trim(v.instrument_code), "J2");
  ASSERT_EQ(v.frame_image.rows(), 128);
  ASSERT_EQ(v.frame_image.cols(), 128);
  crv::build_frame_image();
  int wrong = 0;
  // The weights of i and j differ on purpose: pixel (1, 2) holds 5 and pixel (2, 1) holds 4, so a
  // transposed map is caught, which i + j would let through.
  for (int j = 1; j <= 128; ++j)
    for (int i = 1; i <= 128; ++i)
      if (v.frame_image(i, j) != static_cast<float>(i + 2 * j)) ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST_F(FrameNumors, IntensityScales) {
  struct Case {
    float v;
    int scale;
    float want;
  };
  // Scale 0 passes the value on, 1 is the natural logarithm and 2 the square root. Results that
  // would be negative or undefined become 0: log(0.5) is about -0.69 and gives 0, as does the root
  // of -4.
  const Case cases[] = {
      {5.0f, 0, 5.0f},   {-3.0f, 0, -3.0f},         {1.0f, 1, 0.0f},  {0.5f, 1, 0.0f},
      {0.0f, 1, 0.0f},   {-2.0f, 1, 0.0f},          {100.0f, 1, std::log(100.0f)},
      {0.0f, 2, 0.0f},   {-4.0f, 2, 0.0f},          {0.25f, 2, 0.5f}, {81.0f, 2, 9.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(crv::apply_intensity_scale(c.v, c.scale), c.want) << c.v << " " << c.scale;
  // Applied to the summed map, not to each frame.
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  v.projection_mode = true;
  crv::build_frame_image();
  // Taken before the scale changes, because the next build overwrites the map.
  const float sum11 = v.frame_image(1, 1);
  v.intensity_scale = 2;
  crv::build_frame_image();
  // The order shows in the numbers: frames with 9 and 16 give sqrt(25) = 5, while scaling each
  // frame first would give 3 + 4 = 7.
  EXPECT_FLOAT_EQ(v.frame_image(1, 1), sum11 > 0 ? std::sqrt(sum11) : 0.0f);
}

TEST_F(FrameNumors, Titles) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "spots", 1001, 1003));
  v.current_frame = 3;
  // The numor is right-aligned in eight characters after its colon and the frame in four.
  EXPECT_EQ(crv::frame_map_title(), "2D contour plot, Numor:    1001  Frame:   3");
  v.projection_mode = true;
  EXPECT_EQ(crv::frame_map_title(), "2D contour plot of projection for all frames");
}

TEST_F(FrameNumors, RefusalsAndReaderErrorsKeepTheList) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  // Empty range and no detector: nothing changes.
  crv::choose_instrument(3);
  // Entry 3 has a detector, so only the reversed range can refuse this call; the next one has a
  // valid range and no detector.
  EXPECT_FALSE(crv::read_numor_range(20, 10));
  crv::choose_instrument(1);
  EXPECT_FALSE(crv::read_numor_range(10, 20));
  EXPECT_EQ(boxes, (std::vector<std::string>{"info: No Numors for allocating are present!!!",
                                             "info: Pixels by Frame is zero!!!"}));
  // A good read, then reads that fail on their files.
  ASSERT_TRUE(read_from(3, "spots", 1001, 1003));
  ASSERT_EQ(v.loaded_numor_count, 3);
  // Leaves the position beyond what the first failing read keeps, so that read has to pull it back
  // from 3.
  v.current_numor = 3;
  struct Case {
    const char* what;
    int entry;
    std::vector<std::string> names;
    int loaded;  // numors left in the list
    std::string box;
  };
  const std::string spots = curvix_viewer_test::fixture_dir("spots");
  const std::string packed = curvix_viewer_test::fixture_dir("compressed");
  const Case cases[] = {
      {"missing file after one good", 3, {"001001", "001009"}, 1,
       "info:  Problems trying to read the Numor for J2 Instrument in file " + spots + "001009"},
      {"compressed", 3, {"001001", "../compressed/001005.Z"}, 1,
       "info:  Numor file is compressed. Please uncompress the numor before to use this routine"},
      {"unknown instrument", 7, {"001001"}, 0, "info:  Not Implemented for the SXTAL Instrument name: QM7"},
      {"powder instrument stops at the first file", 2, {"001001", "001002"}, 0,
       "info:  Not Implemented for the SXTAL Instrument name: VK3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    crv::choose_instrument(c.entry);
    nd::set_instrument_folders(std::string_view(spots));
    v.dir_numor_names = c.names;
    v.dir_numor_numbers.clear();
    // Numbers are paired with names by position, not parsed: "001009" and "001005.Z" both stand as
    // 1002, inside the range asked for below.
    for (std::size_t k = 0; k < c.names.size(); ++k) v.dir_numor_numbers.push_back(1001 + static_cast<int>(k));
    v.dir_numor_count = static_cast<int>(c.names.size());
    // Entry 7 brings a 0 x 0 detector, which would be refused before any file is opened. The
    // fixture's size is forced so that the reader's own error is reached; npix has to agree with
    // npx * npy.
    v.npx = v.npy = 32;
    v.npix = 1024;
    EXPECT_FALSE(crv::read_numor_range(1001, 1010));
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 tests only that the box begins with the expected text; whatever
    // follows is left open.
    EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
    EXPECT_EQ(v.loaded_numor_count, c.loaded);
    // Nothing reads outside the shortened list.
    EXPECT_LE(v.current_numor, v.loaded_numor_count);
    EXPECT_EQ(crv::shown_record() == nullptr, v.current_numor == 0);
    EXPECT_TRUE(v.numors_loaded);  // kept from the good read
    // A failed read uses up the directory listing too, which is why every case fills it anew.
    EXPECT_TRUE(v.dir_numor_names.empty());
  }
}

TEST_F(FrameNumors, InstrumentListAndImageAllocation) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  struct Case {
    int entry;
    std::string code;
    int npx, npy;
    bool chosen;
  };
  const Case cases[] = {{1, "", 0, 0, false},       {2, "VK3", 3200, 128, true}, {3, "J2", 32, 32, true},
                        {4, "J2", 128, 128, true},  {5, "ZP4", 32, 32, true},    {6, "YN2", 640, 256, true},
                        {7, "QM7", 0, 0, false},    {8, "2DMatrix", 0, 0, false}};
  // The order of the entries counts: 7 and 8 have no detector, so the 640 rows of entry 6 are
  // still there after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    crv::choose_instrument(c.entry);
    EXPECT_EQ(rt::trim(v.instrument_code), c.code);
    EXPECT_EQ(v.instrument_code.size(), 12u);
    EXPECT_EQ(v.npx, c.npx);
    EXPECT_EQ(v.npy, c.npy);
    // Being chosen goes with having a detector size, not with having a code: QM7 and 2DMatrix set
    // their code and still count as not chosen.
    EXPECT_EQ(v.instrument_chosen, c.chosen);
    EXPECT_EQ(v.npix, c.npx * c.npy);
    if (c.npx > 0) {
      EXPECT_EQ(v.frame_image.rows(), c.npx);
      EXPECT_EQ(v.image_y.size(), c.npy);
      EXPECT_EQ(v.image_x(c.npx), static_cast<float>(c.npx));
    }
  }
  // A 0 x 0 entry keeps the former map (entry 8 after entry 6).
  EXPECT_EQ(v.frame_image.rows(), 640);
  // With the instrument settings any entry takes the instrument file's
  // detector and name.
  nd::Read_Current_Instrm(klvr_test::source_path("tests/library/raw_data/data/full.instr").string());
  ASSERT_FALSE(nd::err_numor_data) << nd::err_numor_data_mess;
  v.load_instrument_settings = true;
  // Entries 1 and 7 have no size of their own and were not chosen above; here they are.
  for (int entry : {1, 3, 7}) {
    crv::choose_instrument(entry);
    EXPECT_EQ(v.npx, nd::current_instrument.horiz_pxel);
    EXPECT_EQ(v.npy, nd::current_instrument.vert_pxel);
    EXPECT_EQ(v.instrument_code, std::string(nd::current_instrument.name.view()));
    EXPECT_TRUE(v.instrument_chosen);
  }
}

TEST_F(FrameNumors, DirectoryListing) {
  namespace fs = std::filesystem;
  // The folder is emptied first, since files left from an earlier run would change the count and
  // the limits. It returns the path so that it can stand inside the call.
  const auto make = [](const std::string& dir, const std::vector<std::string>& names) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& n : names) std::ofstream(dir + "/" + n) << "x\n";
    return dir;
  };
  std::vector<std::string> numbered;
  for (int k = 1000; k <= 1010; ++k) numbered.push_back(std::to_string(k));
  const crv::Numor_Listing a = crv::Detector2D_ListNumors_in(make("listing_numbers", numbered));
  EXPECT_TRUE(a.listed);
  EXPECT_EQ(a.first, 1000);
  EXPECT_EQ(a.last, 1010);
  EXPECT_TRUE(a.any_positive);
  EXPECT_EQ(a.proposed_first, 1000);
  EXPECT_EQ(a.proposed_last, 1004);  // position 11 / 2 = 5 of the listing
  EXPECT_EQ(crv::frame_viewer.dir_numor_count, 11);

  const crv::Numor_Listing b = crv::Detector2D_ListNumors_in(make("listing_words", {"notes.txt", "a12", "12b"}));
  // With no name that is an integer, first is the largest 32-bit value and last is -1, a reversed
  // range. "12b" does not count as 12.
  EXPECT_EQ(b.first, 2147483647);
  EXPECT_EQ(b.last, -1);
  EXPECT_FALSE(b.any_positive);

  const crv::Numor_Listing c = crv::Detector2D_ListNumors_in(make("listing_one", {"004711"}));
  EXPECT_EQ(c.proposed_first, 4711);
  // Half of one name is position 0, which is no entry, so the proposal must stay on the single
  // numor.
  EXPECT_EQ(c.proposed_last, 4711);  // the only numor

  const crv::Numor_Listing d = crv::Detector2D_ListNumors_in(make("listing_empty", {}));
  EXPECT_TRUE(d.listed);
  EXPECT_EQ(crv::frame_viewer.dir_numor_count, 0);
  // A blank folder name is not listed at all, unlike the empty folder above, which is listed with
  // count 0.
  EXPECT_FALSE(crv::Detector2D_ListNumors_in("   ").listed);

  // The whole name must be one integer, with blanks around it and a sign allowed. Anything else
  // gives -1, including 9999999999, which exceeds 2147483647.
  const std::pair<const char*, int> names[] = {{"001234", 1234}, {" 17 ", 17}, {"+5", 5},     {"-3", -3},
                                               {"12.Z", -1},     {"", -1},     {"9999999999", -1}, {"1e3", -1}};
  for (const auto& [n, want] : names) EXPECT_EQ(crv::numor_number_of(n), want) << "'" << n << "'";
}

TEST_F(FrameNumors, YearList) {
  const auto y = crv::build_year_list(2013);
  EXPECT_EQ(y[0], "----");
  EXPECT_EQ(y[1], "1973");
  // Entry k holds the year 1972 + k, so 2013 is entry 41 and the entries after it stay blank.
  EXPECT_EQ(y[41], "2013");
  EXPECT_EQ(rt::trim(y[42]), "");
  // The list holds up to 2071; later clocks add nothing more.
  const auto late = crv::build_year_list(2090);
  // 2090 would need entry 118; the list ends at entry 99, which is 1972 + 99 = 2071.
  EXPECT_EQ(late[99], "2071");
}

}  // namespace
