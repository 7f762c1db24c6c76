// The frame viewer's set-up: the UB text of dialog 181 written and read
// (two-line and five-line texts, rows that fail), the typed matrix kept for
// later numors, the detector geometry chosen by instrument code or taken
// from the instrument file, and the folder of a numor found by the search.
#include <gtest/gtest.h>

#include "library/sxtal/sxtal_angles.h"
#include "tests/curvix/screens/detector2d/viewer_session.h"

namespace {

namespace nd = klvr_numor_data;
namespace sa = klvr_sxtal_angles;
using curvix_viewer_test::ViewerSession;

class FrameSetup : public ViewerSession {};

TEST_F(FrameSetup, UbTextRowsAndLineBreaks) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  const std::array<float, 9> ub = {1.0f, 4.0f, 7.0f, 2.0f, 5.0f, 8.0f, 3.0f, 6.0f, 9.5f};  // columns
  EXPECT_EQ(crv::ub_text(ub, "\n"),
            "  1.000000  2.000000  3.000000\n  4.000000  5.000000  6.000000\n  7.000000  8.000000  9.500000");
  EXPECT_EQ(crv::ub_text(ub, "\r\n").find("\r\n"), 30u);
  // Three lines read back whole (CR LF as well as LF).
  for (const char* lb : {"\n", "\r\n"}) {
    v = crv::Frame_Viewer{};
    EXPECT_TRUE(crv::read_ub_text(crv::ub_text(ub, lb), lb));
    EXPECT_TRUE(v.ub_typed);
    EXPECT_EQ(v.typed_ub, ub);
  }
  // Two lines: row 2 is empty and keeps its values, row 3 the second line.
  v = crv::Frame_Viewer{};
  v.typed_ub = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_TRUE(crv::read_ub_text("0.1 0.2 0.3\n0.7,0.8,0.9", "\n"));
  EXPECT_EQ(v.typed_ub, (std::array<float, 9>{0.1f, 9, 0.7f, 0.2f, 9, 0.8f, 0.3f, 9, 0.9f}));
  // Five lines: row 2 is everything between the first and last break.
  v = crv::Frame_Viewer{};
  EXPECT_TRUE(crv::read_ub_text("1 2 3\n4 5\n6\n7 8\n10 11 12", "\n"));
  EXPECT_EQ(v.typed_ub, (std::array<float, 9>{1, 4, 10, 2, 5, 11, 3, 6, 12}));
  // Row 3 unreadable: the box, rows 1 and 2 taken, ub_typed as it was.
  v = crv::Frame_Viewer{};
  EXPECT_FALSE(crv::read_ub_text("1 2 3\n4 5 6\n7 x 9", "\n"));
  EXPECT_FALSE(v.ub_typed);
  EXPECT_EQ(v.typed_ub, (std::array<float, 9>{1, 4, 0, 2, 5, 0, 3, 6, 0}));
  EXPECT_EQ(boxes, std::vector<std::string>{"info:  Error reading the UB-Matrix"});
  // A non-finite number fails its row.
  boxes.clear();
  EXPECT_FALSE(crv::read_ub_text("1 2 3\n4 5 6\n7 nan 9", "\n"));
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(FrameSetup, TypedMatrixReplacesEveryNumorsOwn) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(crv::read_ub_text("0.2 0 0\n0 0.25 0\n0 0 0.5", "\n"));
  ASSERT_TRUE(read_from(3, "grid", 2001, 2001));
  crv::set_up_orientation();
  EXPECT_FLOAT_EQ(nd::current_orientation.ub_inverse(1, 1), 5.0f);
  EXPECT_FLOAT_EQ(nd::current_orientation.ub_inverse(3, 3), 2.0f);
  EXPECT_FLOAT_EQ(nd::current_orientation.wavelength, v.sxtal_numors(1).wavelength);
  // A second read keeps the typed matrix.
  ASSERT_TRUE(read_from(3, "grid", 2001, 2001));
  crv::set_up_orientation();
  EXPECT_FLOAT_EQ(nd::current_orientation.ub_inverse(2, 2), 4.0f);
}

TEST_F(FrameSetup, DetectorGeometryByInstrumentCode) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "grid", 2001, 2001));
  struct Case {
    const char* code;
    float distance, h_size, v_size;
    int nh, nv, type;
  };
  const Case cases[] = {
      {"J2", 488, 2, 2, 32, 32, 2},       {"j2", 488, 2, 2, 32, 32, 2},         {"ZP4", 488, 2, 2, 32, 32, 2},
      {"zp4", 488, 2, 2, 32, 32, 2},      {"XL9", 488, 1, 1, 128, 128, 2},      {"xl9", 488, 1, 1, 128, 128, 2},
      {"Xl9", 488, 1, 1, 128, 128, 2},    {"YN2", 760, 2.5, 1.56f, 640, 256, 3}, {"yn2", 760, 2.5, 1.56f, 640, 256, 3},
      {"Yn2", 488, 2, 2, 32, 32, 2},      {"QM7", 488, 2, 2, 32, 32, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    v.instrument_code = rt::ftext(12, c.code);
    crv::set_up_orientation();
    const sa::Detector_Geometry& g = sa::detector_geometry;
    EXPECT_EQ(g.distance, c.distance);
    EXPECT_EQ(g.h_size, c.h_size);
    EXPECT_EQ(g.v_size, c.v_size);
    EXPECT_EQ(g.nh, c.nh);
    EXPECT_EQ(g.nv, c.nv);
    EXPECT_EQ(g.type, c.type);
  }
  // Nothing happens without a chosen instrument.
  sa::detector_geometry = sa::Detector_Geometry{};
  v.instrument_chosen = false;
  crv::set_up_orientation();
  EXPECT_EQ(sa::detector_geometry.nh, 0);
  // With the instrument settings the instrument file's detector.
  nd::Read_Current_Instrm(klvr_test::source_path("tests/library/raw_data/data/full.instr").string());
  ASSERT_FALSE(nd::err_numor_data) << nd::err_numor_data_mess;
  v.instrument_chosen = true;
  v.load_instrument_settings = true;
  crv::set_up_orientation();
  const nd::Instrument_Setup_Type& in = nd::current_instrument;
  EXPECT_EQ(sa::detector_geometry.nh, in.horiz_pxel);
  EXPECT_EQ(sa::detector_geometry.nv, in.vert_pxel);
  EXPECT_FLOAT_EQ(sa::detector_geometry.distance, in.dist_sdetr);
  EXPECT_FLOAT_EQ(sa::detector_geometry.h_size, in.horiz_size / static_cast<float>(in.horiz_pxel));
}

TEST_F(FrameSetup, FolderOfAFoundNumor) {
  // The separator of the host: a found path holds its folder before the name.
  EXPECT_EQ(crv::numor_folder_of("/data/zqh/J2/012345"), "/data/zqh/J2/");
  EXPECT_EQ(crv::numor_folder_of("012345"), "");
  EXPECT_EQ(crv::numor_folder_of("/012345"), "/");
}

}  // namespace
