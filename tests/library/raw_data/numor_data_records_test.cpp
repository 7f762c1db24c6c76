// The numor records, their lists and the check of a numor file's header
// and frame lines.
#include <string>

#include <gtest/gtest.h>

#include "library/math/string_utilities.h"
#include "library/raw_data/numor_data.h"
#include "platform/runtime/units.h"
#include "tests/library/raw_data/numor_fixtures.h"

namespace {

namespace nd = klvr_numor_data;
using klvr_numor_test::message;

// Checks how numor records and lists of them are initialised and sized, then how a numor file is
// measured by its lines of S characters. A default record holds zero characters and no arrays; the
// initialisers blank the texts and create the arrays for which usable sizes are given. The last
// test depends on its own order, as its second part needs a file that the first part left open.
TEST(NumorDataRecords, DefaultHasZeroCharactersInitialiserBlanks) {
  nd::Numor_Powder_Type p;
  EXPECT_EQ(p.title.view(), std::string(32, '\0'));
  EXPECT_EQ(p.instrument.view(), std::string(12, '\0'));
  nd::init_powder_numor(p);
  EXPECT_EQ(p.title.view(), std::string(32, ' '));
  EXPECT_EQ(p.scan_type.view(), std::string(8, ' '));
  nd::Numor_Sxtal_Type s;
  EXPECT_EQ(s.file_name.view(), std::string(512, '\0'));
  nd::init_sxtal_numor(s, 2, 4, 3);
  EXPECT_EQ(s.file_name.view(), std::string(512, ' '));
  EXPECT_EQ(s.frame_values.rows(), 2);
  EXPECT_EQ(s.counts.cols(), 3);
  EXPECT_FALSE(s.selected_frames.allocated());
}

TEST(NumorDataRecords, InitialiserSizes) {
  struct Case {
    std::optional<int32_t> angles, pixels, frames;
    // Each array needs both of its sizes: frame_values takes angles by frames, counts takes pixels
    // by frames. With 64 pixels but no frame number neither is created, and with -1 angles only
    // counts is.
    int fv_rows, fv_cols, c_rows, c_cols;
  } cases[] = {
      {4, 1600, 1, 4, 1, 1600, 1},
      {std::nullopt, 64, 0, 0, 0, 0, 0},
      {3, std::nullopt, 5, 3, 5, 0, 0},
      {-1, 10, 2, 0, 0, 10, 2},
  };
  for (const auto& c : cases) {
    nd::Numor_Powder_Type p;
    // Old counts of ones, so that leftovers show: they must be gone where no new size is given,
    // and replaced by zeros where one is.
    p.counts.resize(7, 7, 1.0f);
    nd::init_powder_numor(p, c.angles, c.pixels, c.frames);
    // The size is stored as given, so -1 stays -1 although no array comes of it.
    EXPECT_EQ(p.n_angles, c.angles.value_or(0));
    EXPECT_EQ(p.n_pixels, c.pixels.value_or(0));
    EXPECT_EQ(p.n_frames, c.frames.value_or(0));
    EXPECT_EQ(p.frame_values.rows(), c.fv_rows);
    EXPECT_EQ(p.frame_values.cols(), c.fv_cols);
    EXPECT_EQ(p.counts.rows(), c.c_rows);
    EXPECT_EQ(p.counts.cols(), c.c_cols);
    if (p.counts.allocated()) {
      EXPECT_EQ(p.counts(c.c_rows, c.c_cols), 0.0f);
    }
  }
}

TEST(NumorDataRecords, Lists) {
  rt::Array1<nd::Numor_Powder_Type> list;
  // Pixels before angles in the list routine.
  nd::alloc_powder_numors(2, 1600, 4, 1, list);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list(2).counts.rows(), 1600);
  EXPECT_EQ(list(2).frame_values.rows(), 4);
  // Growing the list without sizes must not carry over the arrays of the earlier elements.
  nd::alloc_powder_numors(3, std::nullopt, std::nullopt, std::nullopt, list);
  ASSERT_EQ(list.size(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(list(i).title.view(), std::string(32, ' '));
    EXPECT_FALSE(list(i).counts.allocated() || list(i).frame_values.allocated());
  }
  // A negative length gives an empty list, not an error.
  nd::alloc_powder_numors(-2, std::nullopt, std::nullopt, std::nullopt, list);
  EXPECT_EQ(list.size(), 0);
  rt::Array1<nd::Numor_Sxtal_Type> sx;
  nd::alloc_sxtal_numors(2, 0, 0, 0, sx);
  EXPECT_EQ(sx.size(), 2);
  EXPECT_EQ(sx(1).header.view(), std::string(32, ' '));
}

TEST(NumorDataRecords, CheckNumorFile) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "header line\n";
  text += "SSSSSSSSSS\n";
  for (int i = 0; i < 12; ++i) text += "frame line\n";
  text += "SSSSSSSSSS\nmore\n";
  klvr_test::write_file("check_ok", text);
  klvr_test::write_file("check_no_header", "SSSSSSSSSS\nline\n");
  klvr_test::write_file("check_no_frame", "head\nSSSSSSSSSS\n");
  struct Case {
    std::string file, message;
    // The frame length includes its opening S line: 1 + 12 = 13 for check_ok, where the next S
    // line ends the count. A frame of 1 is therefore an S line with nothing after it.
    int header, frame;
  } cases[] = {
      {"check_ok", "", 30, 13},
      {"check_no_header", " check_no_header has no header.", 0, 1},
      {"check_no_frame", " check_no_frame has no frame.", 1, 1},
      {"check_missing", " The file check_missing does not exist.", 0, 1},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that both results are set even when the check fails.
    int32_t h = -1, f = -1;
    nd::check_numor_file(c.file, h, f);
    EXPECT_EQ(nd::err_numor_data, !c.message.empty()) << c.file;
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(h, c.header) << c.file;
    EXPECT_EQ(f, c.frame) << c.file;
    if (!c.message.empty()) {
      EXPECT_NE(nd::err_numor_data_where.find(c.file), std::string::npos);
    }
  }
  // Already open: rewound and read on its own unit.
  const int unit = rt::unit_of_file("check_ok");
  // The check in the loop left the file connected, and the call below relies on that.
  ASSERT_GT(unit, 0);
  int32_t h = 0, f = 0;
  nd::check_numor_file("check_ok", h, f);
  EXPECT_EQ(rt::unit_of_file("check_ok"), unit);
  EXPECT_EQ(h, 30);
  // Units outlast the test, so the files are disconnected before other tests run in the same
  // process.
  for (const auto& c : cases) rt::close_unit(rt::unit_of_file(c.file));
}

}  // namespace
