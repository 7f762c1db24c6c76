// Raw two-axis detector files: the header lines and their refusals, the
// wavelength, efficiencies and offsets, one profile a detector, the number
// of detectors by the name, the efficiency question, the x space and the
// limit of the store.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>

#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/files/io_files_dialogs.h"
#include "curvix/screens/state/win_root.h"
#include "curvix/model/xspace/xspace.h"
#include "tests/curvix/screens/files/files_session.h"

namespace {

using namespace curvix_files_test;

// A raw file of n detectors: the first `header` of its twelve header lines
// (line 4 the efficiencies, line 5 the offsets), then the data lines.
std::string raw_file(const std::string& name, int n, int header, const std::vector<std::string>& data,
                     const std::string& eff = "", const std::string& offsets = "") {
  // Writes v once for each of the n detectors, each with a leading blank: for n = 4, numbers(1)
  // gives " 1 1 1 1". Efficiencies of 1 and offsets of 0 leave counts and angles as they stand in
  // the data lines.
  auto numbers = [n](int v) {
    std::string s;
    for (int d = 0; d < n; ++d) s += " " + std::to_string(v);
    return s;
  };
  const std::vector<std::string> head = {
      "Scan of a sample",   "Wavelength lambda : 2.5200 A", "line 3",   eff.empty() ? numbers(1) : eff,
      offsets.empty() ? numbers(0) : offsets, "0.25", "100000", "12.5", "295", "Sample owner", "----------",
      "2theta det1 det2 ...",
  };
  std::string text;
  for (int k = 0; k < header; ++k) text += head[k] + "\n";
  for (const std::string& l : data) text += l + "\n";
  klvr_test::write_file(name, text);
  // The name is relative to the current directory; the full path returned is what lets the tests
  // compare the folder with here().
  return fs::absolute(name).string();
}
// A number as short as it can be written.
std::string g(float v) {
  char b[32];
  // Six significant digits at most and no trailing zeros: 40.5f becomes "40.5" and 40 becomes
  // "40".
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}
// A data line: the angle, n counts of c and one more number.
std::string data_line(float angle, int n, float c = 100) {
  std::string s = g(angle);
  for (int d = 0; d < n; ++d) s += " " + g(c);
  // data_line(40, 4) gives "40 100 100 100 100 7". The closing 7 belongs to no detector: a read
  // for four detectors must still end with four profiles.
  return s + " 7";
}

struct Read {
  // Starts as true, so a reader that never sets it cannot pass for a success.
  bool error = true;
  std::string message;
  int count = 0;
};
// Calls the reader directly, without the efficiency question or the boxes of open_raw_file. The
// count goes in as the number of profiles held and comes back as the new total; the message is a
// field of 200 characters, trimmed so that it compares exactly.
Read read(const std::string& path, int ndet) {
  Read r;
  r.message = rt::ftext(200);
  r.count = crv::nperfiles;
  crv::read_raw_file(path, ndet, r.count, r.error, r.message);
  r.message = std::string(rt::trim(r.message));
  return r;
}

// Adds nothing to FilesSession; it gives these tests a suite name of their own.
class CurvixRawFiles : public FilesSession {};

TEST_F(CurvixRawFiles, HeaderLinesAndTheirRefusals) {
  const struct {
    std::string what;
    int header;
    std::vector<std::string> data;
    std::string message;
  } cases[] = {
      {"3 lines", 3, {}, "ERROR: Reading line #4:"},
      {"5 lines", 5, {}, "ERROR: Reading line #6: alpha1 divergency"},
      {"9 lines", 9, {}, "ERROR: Reading line #10: sample owner"},
      {"10 lines (11 may be missing)", 10, {}, "ERROR: Reading line #12: descriptors"},
      {"11 lines", 11, {}, "ERROR: Reading line #12: descriptors"},
      {"1 line", 1, {}, "ERROR: Reading line #2: wavelength"},
      {"a data line too short", 12, {data_line(40, 4), "41 100 100 100"}, "ERROR: Reading line #14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = read(raw_file("h.raa", 4, c.header, c.data), 4);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.message, c.message);
    // A refused file adds no profile, even when a good data line came before the bad one.
    EXPECT_EQ(r.count, 0);
  }
  Read r = read(here() + "/none.raa", 4);
  EXPECT_EQ(r.message, "ERROR 00: File not found");
  // Three offsets for four detectors: the header line is there but too short, and is refused by
  // its own number.
  r = read(raw_file("o.raa", 4, 12, {data_line(40, 4)}, "", " 0.1 0.2 0.3"), 4);
  EXPECT_EQ(r.message, "ERROR: Reading line #5: detectors shift");
  // Twelve lines and no data: every detector a profile of no points.
  r = read(raw_file("empty.raa", 4, 12, {}), 4);
  ASSERT_FALSE(r.error) << r.message;
  ASSERT_EQ(r.count, 4);
  // With no point read, the limits keep their inverted starting values, a minimum of FLT_MAX and a
  // maximum of -FLT_MAX.
  for (int d = 1; d <= 4; ++d) {
    EXPECT_EQ(crv::profiles(d).npts, 0);
    EXPECT_EQ(crv::profiles(d).xmin, FLT_MAX);
    EXPECT_EQ(crv::profiles(d).xmax, -FLT_MAX);
    EXPECT_EQ(crv::profiles(d).ymin, FLT_MAX);
    EXPECT_EQ(crv::profiles(d).ymax, -FLT_MAX);
  }
}

TEST_F(CurvixRawFiles, WavelengthEfficienciesAndOffsets) {
  // The empty string puts a blank line between the two data lines; each profile must still have 2
  // points, so the blank is skipped.
  const std::string path = raw_file("w.raa", 4, 12, {data_line(40, 4), "", data_line(40.5f, 4, 50)},
                                    " 0.5 -1 2 1", " 0 0 0.25 0");
  for (bool correct : {true, false}) {
    SCOPED_TRACE(correct);
    // The count is put back so that the second pass fills profiles 1 to 4 again instead of adding
    // 5 to 8.
    crv::nperfiles = 0;
    crv::effcorrection = correct;
    const Read r = read(path, 4);
    ASSERT_FALSE(r.error) << r.message;
    ASSERT_EQ(r.count, 4);
    for (int d = 1; d <= 4; ++d) {
      const crv::Diffraction_Pattern& p = crv::profiles(d);
      EXPECT_EQ(p.npts, 2);
      EXPECT_EQ(p.wavelengths[0], 2.52f);
      EXPECT_EQ(p.wavelengths[1], 2.52f);
      EXPECT_EQ(p.scat_var.trimmed(), "2theta");
      EXPECT_EQ(crv::profiles_info(d).prof_type.trimmed(), "RAW");
      EXPECT_EQ(crv::profiles_info(d).filename.trimmed(), "w.raa");
      EXPECT_EQ(crv::profiles_info(d).pathname.trimmed(), here());
    }
    // Counts are divided by the efficiency when correction is on: 100 / 0.5 = 200 for detector 1
    // and 50 / 2 = 25 for detector 3. The efficiency of -1 leaves detector 2 at 100.
    EXPECT_EQ(crv::profiles(1).y(1), correct ? 200.0f : 100.0f);
    EXPECT_EQ(crv::profiles(2).y(1), 100.0f);
    EXPECT_EQ(crv::profiles(3).y(2), correct ? 25.0f : 50.0f);
    // The offset is subtracted from the angle whether or not counts are corrected: 40 - 0.25 =
    // 39.75 and 40.5 - 0.25 = 40.25.
    EXPECT_EQ(crv::profiles(3).x(1), 39.75f);
    EXPECT_EQ(crv::profiles(3).x(2), 40.25f);
    EXPECT_EQ(crv::profiles(4).x(1), 40.0f);
    EXPECT_EQ(crv::profiles(3).xmin, 39.75f);
    // The detector number is padded on the left to seven columns, hence six blanks before a single
    // digit and five before two digits.
    EXPECT_EQ(crv::profiles(1).title.trimmed(), "Detector No.      1 of w.raa");
  }
  // Without "lambda :" no wavelength is given.
  klvr_test::write_file("nolambda.raa", "t\nno wavelength\n" + klvr_test::read_file("w.raa").substr(
                                                                 klvr_test::read_file("w.raa").find("line 3")));
  crv::nperfiles = 0;
  const Read r = read(here() + "/nolambda.raa", 4);
  ASSERT_FALSE(r.error) << r.message;
  EXPECT_EQ(crv::profiles(1).wavelengths[0], 0.0f);
}

TEST_F(CurvixRawFiles, OpenedAfterTheEfficiencyQuestion) {
  curvix_plot_test::add_profile(curvix_plot_test::points(10, 0.5f, {1, 2, 3}));
  crv::set_xspace("2theta");
  const struct {
    std::string name;
    int ndet;
  } cases[] = {{"scan.rab", 70}, {"scan.raa", 50}, {"scan.rab.raao", 20}};
  // The last name contains ".rab" and ".raa" as well as ".raao", and must still be read as 20
  // detectors.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps the profile added above, so the detectors of each file start at profile 2.
    crv::nperfiles = 1;
    const std::string path = raw_file(c.name, c.ndet, 12, {data_line(40, c.ndet), data_line(41, c.ndet)});
    klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
      EXPECT_EQ(m.title(), "Raw Data (Efficiency Correction)");
      // The second choice, no correction, is preset each time, even after a file opened with
      // correction.
      EXPECT_EQ(m.radio(crv::no_efficiency), 2);
      m.choose_radio(crv::correct_efficiency);
      m.press("OK");
    });
    crv::open_raw_file(path);
    klvr_gui_test::expect_all_handled();
    EXPECT_TRUE(crv::effcorrection);
    ASSERT_EQ(crv::nperfiles, 1 + c.ndet);
    EXPECT_EQ(crv::profiles(2).title.trimmed(), "Detector No.      1 of " + c.name);
    EXPECT_EQ(crv::profiles(1 + c.ndet).title.trimmed(),
              "Detector No.     " + std::to_string(c.ndet) + " of " + c.name);
  }
  // Not corrected after a corrected one; through the File menu.
  crv::nperfiles = 1;
  // One 0.5 and 49 ones make the fifty efficiencies. Corrected, the first detector would read 200,
  // so the 100 expected below shows that the file was left uncorrected.
  std::string half = " 0.5";
  for (int d = 2; d <= 50; ++d) half += " 1";
  raw_file("eff.raa", 50, 12, {data_line(40, 50)}, half);
  // Two dialogs follow each other here, the file selection and then the efficiency question, and
  // their answers are queued in that order before the menu message is sent.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Select RawData file to open");
    m.choose_file(here() + "/eff.raa");
  });
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  gui::Message msg;
  msg.type = gui::msg_menu;
  msg.value1 = crv::menu_ids::open_raw;
  crv::ihand_winroot(msg);
  klvr_gui_test::expect_all_handled();
  EXPECT_FALSE(crv::effcorrection);
  ASSERT_EQ(crv::nperfiles, 51);
  EXPECT_EQ(crv::profiles(2).y(1), 100.0f);
  // File > Reset clears the choice.
  crv::effcorrection = true;
  msg.value1 = crv::menu_ids::reset;
  crv::ihand_winroot(msg);
  EXPECT_FALSE(crv::effcorrection);
}

TEST_F(CurvixRawFiles, RefusalsLeaveTheProfilesAsTheyWere) {
  curvix_plot_test::add_profile(curvix_plot_test::points(1000, 10, {1, 2, 3}));
  // The profile's own variable is set to match the TOF space of the plot, so the mismatch comes
  // from the raw file alone.
  crv::profiles(1).scat_var = "TOF";
  crv::set_xspace("TOF");
  const std::string path = raw_file("t.raa", 50, 12, {data_line(40, 50)});
  Boxes boxes;
  boxes.expect(1);
  // The null character separates two names. Neither file exists and no answer to the efficiency
  // question is queued: the selection is refused before either matters.
  crv::open_raw_file(here() + "/a.raa" + '\0' + "b.raa");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Trying to select more than one file!"});
  // In a TOF plot every detector is refused: none stays.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  boxes.texts.clear();
  // One box for the whole file, not one for each of its fifty detectors.
  boxes.expect(1);
  crv::open_raw_file(path);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(boxes.texts[0].starts_with("Present space: TOF, file in 2theta,")) << boxes.texts[0];
  EXPECT_EQ(crv::nperfiles, 1);
  // A file that cannot be read: its message, nothing added.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  boxes.texts.clear();
  boxes.expect(1);
  crv::open_raw_file(raw_file("short.raa", 50, 11, {}));
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"ERROR: Reading line #12: descriptors"});
  EXPECT_EQ(crv::nperfiles, 1);
}

TEST_F(CurvixRawFiles, TheLimitOfTheStore) {
  crv::set_xspace("2theta");
  // Only the count is moved, with no profiles filled in below it; ten places are left for fifty
  // detectors.
  crv::nperfiles = crv::max_profiles - 10;
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  Boxes boxes;
  boxes.expect(1);
  crv::open_raw_file(raw_file("big.raa", 50, 12, {data_line(40, 50)}));
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"The maximum number of profiles has been attained!"});
  // Detectors 1 to 10 take the free places in order, so the last place holds detector 10 and the
  // other forty are dropped with a single box.
  EXPECT_EQ(crv::profiles(crv::max_profiles).title.trimmed(), "Detector No.     10 of big.raa");
  // Full: nothing is read.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  boxes.texts.clear();
  boxes.expect(1);
  // The file written above is used again. The efficiency question is still asked with the store
  // full, so its answer has to be queued.
  crv::open_raw_file(here() + "/big.raa");
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"The maximum number of profiles has been attained!"});
}

}  // namespace
