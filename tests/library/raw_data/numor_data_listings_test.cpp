// The keyed RX6 reader on the script's numors and the five listings
// against their goldens and their edge cases.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/units.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/support/files.h"

namespace {

namespace nd = klvr_numor_data;
namespace nt = klvr_numor_test;
using klvr_test::source_path;

std::string data(const std::string& name) { return source_path("tests/library/raw_data/data/" + name).string(); }
std::string golden(const std::string& name) { return source_path("tests/library/raw_data/golden/" + name).string(); }

// The lines a listing writes, through a unit on a scratch file.
template <class Fn>
std::string listed(Fn list, const std::string& file = "listing.txt") {
  // The unit is opened with replace, so repeated calls can share the default file name without
  // mixing their text. The golden tests pass a name of their own, which leaves each output on disk
  // for comparison.
  const int unit = 78;
  EXPECT_EQ(rt::open_unit(unit, file, {.status = rt::OpenStatus::replace, .action = rt::OpenAction::write}), 0);
  list(unit);
  rt::close_unit(unit);
  return klvr_test::read_file(file);
}

std::vector<std::string> lines_of(const std::string& s) { return klvr_test::split_lines(s); }

// The length of the sample block decides how it is cut up: the fixtures with 60, 160 and 170
// characters give 4, 2 and 12 entries. Only the leading entries are listed in the table; the full
// number is checked through n.
TEST(NumorDataKeyed, SampleListByLength) {
  struct Case {
    const char* file;
    int n;
    std::vector<std::pair<std::string, std::string>> entries;  // the first ones
  };
  const std::vector<Case> cases = {
      {"rx6_keyed_60.numor",
       4,
       {{"Name", "Sample NiO in a vanadium can, sixty characters of text here."},
        {"Local Contact", ""},
        {"Experimentalist", ""}}},
      {"rx6_keyed_160.numor", 2, {{"Name", " NiO"}, {"Local Contact", "someone"}}},
      // 170 characters: 2 + 10 entries; those after the last tab stay blank.
      {"rx6_keyed_170.numor",
       12,
       {{"Name", " NiO"},
        {"Local Contact", "someone"},
        {"", "Proposal 42"},
        {"Experimentalist", "me"},
        {"", "last item"},
        {"", ""}}},
  };
  for (const Case& c : cases) {
    // A new object for each file, so that no entry or title from the previous one can be mistaken
    // for a result of this read.
    nd::Numor_Keyed_Type num;
    nd::read_numor_rx6_keyed(data(c.file), num);
    ASSERT_FALSE(nd::err_numor_data) << c.file << nt::message();
    EXPECT_EQ(num.numor, 123);
    // The instrument has a fixed width of four characters, so the untrimmed view includes the
    // closing blank.
    EXPECT_EQ(num.instrument.view(), "RX6 ");
    EXPECT_EQ(num.header1.view(), "HEADER-ONE");
    EXPECT_EQ(num.header2.trimmed(), "28-Dec-26 12:00:00");
    const nd::Numor_Key_List& l = num.keys[0];
    ASSERT_EQ(l.n, c.n) << c.file;
    for (std::size_t k = 0; k < c.entries.size(); ++k) {
      // The lists count from 1 while the expected entries count from 0.
      EXPECT_EQ(l.names(static_cast<int>(k + 1)).trimmed(), c.entries[k].first) << c.file << k;
      EXPECT_EQ(l.texts(static_cast<int>(k + 1)).trimmed(), c.entries[k].second) << c.file << k;
    }
    // A title that was never filled starts with a null character. Only the file with four entries,
    // the short one, is expected to have one.
    EXPECT_EQ(num.title.view()[0] == '\0', c.n != 4) << c.file;  // the title only from a short block
  }
}

TEST(NumorDataKeyed, NamedValueLists) {
  nd::Numor_Keyed_Type num;
  nd::read_numor_rx6_keyed(data("rx6_keyed_60.numor"), num);
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  // Seven reals with three text lines: names 1 .. 5 from the second, 6 and
  // 7 from the third; its last three fields are not kept.
  const nd::Numor_Key_List& optics = num.keys[1];
  // Lists are numbered from 1 but stored from 0, so keys[1] is the second list and keys[7] the
  // eighth.
  ASSERT_EQ(optics.n, 7);
  ASSERT_EQ(optics.names.size(), 7);
  EXPECT_EQ(optics.names(1).trimmed(), "Wavelength");
  EXPECT_EQ(optics.names(5).trimmed(), "Reactor");
  EXPECT_EQ(optics.names(7).trimmed(), "Guide");
  EXPECT_FLOAT_EQ(optics.reals(1), 2.52f);
  EXPECT_EQ(num.keys[4].names(1).trimmed(), "");  // a block without name lines
  EXPECT_FLOAT_EQ(num.keys[7].reals(2), 2.5f);    // F#6 into list 8
  const nd::Numor_Key_List& counts = num.keys[8];
  EXPECT_EQ(counts.n, 1600);
  // One name serves all 1600 values. The number of names can thus be smaller than n, and code that
  // walks the values must not use the same index for the names.
  ASSERT_EQ(counts.names.size(), 1);
  EXPECT_EQ(counts.names(1).trimmed(), " N. of Counts");
  EXPECT_EQ(counts.ints(1600), 1700);
  // A list that the file does not fill is left with n at 0.
  EXPECT_EQ(num.keys[5].n, 0);
  EXPECT_EQ(num.keys[9].n, 0);
}

// A file that cannot be opened and a file of another instrument give different messages, and only
// the first names the file. The second call also shows that a new error takes the place of the old
// one.
TEST(NumorDataKeyed, Refusals) {
  nd::Numor_Keyed_Type num;
  nd::read_numor_rx6_keyed("absent.numor", num);
  EXPECT_EQ(nt::message(), " Problems trying to read the numor for RX6 Instrument in file absent.numor");
  nd::read_numor_rx6_keyed(data("j2.numor"), num);
  EXPECT_EQ(nt::message(), "This numor does not correspond with RX6 Format");
}

TEST(NumorDataListings, KeyedGoldens) {
  nd::Numor_Keyed_Type num;
  nd::read_numor_rx6_keyed(data("rx6_keyed_170.numor"), num);
  ASSERT_FALSE(nd::err_numor_data);
  EXPECT_EQ(listed([&](int u) { nd::list_keyed_numor(num, u); }, "keyed_rx6.lst"),
            klvr_test::read_file(golden("keyed_rx6.lst")));
  // Another instrument: identification and sample information only.
  num.instrument = "VK3 ";
  // Seven digits do not fit the six-character field, which is then filled with asterisks. A short
  // number is padded with zeros instead, as 77 becomes 000077 in the next test.
  num.numor = 1234567;
  const auto lines = lines_of(listed([&](int u) { nd::list_keyed_numor(num, u); }));
  EXPECT_EQ(lines[1], "Numor: ******");
  EXPECT_EQ(lines.back(), " ");
  // Five lines of identification including a blank one, the sample heading, one line for each of
  // the 12 sample entries and a closing blank line: 19 in all.
  EXPECT_EQ(lines.size(), 5u + 1u + 12u + 1u);
}

// The lists are filled by hand, with no file involved. The sample and parameter lists stay empty,
// and their headings are still expected, each followed directly by a blank line.
TEST(NumorDataListings, KeyedQm7Sections) {
  nd::Numor_Keyed_Type num;
  num.numor = 77;
  num.instrument = "QM7 ";
  num.header1 = "exp";
  num.header2 = "today";
  nd::Numor_Key_List& flags = num.keys[5];
  flags.n = 2;
  flags.names.resize(2, rt::FixedText<40>());
  flags.names(1) = "Flag one";
  // Both flags have the value 7 but only the first has a name, so the output shows whether unnamed
  // entries are dropped.
  flags.ints.resize(2, 7);
  nd::Numor_Key_List& counts = num.keys[8];
  counts.n = 3;
  counts.names.resize(3, rt::FixedText<40>());
  counts.names(1) = "Monitor";
  counts.names(2) = "Minutes";
  counts.names(3) = "Seconds";
  counts.ints.resize(3, 0);
  // The listing picks a divisor by position or name: the monitor stays 5000, 120000 is divided by
  // 60000 to give 2 minutes, and 1500 by 1000 to give 1.5 seconds. The stored times are therefore
  // milliseconds.
  counts.ints(1) = 5000;
  counts.ints(2) = 120000;
  counts.ints(3) = 1500;
  const auto lines = lines_of(listed([&](int u) { nd::list_keyed_numor(num, u); }));
  const std::vector<std::string> want = {"#### Numor Information ####",
                                         "Numor: 000077",
                                         "Instrument: QM7" + std::string(34, ' ') + "Date: today",
                                         "Experimental Name: exp",
                                         " ",
                                         "#---- Sample Information ----#",
                                         " ",
                                         "#---- Data Acquisition Flags ----#",
                                         "Flag one:      7",  // the entry with a blank name left out
                                         " ",
                                         "#---- Data Acquisition Parameters ----#",
                                         " ",
                                         "#---- Counts Information ----#",
                                         "Monitor:       5000.    ",
                                         "Minutes:       2.000    ",
                                         "Seconds:       1.500    ",
                                         " "};
  EXPECT_EQ(lines, want);
}

TEST(NumorDataListings, SxtalGoldens) {
  nd::load_default_diffractometer();
  nd::Numor_Sxtal_Type num;
  nd::load_sxtal_numor(data("j2.numor"), "J2", num);
  ASSERT_FALSE(nd::err_numor_data);
  EXPECT_EQ(listed([&](int u) { nd::list_sxtal_numor(num, u); }, "sxtal_j2.lst"),
            klvr_test::read_file(golden("sxtal_j2.lst")));
  EXPECT_EQ(listed([&](int u) { nd::list_sxtal_numor_full(num, u); }, "sxtal_j2_full.lst"),
            klvr_test::read_file(golden("sxtal_j2_full.lst")));
  // The scan unit: reciprocal-lattice units for a phi scan only.
  for (const char* scan : {"phi", "omega", "q-scan", "PHI"}) {
    num.scan_type = scan;
    const auto lines = lines_of(listed([&](int u) { nd::list_sxtal_numor(num, u); }));
    const std::string unit = std::string(scan) == "phi" ? " r.l.u." : " deg ";
    EXPECT_EQ(lines[10], "     SCAN_START:         11.000" + unit) << scan;
  }
}

TEST(NumorDataListings, PowderGoldens) {
  nd::Numor_Powder_Type num;
  // Two frames of 25 values are saved and loaded again, so the listing starts from what the loader
  // makes of a file.
  nt::tz5_numor(1234, 2, 25).save("tz5.numor");
  nd::load_powder_numor("tz5.numor", "TZ5", num);
  ASSERT_FALSE(nd::err_numor_data) << nt::message();
  // The first index is the value within a frame and the second the frame, so these are the third
  // and fourth values of frame 1.
  num.counts(3, 1) = 0.0f;  // written as asterisks
  num.counts(4, 1) = -5.0f;
  EXPECT_EQ(listed([&](int u) { nd::list_powder_numor(num, u); }, "powder_tz5.lst"),
            klvr_test::read_file(golden("powder_tz5.lst")));
  const std::string full = listed([&](int u) { nd::list_powder_numor_full(num, u); }, "powder_tz5_full.lst");
  EXPECT_EQ(full, klvr_test::read_file(golden("powder_tz5_full.lst")));
  // 25 values a frame: lines of 10, 10 and 5 for each of the two frames.
  const auto lines = lines_of(full);
  // The 31 lines up to the profile heading are followed by three lines for each of the two frames.
  ASSERT_EQ(lines.size(), 31u + 6u);
  EXPECT_EQ(lines[31].size(), 80u);
  EXPECT_EQ(lines[33].size(), 40u);
  // A full line of 80 characters holds ten values, 8 characters each. The third value starts at (3
  // - 1) x 8 = 16, so these 16 characters are the zero and the negative count together.
  EXPECT_EQ(lines[31].substr(16, 16), "****************");
  // No frames: the listing ends after its profile heading.
  num.n_frames = 0;
  // The counts are still in memory, which shows that n_frames and not the size of the table
  // decides how much is written.
  EXPECT_EQ(lines_of(listed([&](int u) { nd::list_powder_numor_full(num, u); })).size(), 31u);
}

}  // namespace
