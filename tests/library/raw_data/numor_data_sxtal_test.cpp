// The single-crystal numors: the loader's dispatch and refusals, the J2,
// ZP4 and YN2 readers on the script's fixtures and on damaged frames, the
// XL9 reader with its frame lists and its header kept between calls, and
// the frame image.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/support/files.h"

namespace {

namespace nd = klvr_numor_data;
namespace nt = klvr_numor_test;
using klvr_test::source_path;

std::string data(const char* name) { return source_path(std::string("tests/library/raw_data/data/") + name).string(); }

rt::View1<const int32_t> list(const std::vector<int32_t>& v) {
  return rt::View1<const int32_t>(v.data(), static_cast<int>(v.size()));
}

// A fixture's frame f as the script writes it: time 1000 f ms, monitor
// 100 f, total 55 f, angle k at 1000 (f + k) mdeg; cell c counts 1000 f + c.
void expect_frame(const nd::Numor_Sxtal_Type& num, int col, int f) {
  EXPECT_FLOAT_EQ(num.frame_values(1, col), 1.0f * f) << col;
  EXPECT_FLOAT_EQ(num.frame_values(2, col), 100.0f * f);
  EXPECT_FLOAT_EQ(num.frame_values(3, col), 55.0f * f);
  for (int k = 1; k <= num.n_angles; ++k) EXPECT_FLOAT_EQ(num.frame_values(3 + k, col), float(f + k));
  for (int c = 1; c <= num.n_pixels; ++c) ASSERT_FLOAT_EQ(num.counts(c, col), float(1000 * f + c)) << col;
}

void expect_header(const nd::Numor_Sxtal_Type& num) {
  EXPECT_EQ(num.principal_angle, 3);
  EXPECT_EQ(num.angle_calc_type, 1);
  EXPECT_EQ(num.header_ints[0], 25);
  EXPECT_EQ(num.header_ints[6], 31);
  EXPECT_FLOAT_EQ(num.hkl_min[2], 3.0f);
  EXPECT_FLOAT_EQ(num.angles[4], 50.0f);
  // Row by row in the file: ub(1, 2) is value 10, ub(2, 1) value 12.
  EXPECT_FLOAT_EQ(num.ub[3], 0.02f);
  EXPECT_FLOAT_EQ(num.ub[1], 0.04f);
  EXPECT_FLOAT_EQ(num.wavelength, 1.54f);
  EXPECT_FLOAT_EQ(num.hkl_max[0], 4.0f);
  EXPECT_FLOAT_EQ(num.delta_hkl[2], 0.3f);
  EXPECT_FLOAT_EQ(num.extra_value, 7.5f);
  EXPECT_FLOAT_EQ(num.scan[1], 0.5f);
  EXPECT_FLOAT_EQ(num.preset, 1000.0f);
  EXPECT_FLOAT_EQ(num.coupling_factor, 2.5f);
  EXPECT_FLOAT_EQ(num.sample_env[4], 1.5f);
}

TEST(NumorDataSxtal, FamilyReadersOnTheFixtures) {
  struct Case {
    const char* file;
    const char* instrument;
    const char* scan;
  };
  for (const Case& c :
       {Case{"j2.numor", " j2", "omega"}, Case{"zp4_area.numor", "ZP4", "omega"}, Case{"yn2.numor", "yn2", "q-scan"}}) {
    nd::Numor_Sxtal_Type num;
    nd::load_sxtal_numor(data(c.file), c.instrument, num);
    ASSERT_FALSE(nd::err_numor_data) << c.file << nt::message();
    EXPECT_EQ(num.numor, 4711);
    EXPECT_EQ(num.header.trimmed(), "HEADER-ONE   28-Dec-26 12:00:00");
    EXPECT_EQ(num.title.trimmed(), std::string(rt::trim(nd::sxtal_instrument)) + " test scan");
    EXPECT_EQ(num.scan_type.trimmed(), c.scan) << c.file;  // a blank scan type is a q-scan
    EXPECT_EQ(num.n_frames, 3);
    EXPECT_EQ(num.n_pixels, 6);
    expect_header(num);
    for (int f = 1; f <= 3; ++f) expect_frame(num, f, f);
  }
}

TEST(NumorDataSxtal, LoaderRefusals) {
  nd::Numor_Sxtal_Type num;
  num.numor = 5;
  nd::load_sxtal_numor("", "J2", num);  // blank: nothing happens
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(num.numor, 5);
  nd::load_sxtal_numor(data("j2.numor"), "J2X", num);
  EXPECT_EQ(nt::message(), " Not Implemented for the SXTAL Instrument name: J2X");
  for (const char* name : {"run.Z", "a.Zfolder/j2.numor"}) {
    nd::load_sxtal_numor(name, "J2", num);
    EXPECT_EQ(nt::message(), " Numor file is compressed. Please uncompress the numor before to use this routine");
  }
  nd::load_sxtal_numor("missing.numor", "ZP4", num);
  EXPECT_EQ(nt::message(), " Problems trying to read the Numor for ZP4 Instrument in file missing.numor");
  nd::load_sxtal_numor(data("j2.numor"), "YN2", num);
  EXPECT_EQ(nt::message(), "This numor does not correspond with YN2 Format");
  // A point-detector numor keeps its texts, nothing of the header after.
  nd::load_sxtal_numor(data("zp4_point.numor"), "ZP4", num);
  EXPECT_EQ(nt::message(), "This numor was made using Point detector in the ZP4 Instrument");
  EXPECT_EQ(num.numor, 4711);
  EXPECT_EQ(num.scan_type.trimmed(), "omega");
  EXPECT_EQ(num.n_frames, 0);
  EXPECT_FALSE(nd::header_only);
}

TEST(NumorDataSxtal, HeaderOnlyLeavesTheFramesOut) {
  nd::Numor_Sxtal_Type num;
  nd::load_sxtal_numor(data("j2.numor"), "J2", num, true);
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  EXPECT_EQ(num.n_frames, 3);
  EXPECT_FALSE(num.counts.allocated());
  EXPECT_FALSE(num.frame_values.allocated());
  EXPECT_FALSE(nd::header_only);
}

// A J2 or YN2 numor of n_angles 2 whose frame 2 holds the values given.
nt::Numor_Writer frame_numor(const std::string& code, const std::vector<float>& frame2, int frames = 2) {
  nt::Numor_Writer w;
  w.r(321);
  w.a(nt::first_a(code));
  w.a(rt::ftext(72, "damaged") + "omega   ");
  w.i(nt::values<int>(31, [&](int k) { return k == 2 ? 2 : k == 5 ? 2 : k == 7 ? frames : k == 24 ? 4 : 0; }));
  w.f(nt::values<float>(50, [](int k) { return float(k); }));
  for (int f = 1; f <= 2; ++f) {
    w.s();
    if (f == 1 || !frame2.empty()) w.f(f == 1 ? std::vector<float>{1000, 10, 20, 3000, 4000} : frame2);
    else
      w.f({}, {});
    w.i({1, 2, 3, 4});
  }
  return w;
}

TEST(NumorDataSxtal, FrameValuesByReader) {
  struct Case {
    const char* code;
    std::vector<float> frame2;
    const char* message;  // empty: read
    const char* scan;
  };
  const std::string bad = "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 2, Numor:000321";
  const std::vector<Case> cases = {
      {"J2", {2000, 30, 40, 5000, 6000}, "", "omega"},
      {"J2", {2000, 30, 40, 5000, 6000, 7000}, "", "q-scan"},  // extra value dropped, q-scan
      {"J2", {2000, 30}, bad.c_str(), "omega"},
      {"J2", {}, "", "omega"},  // no values: the column stays zero
      {"YN2", {2000, 30, 40, 5000}, bad.c_str(), "omega"},
      {"YN2", {2000, 30, 40, 5000, 6000}, "", "omega"},
  };
  for (const Case& c : cases) {
    frame_numor(c.code, c.frame2).save("frame.numor");
    nd::Numor_Sxtal_Type num;
    nd::load_sxtal_numor("frame.numor", c.code, num);
    EXPECT_EQ(nt::message(), c.message) << c.code << " " << c.frame2.size();
    EXPECT_EQ(num.scan_type.trimmed(), c.scan) << c.frame2.size();
    ASSERT_EQ(num.frame_values.rows(), 5);
    EXPECT_FLOAT_EQ(num.frame_values(1, 1), 1.0f);
    if (*c.message == '\0') {
      EXPECT_FLOAT_EQ(num.frame_values(1, 2), c.frame2.empty() ? 0.0f : 2.0f);
      EXPECT_FLOAT_EQ(num.frame_values(5, 2), c.frame2.empty() ? 0.0f : 6.0f);
    }
  }
  // A numor that announces more frames than it holds.
  frame_numor("J2", {2000, 30, 40, 5000, 6000}, 3).save("frame.numor");
  nd::Numor_Sxtal_Type num;
  nd::load_sxtal_numor("frame.numor", "J2", num);
  EXPECT_EQ(nt::message(), "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 3, Numor:000321");
  EXPECT_NE(nd::err_numor_data_where.find("frame.numor"), std::string::npos);
}

TEST(NumorDataSxtal, Xl9AllFramesAndHeader) {
  nd::Numor_Sxtal_Type num;
  nd::load_sxtal_numor(data("xl9.numor"), "XL9", num);
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  EXPECT_EQ(num.header_lines, 40);
  EXPECT_EQ(num.frame_lines, 30);
  EXPECT_EQ(num.n_frames, 10);
  EXPECT_EQ(num.n_pixels, 200);
  EXPECT_EQ(num.numor, 13579);
  EXPECT_EQ(num.scan_type.trimmed(), "omega");
  expect_header(num);
  ASSERT_EQ(num.selected_frames.size(), 10);
  for (int f = 1; f <= 10; ++f) expect_frame(num, f, f);
}

TEST(NumorDataSxtal, Xl9FrameLists) {
  struct Case {
    std::vector<int32_t> frames;
    std::vector<int32_t> loaded;  // empty: refused
  };
  const std::vector<Case> cases = {
      {{0, 3, 3, 99}, {3, 3}}, {{5, 2}, {5, 2}}, {{2}, {2}}, {{10, 1, 10}, {10, 1, 10}}, {{11}, {}}};
  // One record for all: the header stays, each list is read from the
  // position the previous one left.
  nd::Numor_Sxtal_Type num;
  for (const Case& c : cases) {
    nd::load_sxtal_numor(data("xl9.numor"), "XL9", num, std::nullopt, list(c.frames));
    if (c.loaded.empty()) {
      EXPECT_EQ(nt::message(), " Invalid frames selection.");
      continue;
    }
    ASSERT_FALSE(nd::err_numor_data) << nt::message();
    ASSERT_EQ(num.counts.cols(), static_cast<int>(c.loaded.size()));
    for (int i = 1; i <= static_cast<int>(c.loaded.size()); ++i) {
      EXPECT_EQ(num.selected_frames(i), c.loaded[static_cast<std::size_t>(i - 1)]);
      expect_frame(num, i, c.loaded[static_cast<std::size_t>(i - 1)]);
    }
  }
  // A fresh record on the file still connected reads its header again.
  nd::Numor_Sxtal_Type other;
  nd::load_sxtal_numor(data("xl9.numor"), "XL9", other, std::nullopt, list({4}));
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  expect_frame(other, 1, 4);
}

TEST(NumorDataSxtal, Xl9HeaderOnlyTwice) {
  nd::Numor_Sxtal_Type num;
  nd::load_sxtal_numor(data("xl9.numor"), "XL9", num, true);
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  EXPECT_FALSE(num.counts.allocated());
  num.numor = -1;  // a second call on the same file and record changes nothing
  nd::load_sxtal_numor(data("xl9.numor"), "XL9", num, true);
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(num.numor, -1);
}

TEST(NumorDataSxtal, Xl9DamagedFiles) {
  const std::vector<std::string> lines = klvr_test::read_lines(data("xl9.numor"));
  const auto save = [](const std::string& name, const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += l + "\n";
    klvr_test::write_file(name, s);
  };
  nd::Numor_Sxtal_Type num;
  nd::read_numor_xl9("nowhere.numor", num);
  EXPECT_EQ(nt::message(), " The file nowhere.numor does not exist.");
  save("frames_only.numor", std::vector<std::string>(lines.begin() + 40, lines.end()));
  nd::read_numor_xl9("frames_only.numor", num);
  EXPECT_EQ(nt::message(), " frames_only.numor has no header.");
  save("header_only.numor", std::vector<std::string>(lines.begin(), lines.begin() + 40));
  nd::read_numor_xl9("header_only.numor", num);
  EXPECT_EQ(nt::message(), " header_only.numor has no frame.");
  // Another instrument's code.
  std::vector<std::string> other = lines;
  other[16] = "J2  " + other[16].substr(4);
  save("other.numor", other);
  nd::read_numor_xl9("other.numor", num);
  EXPECT_EQ(nt::message(), "This numor does not match with XL9 Format");
  // The header read failed: the next call on the record reads it again
  // instead of working on an empty header.
  EXPECT_EQ(num.file_name.trimmed(), "");
  nd::read_numor_xl9("other.numor", num);
  EXPECT_EQ(nt::message(), "This numor does not match with XL9 Format");
  // Frame 3 (lines 101 to 130) cut short in its counts.
  std::vector<std::string> cut = lines;
  cut[40 + 2 * 30 + 29] = "   junk";
  save("cut.numor", cut);
  nd::read_numor_xl9("cut.numor", num, list({2, 3}));
  EXPECT_EQ(nt::message(), "Problem reading Counts in the Frame: 3");
  expect_frame(num, 1, 2);
  EXPECT_EQ(num.counts(1, 2), 0.0f);
}

TEST(NumorDataSxtal, FrameImageModes) {
  // A 3 x 2 detector (nh 3, nv 2); the frame's counts are 1 .. 6.
  nd::load_default_diffractometer();
  nd::current_instrument.horiz_pxel = 3;
  nd::current_instrument.vert_pxel = 2;
  nd::current_instrument.det_alphas.resize(2, 3, 1.0f);
  nd::current_instrument.det_alphas(2, 1) = 10.0f;  // vertical 2, horizontal 1
  nd::Numor_Sxtal_Type num;
  nd::init_sxtal_numor(num, 1, 6, 2);
  for (int c = 1; c <= 6; ++c) num.counts(c, 2) = float(c);
  struct Case {
    int mode;
    float want[3][2];  // image(h, v)
  };
  const Case cases[] = {{1, {{1, 4}, {2, 5}, {3, 6}}},
                        {2, {{1, 4}, {2, 5}, {3, 6}}},
                        {3, {{5, 6}, {3, 4}, {1, 2}}},   // first nv counts at image(nh, 1 .. nv)
                        {4, {{6, 3}, {5, 2}, {4, 1}}}};  // first count at image(nh, nv)
  for (const Case& c : cases) {
    rt::Array2<float> image;
    nd::numor_frame_image(2, c.mode, num, image);
    ASSERT_FALSE(nd::err_numor_data) << nt::message();
    ASSERT_EQ(image.rows(), 3);
    ASSERT_EQ(image.cols(), 2);
    for (int h = 1; h <= 3; ++h)
      for (int v = 1; v <= 2; ++v) EXPECT_EQ(image(h, v), c.want[h - 1][v - 1]) << c.mode << " " << h << v;
  }
  // Mode 5 keeps the image; the efficiency goes to the pixel it belongs to.
  rt::Array2<float> image(3, 2, 2.0f);
  nd::numor_frame_image(2, 5, num, image, true);
  EXPECT_EQ(image(1, 2), 20.0f);
  EXPECT_EQ(image(2, 1), 2.0f);
  // Frames and detectors beyond the numor are refused.
  nd::numor_frame_image(3, 1, num, image);
  EXPECT_EQ(nt::message(), " Invalid frame number: 3");
  nd::numor_frame_image(0, 1, num, image);
  EXPECT_TRUE(nd::err_numor_data);
  nd::current_instrument.vert_pxel = 3;
  nd::numor_frame_image(1, 1, num, image);
  EXPECT_EQ(nt::message(), " The detector of the current instrument does not fit the numor's frames");
}

}  // namespace
