// The powder numor readers and the loader on numors of the tests' making,
// and their refusals of damaged numors.
#include <string>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "tests/library/raw_data/numor_fixtures.h"

namespace {

namespace nd = klvr_numor_data;
namespace nt = klvr_numor_test;
using nt::message;

// Builds small numors with the fixture writers, saves them and reads them back, either through the
// loader that picks a reader by instrument name or through a reader directly. The data lands in a
// record, while failure is reported in the shared err_numor_data flag and its message, which have
// to be looked at before the next call replaces them. Several tests reuse one record, so they also
// show that a later read clears what an earlier one left. Counts and frame values are indexed from
// 1, scan and sample_env from 0.
TEST(NumorDataPowder, Rx6) {
  nt::rx6_numor().save("rx6_ok");
  nd::Numor_Powder_Type num;
  nd::load_powder_numor("rx6_ok", "RX6", num);
  ASSERT_FALSE(nd::err_numor_data) << message();
  EXPECT_EQ(num.numor, 654321);
  EXPECT_EQ(num.instrument.trimmed(), "RX6");
  EXPECT_EQ(num.header.view(), rt::ftext(32, "HEADER-ONE   header two text"));
  EXPECT_EQ(num.title.trimmed(), "NiO--Ni powder");
  EXPECT_EQ(num.scan_type.trimmed(), "2theta");
  EXPECT_FLOAT_EQ(num.wavelength, 2.52f);
  EXPECT_FLOAT_EQ(num.monitor, 4000.0f);
  EXPECT_FLOAT_EQ(num.count_time, 60.0f);
  EXPECT_FLOAT_EQ(num.sample_env[2], 3.5f);
  EXPECT_FLOAT_EQ(num.scan[0], 10.0f);
  EXPECT_FLOAT_EQ(num.scan[1], 0.1f);
  // Fatal if it fails, since the next line indexes cell 1600 and must not run on an array of
  // another size.
  ASSERT_EQ(num.counts.rows(), 1600);
  EXPECT_EQ(num.counts(1600, 1), 1700.0f);

  // A J block of 1599 values: header read, no counts, no error.
  nt::rx6_numor(654321, 1599).save("rx6_short");
  // The record still holds the 1600 counts of the load above, so finding them unallocated
  // afterwards shows that the reader drops old counts even when it has none to store.
  nd::read_numor_rx6("rx6_short", num);
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(num.numor, 654321);
  EXPECT_FALSE(num.counts.allocated());
}

TEST(NumorDataPowder, Vk3HeaderOnlyThenFull) {
  nt::vk3_numor(1234, 3, 150.0f, 0.05f, [](int c, int k) { return 10 * c + k; }).save("vk3_ok");
  nd::Numor_Powder_Type num;
  // A leading blank and lower case in the name must still select the VK3 reader; the last argument
  // asks for the header only.
  nd::load_powder_numor("vk3_ok", " vk3", num, true);
  ASSERT_FALSE(nd::err_numor_data) << message();
  // The header-only request sits in a shared flag. It has to be down again after the load, because
  // the direct reader call further on passes no such argument and must deliver the counts.
  EXPECT_FALSE(nd::header_only);
  EXPECT_EQ(num.n_frames, 3);
  EXPECT_EQ(num.n_pixels, 25);
  EXPECT_EQ(num.n_angles, 2);
  EXPECT_FLOAT_EQ(num.wavelength, 2.4f);
  EXPECT_FALSE(num.counts.allocated() || num.frame_values.allocated());
  // The monitor stays zero here and becomes 2000 in the full read below: for this format it is not
  // filled from the header.
  EXPECT_EQ(num.monitor, 0.0f);
  // Texts no block sets keep their zero characters (no initialiser).
  EXPECT_EQ(num.header.view().substr(0, 10), "HEADER-ONE");

  nd::read_numor_vk3("vk3_ok", num);
  ASSERT_FALSE(nd::err_numor_data) << message();
  ASSERT_EQ(num.counts.cols(), 3);
  // Pixel 25 of frame 3 was written as 10 * 25 + 3 = 253, so the first index is the pixel and the
  // second the frame.
  EXPECT_EQ(num.counts(25, 3), 253.0f);
  EXPECT_EQ(num.counts(1, 1), 11.0f);
  EXPECT_FLOAT_EQ(num.frame_values(3, 2), 150.05f);
  EXPECT_FLOAT_EQ(num.frame_values(1, 1), 2.0f);
  EXPECT_FLOAT_EQ(num.count_time, 6.0f);
  EXPECT_FLOAT_EQ(num.monitor, 2000.0f);
}

TEST(NumorDataPowder, Vk3FrameLengthFollowsTheHeader) {
  // 10 pixels: frames of 14 values, not 29.
  nt::vk3_numor(
      77, 4, 20.0f, 0.1f, [](int c, int k) { return 100 * k + c; }, 10)
      .save("vk3_10");
  nd::Numor_Powder_Type num;
  nd::read_numor_vk3("vk3_10", num);
  ASSERT_FALSE(nd::err_numor_data) << message();
  for (int k = 1; k <= 4; ++k) {
    // With 14 values to a frame, frame 2 starts at value 15 of the block. A fixed length of 29
    // would still get frame 1 right, so the later frames are the ones that matter.
    EXPECT_EQ(num.counts(1, k), 100.0f * k + 1) << k;
    EXPECT_EQ(num.counts(10, k), 100.0f * k + 10) << k;
    EXPECT_FLOAT_EQ(num.frame_values(2, k), 1000.0f * k);
  }
}

TEST(NumorDataPowder, Qm7Layouts) {
  struct Case {
    int numor;
    bool two_f;
    float step;
  } cases[] = {{102576, false, 0.2f}, {102577, true, 0.1f}};
  for (const auto& c : cases) {
    // Both cases write the same file name, so each numor is loaded in both modes before the next
    // one overwrites it.
    nt::qm7_numor(c.numor, c.two_f).save("qm7");
    for (bool only : {true, false}) {
      // A fresh record for each load, so that allocated() below speaks of this load and not of the
      // one before.
      nd::Numor_Powder_Type num;
      nd::load_powder_numor("qm7", "qm7", num, only);
      ASSERT_FALSE(nd::err_numor_data) << message();
      EXPECT_FLOAT_EQ(num.scan[1], c.step);
      EXPECT_EQ(num.n_pixels, 100);
      EXPECT_FLOAT_EQ(num.monitor, 500.0f);
      EXPECT_FLOAT_EQ(num.count_time, 30.0f);
      EXPECT_FLOAT_EQ(num.scan[0], 5.0f);
      EXPECT_FLOAT_EQ(num.wavelength, 2.52f);
      if (c.two_f) {
        // Two-F: counts created even header-only, zero then.
        ASSERT_TRUE(num.counts.allocated());
        EXPECT_EQ(num.counts(100, 1), only ? 0.0f : 1000.0f);
        EXPECT_EQ(num.header_ints[0], 25);
      } else {
        // With a single F block the counts exist exactly when the frames were asked for.
        EXPECT_EQ(num.counts.allocated(), !only);
        if (!only) {
          EXPECT_EQ(num.counts(100, 1), 1000.0f);
        }
        EXPECT_EQ(num.header_ints[0], 88);
      }
    }
  }
}

TEST(NumorDataPowder, Tz5) {
  nt::tz5_numor().save("tz5_ok");
  nd::Numor_Powder_Type num;
  nd::load_powder_numor("tz5_ok", "TZ5", num);
  ASSERT_FALSE(nd::err_numor_data) << message();
  EXPECT_EQ(num.n_frames, 3);
  EXPECT_EQ(num.frame_values.rows(), 4);
  EXPECT_FLOAT_EQ(num.count_time, 6.0f);
  EXPECT_FLOAT_EQ(num.monitor, 200.0f);
  EXPECT_FLOAT_EQ(num.frame_values(4, 2), 21.0f);
  EXPECT_EQ(num.counts(10, 3), 3010.0f);
  EXPECT_EQ(num.title.trimmed(), "TZ5 scan title");
  EXPECT_EQ(num.scan_type.trimmed(), "omega");

  // Same record, now header only: the time and monitor change from the full load's 6 and 200 to 1
  // and 100, and the counts stay allocated but are zeroed.
  nd::load_powder_numor("tz5_ok", "TZ5", num, true);
  EXPECT_FLOAT_EQ(num.count_time, 1.0f);
  EXPECT_FLOAT_EQ(num.monitor, 100.0f);
  EXPECT_EQ(num.counts(10, 1), 0.0f);

  // A numor with no frames is no error, yet the counts left in the record must go.
  nt::tz5_numor(5, 0).save("tz5_empty");
  nd::read_numor_tz5("tz5_empty", num);
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(num.count_time, 0.0f);
  EXPECT_FALSE(num.counts.allocated());

  // The code in the file may be lower case too, and the record keeps it as written.
  nt::tz5_numor(1234, 3, 10, "tz5").save("tz5_lower");
  nd::read_numor_tz5("tz5_lower", num);
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(num.instrument.trimmed(), "tz5");
}

TEST(NumorDataPowder, U7) {
  nt::u7_numor(4321, 5000.0f, 10.0f, [](int c, int b) { return 100 * b + c; }).save("u7_ok");
  nd::Numor_Powder_Type num;
  nd::load_powder_numor("u7_ok", "U7", num);
  ASSERT_FALSE(nd::err_numor_data) << message();
  EXPECT_EQ(num.instrument.trimmed(), "U7");
  // The leading blank belongs to the title; trimmed() takes blanks off the end only.
  EXPECT_EQ(num.title.trimmed(), " a U7 numor");
  EXPECT_EQ(num.scan_type.trimmed(), "2Theta");
  EXPECT_FLOAT_EQ(num.frame_values(3, 1), 10.0f);
  ASSERT_EQ(num.frame_values.rows(), 12);
  EXPECT_FLOAT_EQ(num.frame_values(12, 1), 39.0f);
  EXPECT_FLOAT_EQ(num.sample_env[0], 6.0f);
  EXPECT_FLOAT_EQ(num.sample_env[2], 4.0f);
  // Cell 64 in column 9 is 100 * 9 + 64 = 964.
  EXPECT_EQ(num.counts(64, 9), 964.0f);
  nd::load_powder_numor("u7_ok", "U7", num, true);
  EXPECT_EQ(num.counts(64, 9), 0.0f);
  EXPECT_FLOAT_EQ(num.monitor, 5000.0f);
}

TEST(NumorDataPowder, BadInput) {
  nt::rx6_numor().save("rx6.Z");
  klvr_test::write_file("empty_numor", "");
  auto nine_r = nt::rx6_numor();
  // Eight R blocks on top of those the builder wrote, which the RX6 reader must take as a foreign
  // format.
  for (int k = 0; k < 8; ++k) nine_r.r(1);
  nine_r.save("rx6_nine_r");
  nt::Numor_Writer bare;
  bare.lines = {"no blocks here", "at all"};
  bare.save("no_headers");
  auto tz5_bad = nt::tz5_numor();
  // Frame 2's F block with 5 values.
  for (std::size_t l = 0; l < tz5_bad.lines.size(); ++l)
    if (tz5_bad.lines[l].rfind("FFFFFFFFFF", 0) == 0 && l > 20) {
      static int seen = 0;
      // The first F block past index 20 belongs to frame 1, the second to frame 2.
      if (++seen == 2) {
        tz5_bad.lines[l + 1] = "       5       1";
        // The values line gets a fifth number to match the new count. The block itself then reads
        // without trouble, and the refusal comes from the frame check.
        tz5_bad.lines[l + 3] += "  5.00000000E+00";
      }
    }
  tz5_bad.save("tz5_bad");
  nt::u7_numor(
      1, 100.0f, 5.0f, [](int, int) { return 1; }, 63)
      .save("u7_63");
  auto vk3_bad = nt::vk3_numor(9, 3, 10.0f, 0.1f, [](int, int) { return 1; });
  vk3_bad.lines.pop_back();  // the frame block cut short
  vk3_bad.save("vk3_bad");
  // The frame block of 5 values where 3 frames of 29 are announced.
  auto vk3_frames = nt::vk3_numor(9, 3, 10.0f, 0.1f, [](int, int) { return 1; });
  // Three frames of 29 make 87 values, nine lines at ten to a line. Once they are gone the count
  // line is the last but one, and it is rewritten to 5 to agree with the single line added below.
  // This reaches the reader's own size check, unlike vk3_bad, which fails while the block is read.
  for (int k = 0; k < 9; ++k) vk3_frames.lines.pop_back();
  vk3_frames.lines[vk3_frames.lines.size() - 2] = "       5       1";
  vk3_frames.lines.push_back("       1       2       3       4       5");
  vk3_frames.save("vk3_frames");

  struct Case {
    // The message must match in full, leading blanks included; where is only a piece to be found
    // in the error's location, and is not checked when empty.
    std::string file, instrument, message, where;
  } cases[] = {
      {"dir\\rx6.Z", "RX6", " Numor file is compressed. Please uncompress the numor before to use this routine", ""},
      {"missing", "RX6", " Problems trying to read the numor for RX6 Instrument in file missing", " File: missing"},
      {"empty_numor", "VK3", " Problems trying to read the Numor for VK3 Instrument in file empty_numor", ""},
      {"rx6_nine_r", "RX6", "This numor does not correspond with RX6 Format", " File: rx6_nine_r"},
      {"no_headers", "QM7", "This numor does not correspond with QM7 Format", ""},
      {"no_headers", "U7", "This numor does not correspond with U7 Format", ""},
      {"rx6_ok", "QM7X", " Not Implemented for the Powder Instrument name: QM7X", ""},
      {"tz5_bad", "TZ5", "Problem reading Time, Monitor, Counts, Angles parameters in Frame: 2 Numor:001234", "line"},
      {"u7_63", "U7", "Problem reading Counts for Detector 9 for U7 Instrument", "line"},
      {"vk3_bad", "VK3", " The block holds fewer values than its count line announces", "line"},
      {"vk3_frames", "VK3", "Counts problems in Numor format for VK3 Instrument", "line"},
  };
  // Written again here so that this test does not depend on the Rx6 test having run first.
  nt::rx6_numor().save("rx6_ok");
  for (const auto& c : cases) {
    nd::Numor_Powder_Type num;
    nd::load_powder_numor(c.file, c.instrument, num);
    EXPECT_TRUE(nd::err_numor_data) << c.file;
    EXPECT_EQ(message(), c.message) << c.file;
    if (!c.where.empty()) {
      EXPECT_NE(nd::err_numor_data_where.find(c.where), std::string::npos) << c.file;
    }
  }
  // Blank arguments: nothing, no error.
  nd::Numor_Powder_Type num;
  // The last case above left the error flag set, so a false flag here shows that even a blank call
  // clears it.
  nd::load_powder_numor("   ", "RX6", num);
  EXPECT_FALSE(nd::err_numor_data);
  nd::load_powder_numor("rx6_ok", "  ", num);
  EXPECT_FALSE(nd::err_numor_data);
  // ".Z" in a folder is not looked at.
  nd::load_powder_numor("dir.Z/rx6_ok", "RX6", num);
  // The message is that of a failed open, not of a compressed file, so the name passed the suffix
  // check.
  EXPECT_EQ(message(), " Problems trying to read the numor for RX6 Instrument in file dir.Z/rx6_ok");
}

}  // namespace
