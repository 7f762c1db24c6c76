// The peak exports through their dialogs as the user fills them: each file
// compared whole with a golden written from the files' layouts
// (golden/make_goldens.py), for a fixed list of 20 peaks; the proposals of
// the dialogs; the frame (no peaks, an unknown kind, Cancel, the proposed
// names, the extension, the overwrite question, a folder that cannot be
// written, a full device); and the Wavect file read by the built wavect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/files/io_files_peaks.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "platform/runtime/ftext.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;
using klvr_gui_test::Modal;

namespace {

// What one export gave back. error starts as true, so a test that later finds it false knows that
// save_peaks_file set it. After a success message and file both hold the path written; after a
// failure message holds the reason and file is expected to stay empty.
struct Result {
  bool error = true;
  std::string message, file;
};

class PeakExports : public ::testing::Test {
 protected:
  // Runs before each test, and again for each golden case, so it has to put back whatever a case
  // may change: the profile's variable, wavelengths and title, xspace, peaktype and the peaks. A
  // new case that alters another global needs that global reset here too.
  void SetUp() override {
    klvr_gui_test::start();
    crv::init_configure();
    // The scratch folder carries the running test's name, so tests do not meet each other's files.
    // A repeated SetUp within one test asks for the same folder again.
    dir_ = program_test::fresh_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    crv::nperfiles = 1;
    crv::clear_diffraction_pattern(crv::profiles(1));
    crv::clear_profile_info(crv::profiles_info(1));
    profile_like("2theta", 1.5406f, "Y2O3 test pattern");
    crv::profiles(1).instr = "XYDATA";
    crv::profiles_info(1).filename = "run.1.xy";
    crv::profiles_info(1).pathname = "/data/exp";
    crv::xspace = rt::ftext(20, "2theta");
    crv::peaktype = 1;
    crv::numpeaks = 20;
    // i counts from 1 because it divides the intensity, while the arrays start at 0. Peak 1 lies
    // at 12.137 with intensity 12345.678 and background 102.5; peak 20 lies at 90.74 with about
    // 617.284 and 150. The goldens hold these numbers, so changing a formula means making them
    // again.
    for (int i = 1; i <= 20; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      crv::peak_x[k] = float(8.0 + 4.137 * i);
      crv::peak_intensity[k] = float(12345.678 / i);
      crv::peak_background[k] = float(100.0 + 2.5 * i);
    }
    // A fixed clock gives the same time on each run, so text built from it can be compared with a
    // stored file.
    crv::peaks_clock = [] { return rt::DateTime{2013, 6, 21, 14, 5, 9, 0, 0}; };
  }
  void TearDown() override { klvr_gui_test::expect_all_handled(); }

  // Sets the three profile fields that the dialogs' proposals draw on. It leaves xspace alone, so
  // a case that is not in 2theta has to set the axis itself as well.
  static void profile_like(const char* scat, float wave, const std::string& title) {
    crv::profiles(1).scat_var = scat;
    crv::profiles(1).wavelengths = {wave, wave, 0.0f};
    crv::profiles(1).title = title;
  }
  // The export of kind: the parameter dialog (when the kind has one)
  // filled by fill and confirmed, then name chosen in the save dialog.
  static Result run(std::string_view kind, const std::function<void(Modal&)>& fill, const fs::path& name) {
    // Answers are queued before the export starts and are used up in the order the dialogs appear,
    // so the parameter dialog comes first. A null fill means that the kind has no such dialog; a
    // kind that has one but needs no changes takes an empty function instead.
    if (fill) {
      klvr_gui_test::on_next_modal([fill](Modal& m) {
        fill(m);
        m.press("OK");
      });
    }
    // The name is captured by value because the handler runs later, inside save_peaks_file. A
    // failed ASSERT here leaves only the handler, not the test.
    klvr_gui_test::on_next_modal([name](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog());
      m.choose_file(name.string());
    });
    Result r;
    crv::save_peaks_file(kind, r.error, r.message, &r.file);
    return r;
  }
  static std::string golden(const std::string& name) {
    return klvr_test::read_file(klvr_test::source_path("tests/curvix/screens/exports/golden/" + name));
  }
  fs::path dir_;
};

TEST_F(PeakExports, FilesMatchTheGoldens) {
  const std::string long_title = "A title much longer than thirty characters";
  // setup changes the globals after SetUp and before the export; fill then checks what the dialog
  // proposes and types any changes.
  struct Case {
    std::string golden;
    std::string kind;
    std::function<void()> setup;
    std::function<void(Modal&)> fill;
  };
  const auto none = [] {};
  const auto keep = [](Modal&) {};
  const std::vector<Case> cases = {
      {"free.aps", "FreeFormat", none, nullptr},
      {"dicvol_default.dic", "DicvolFormat", none,
       [](Modal& m) {
         // The proposals come from the fixture: the profile's wavelength with five decimals, the
         // number of peaks and the profile's title.
         EXPECT_EQ(m.field_text(1373), "1.54060");
         EXPECT_EQ(m.spin_value(1384), 20);
         EXPECT_EQ(m.radio(1021), 2);
         EXPECT_EQ(m.field_text(1386), "Y2O3 test pattern");
       }},
      {"dicvol_lines12.dic", "DicvolFormat", none, [](Modal& m) { m.set_spin(1384, 12); }},
      {"dicvol_cobalt.dic", "DicvolFormat", [] { crv::peaktype = 4; },
       [](Modal& m) { EXPECT_EQ(m.field_text(1373), "1.78892"); }},
      {"dicvol_moly.dic", "DicvolFormat", [] { crv::peaktype = 3; },
       [](Modal& m) { EXPECT_EQ(m.field_text(1373), "0.70926"); }},
      {"dicvol_long_title.dic", "DicvolFormat", none,
       [long_title](Modal& m) { m.set_field_text(1386, long_title); }},
      {"dicvol_dspacing.dic", "DicvolFormat", none, [](Modal& m) { m.choose_radio(1023); }},
      {"dicvol_tof.dic", "DicvolFormat",
       [] {
         // Both the profile's variable and the axis must say TOF, since profile_like does not
         // touch xspace.
         profile_like("TOF", 7450.5f, "Y2O3 test pattern");
         crv::xspace = rt::ftext(20, "TOF");
       },
       [](Modal& m) { EXPECT_EQ(m.radio(1022), 4); }},
      {"ito_default.ito", "ItoFormat", none, keep},
      {"ito_wave0.ito", "ItoFormat", none, [](Modal& m) { m.set_field_text(1598, "0"); }},
      {"ito_moly.ito", "ItoFormat", [] { crv::peaktype = 3; },
       [](Modal& m) { EXPECT_EQ(m.field_text(1598), "0.71354"); }},
      {"ito_blank_title.ito", "ItoFormat", none, [](Modal& m) { m.set_field_text(1594, ""); }},
      {"treor_default.inp", "TreorFormat", none, [](Modal& m) { EXPECT_EQ(m.radio(1605), 2); }},
      {"treor_limits0.inp", "TreorFormat", none,
       [](Modal& m) {
         // Zeros typed into all three fields; the golden shows what the file makes of them.
         m.set_field_text(1607, "0");
         m.set_field_text(1609, "0");
         m.set_field_text(1613, "0");
       }},
      // The zero shift typed is not written.
      {"treor_dspacing.inp", "TreorFormat", none,
       [](Modal& m) {
         m.choose_radio(1606);
         m.set_field_text(1610, "0.0512");
       }},
      {"treor_moly.inp", "TreorFormat", [] { crv::peaktype = 3; },
       [](Modal& m) { EXPECT_EQ(m.field_text(1611), "0.70926"); }},
      {"treor_blank_title.inp", "TreorFormat", none, [](Modal& m) { m.set_field_text(1603, "   "); }},
      {"wavect_cell_spgr.sat", "wavectFormat",
       [] {
         // The title carries the cell and the space group behind the marks CELL: and SPGR:. The
         // dialog should cut it into three: the text before CELL: without its trailing blank, the
         // text between the marks with its blanks kept, and the text after SPGR: with its leading
         // blank.
         profile_like("2theta", 1.5406f,
                      "Ho2BaNiO5 magnetic CELL:   3.7540  5.7320 11.2800  90.0 90.0 90.0 SPGR: I m m m");
       },
       [](Modal& m) {
         EXPECT_EQ(m.field_text(1565), "Ho2BaNiO5 magnetic");
         EXPECT_EQ(m.field_text(1566), " I m m m");
         EXPECT_EQ(m.field_text(1567), "   3.7540  5.7320 11.2800  90.0 90.0 90.0 ");
       }},
      {"wavect_plain.sat", "wavectFormat", none,
       [](Modal& m) {
         // Without the marks the space group falls back to P. The wavelength is set to the right
         // in 14 characters, seven of them blanks. Field 1568 depends on the variable: 0.300 here,
         // 2000.00 for the TOF case below and empty for Energy.
         EXPECT_EQ(m.field_text(1566), " P");
         EXPECT_EQ(m.field_text(1568), "  0.300 ");
         EXPECT_EQ(m.field_text(1575), "       1.54060");
       }},
      {"wavect_spgr_first.sat", "wavectFormat",
       [] { profile_like("2theta", 1.5406f, "Odd SPGR: P CELL: 4 4 4 90 90 90"); },
       [](Modal& m) { EXPECT_EQ(m.field_text(1567), ""); }},
      {"wavect_tof_d.sat", "wavectFormat",
       [] {
         profile_like("TOF", 7450.5f, "Y2O3 test pattern");
         crv::xspace = rt::ftext(20, "d-space");
       },
       [](Modal& m) { EXPECT_EQ(m.field_text(1568), " 2000.00 "); }},
      {"wavect_long.sat", "wavectFormat", none,
       [](Modal& m) {
         m.choose_radio(1572);
         m.set_check(1574, false);
       }},
      {"wavect_other.sat", "wavectFormat",
       [] {
         // A variable that is neither 2theta nor TOF, for which field 1568 gets no proposal.
         profile_like("Energy", 1.5406f, "Y2O3 test pattern");
         crv::xspace = rt::ftext(20, "Energy");
       },
       [](Modal& m) { EXPECT_EQ(m.field_text(1568), ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Undoes the previous case's setup, as gtest itself calls SetUp once per test. It must come
    // before c.setup, which would otherwise be overwritten, and before dir_ is used.
    SetUp();
    c.setup();
    const fs::path out = dir_ / c.golden;
    const Result r = run(c.kind, c.fill, out);
    // A failed export ends the whole test here, whereas a file that differs from its golden is
    // noted and the next case still runs.
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.message, out.string());
    EXPECT_EQ(r.file, out.string());
    EXPECT_EQ(klvr_test::read_file(out), golden(c.golden));
  }
}

TEST_F(PeakExports, DateTextPadsWithBlanks) {
  // The time is given year first and written day first. One-digit numbers get a leading blank, so
  // minute 7 becomes " 7"; the text proper is 23 characters long, its final blank included, and
  // the rest of the 30 is blank.
  EXPECT_EQ(crv::peaks_date_text({2013, 3, 5, 9, 7, 5, 0, 0}), rt::ftext(30, " 5/ 3/2013 at  9: 7: 5 "));
  EXPECT_EQ(crv::peaks_date_text({2013, 6, 21, 14, 5, 9, 0, 0}), rt::ftext(30, "21/ 6/2013 at 14: 5: 9 "));
}

TEST_F(PeakExports, NoPeaksAndUnknownKindEndAtOnce) {
  // No dialog answer is queued in this test; the count compared at the end shows that neither call
  // opened a dialog.
  const int before = klvr_gui_test::modals_handled();
  Result r;
  crv::numpeaks = 0;
  crv::save_peaks_file("DicvolFormat", r.error, r.message, &r.file);
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.message, "No peaks has been selected");
  // The peaks are put back so that the second call gets past the check for peaks and fails on the
  // kind. Kinds are matched with their capitals, so the lower-case name is unknown.
  crv::numpeaks = 20;
  crv::save_peaks_file("dicvolformat", r.error, r.message, &r.file);
  EXPECT_EQ(r.message, "File format unknow!");
  EXPECT_EQ(r.file, "");
  EXPECT_EQ(klvr_gui_test::modals_handled(), before);
}

TEST_F(PeakExports, CancelInEitherDialogEndsQuietly) {
  // These four kinds open a parameter dialog first, and Cancel there must end the export without a
  // save dialog. FreeFormat has none, so below it is the save dialog that is cancelled.
  for (const char* kind : {"DicvolFormat", "ItoFormat", "TreorFormat", "wavectFormat"}) {
    SCOPED_TRACE(kind);
    klvr_gui_test::on_next_modal([](Modal& m) { m.press("Cancel"); });
    Result r;
    crv::save_peaks_file(kind, r.error, r.message, &r.file);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.message, "Cancelled");
  }
  klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
  Result r;
  crv::save_peaks_file("FreeFormat", r.error, r.message, &r.file);
  EXPECT_EQ(r.message, "Cancelled");
  EXPECT_TRUE(fs::is_empty(dir_));
}

// The name the save dialog proposes, accepted as it stands.
TEST_F(PeakExports, ProposedNamesAndTheExtension) {
  // Only the last extension is replaced: run.1.xy keeps its inner point and gives run.1.dic.
  EXPECT_EQ(crv::proposed_peaks_name("run.1.xy", ".dic"), "run.1.dic");
  EXPECT_EQ(crv::proposed_peaks_name("run", ".dic"), "run.dic");
  struct Case {
    const char* kind;
    const char* proposed;
  };
  // FreeFormat and wavectFormat propose fixed names; the other three build theirs from the
  // profile's file name, run.1.xy.
  for (const Case c : {Case{"FreeFormat", "peak.aps"}, Case{"DicvolFormat", "run.1.dic"},
                       Case{"ItoFormat", "run.1.ito"}, Case{"TreorFormat", "run.1.inp"},
                       Case{"wavectFormat", "wavect.sat"}}) {
    SCOPED_TRACE(c.kind);
    // The proposed name has no folder, so the working directory decides where the file lands. It
    // belongs to the whole process and is moved out of the scratch folder at the end of each turn.
    fs::current_path(dir_);
    if (std::string_view(c.kind) != "FreeFormat") klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });
    std::string shown;
    // Works on the Qt dialog directly, because choose_file would type a name over the proposal.
    // The handler writes to shown by reference, which holds because save_peaks_file runs it before
    // returning.
    klvr_gui_test::on_next_modal([&shown](Modal&) {
      auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(f, nullptr);
      auto* field = f->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(field, nullptr);
      shown = field->text().toStdString();
      // accept is protected in QFileDialog but is a slot, so it can be called by name; the direct
      // connection runs it at once.
      QMetaObject::invokeMethod(f, "accept", Qt::DirectConnection);
    });
    Result r;
    crv::save_peaks_file(c.kind, r.error, r.message, &r.file);
    EXPECT_EQ(shown, c.proposed);
    EXPECT_FALSE(r.error) << r.message;
    EXPECT_TRUE(fs::exists(dir_ / c.proposed));
    fs::current_path(dir_.parent_path());
  }
  // A name without any point takes the kind's extension (one with a point
  // is kept: the goldens' names).
  const Result r = run("DicvolFormat", [](Modal&) {}, dir_ / "plain");
  EXPECT_EQ(r.file, (dir_ / "plain.dic").string());
}

TEST_F(PeakExports, OverwriteOnlyAfterYes) {
  const fs::path out = dir_ / "old.aps";
  klvr_test::write_file(out, "old contents\n");
  std::string asked;
  // Queues the answer to the overwrite question and records its title, text, icon and default
  // button in one string, so that a single comparison covers them all.
  const auto answer = [&asked](const char* button) {
    klvr_gui_test::on_next_modal([&asked, button](Modal& m) {
      asked = m.title() + "|" + m.text() + "|" + m.icon() + "|" + m.default_button();
      m.press(button);
    });
  };
  // The save dialog's answer is queued before the one to the question, in the order they appear.
  // Each answer serves one dialog, so both are queued afresh for the second export.
  klvr_gui_test::on_next_modal([out](Modal& m) { m.choose_file(out.string()); });
  answer("No");
  Result r;
  crv::save_peaks_file("FreeFormat", r.error, r.message, &r.file);
  // No counts as a cancel: same message, no file named, old contents untouched.
  EXPECT_EQ(r.message, "Cancelled");
  EXPECT_EQ(r.file, "");
  EXPECT_EQ(asked, "Over Write this file?|The file exist,\rDo you want overwrite it?|question|No");
  EXPECT_EQ(klvr_test::read_file(out), "old contents\n");
  klvr_gui_test::on_next_modal([out](Modal& m) { m.choose_file(out.string()); });
  answer("Yes");
  crv::save_peaks_file("FreeFormat", r.error, r.message, &r.file);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(klvr_test::read_file(out), golden("free.aps"));
}

// A file that cannot be created, and a device that takes no data: the
// failure is reported and no file is named. (The save dialog never looks
// into /dev: a link in the scratch folder leads to the full device.)
TEST_F(PeakExports, WriteFailuresAreReported) {
  fs::create_symlink("/dev/full", dir_ / "full.dic");
  fs::create_symlink("/dev/full", dir_ / "full.sat");
  // A name that leaves no room for the temporary's suffix.
  const std::string long_name = std::string(250, 'p') + ".aps";
  struct Case {
    const char* kind;
    fs::path target;
    const char* message;
  };
  // The long names have 250 + 4 = 254 characters, one below the usual Linux limit of 255, so the
  // name itself is allowed but a longer temporary one is not.
  const std::vector<Case> cases = {
      {"FreeFormat", dir_ / long_name, "Unable to write peaks data file!"},
      {"wavectFormat", dir_ / (std::string(250, 'w') + ".sat"), "Unable to write Satellites data file!"},
      // The device opens, but nothing written reaches it (the flush at the
      // close fails): formerly reported as success.
      {"DicvolFormat", dir_ / "full.dic", "Unable to write peaks data file!"},
      {"wavectFormat", dir_ / "full.sat", "Unable to write Satellites data file!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string() + " " + c.kind);
    if (std::string_view(c.kind) != "FreeFormat") klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });
    klvr_gui_test::on_next_modal([&c](Modal& m) { m.choose_file(c.target.string()); });
    // exists follows the links to the device, so those two cases also meet the overwrite question.
    // The long names do not exist, and an answer queued for them would be left over.
    if (fs::exists(c.target)) klvr_gui_test::on_next_modal([](Modal& m) { m.press("Yes"); });
    Result r;
    crv::save_peaks_file(c.kind, r.error, r.message, &r.file);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.file, "");
  }
  // The device and the link must outlast the failed exports: a temporary file renamed over the
  // target would have put a plain file in its place.
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "full.dic"));
  // Straight to the device too, and to a folder in place of a file.
  EXPECT_FALSE(crv::write_peaks_lines("/dev/full", {"a line"}));
  // The writer on its own, without dialogs: a folder as target is refused, and a good path gets
  // each line with a newline added.
  EXPECT_FALSE(crv::write_peaks_lines(dir_.string(), {"a line"}));
  EXPECT_TRUE(crv::write_peaks_lines((dir_ / "fine.txt").string(), {"a line"}));
  EXPECT_EQ(klvr_test::read_file(dir_ / "fine.txt"), "a line\n");
  // A folder without write permission (which binds every user but root).
  if (::geteuid() != 0) {
    // The folder can be read and entered but not written to, so no file can be created in it.
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const Result r = run("FreeFormat", nullptr, locked / "peak.aps");
    EXPECT_EQ(r.message, "Unable to write peaks data file!");
    // Gives the owner's rights back, so that no locked folder stays behind in the scratch
    // directory.
    fs::permissions(locked, fs::perms::owner_all);
  }
}

// The Wavect file as written, read by the suite's wavect, which finds the
// propagation vector of its satellites.
TEST_F(PeakExports, WavectReadsTheFile) {
#ifndef WAVECT_EXE
  // Without the program's path at build time the body is not compiled, and the test is reported as
  // skipped rather than passed.
  GTEST_SKIP() << "wavect is not built";
#else
  const float sat[] = {36.0599f, 32.1009f, 29.8372f, 28.5216f, 26.1872f, 20.1718f, 16.5286f, 14.4015f, 8.663f};
  // Must equal the number of positions in sat. The arrays still hold SetUp's peaks from the tenth
  // on, and this count keeps them out of the file.
  crv::numpeaks = 9;
  for (std::size_t k = 0; k < 9; ++k) {
    crv::peak_x[k] = sat[k];
    crv::peak_intensity[k] = 100.0f;
    crv::peak_background[k] = 10.0f;
  }
  profile_like("2theta", 1.5406f, "Orthorhombic test CELL: 5.1 6.3 7.7 90 90 90 SPGR: P 2 2 2");
  const fs::path out = dir_ / "satellites.sat";
  const Result r = run(
      "wavectFormat",
      [](Modal& m) {
        // Replaces the proposed 0.300 with a narrower value; the cell and space group are left as
        // the dialog took them from the title.
        m.set_field_text(1568, "0.05");
        m.set_field_text(1569, "0 1 0 0 0 1");
        m.set_field_text(1570, "4 1 4");
        m.set_check(1574, false);
      },
      out);
  ASSERT_FALSE(r.error) << r.message;
  // Runs in the scratch folder, so the bare file name is found and the listing, named after it
  // with .kup, appears beside it.
  const auto ran = program_test::run_in(dir_, WAVECT_EXE, {"satellites.sat"});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  const std::string listing = klvr_test::read_file(dir_ / "satellites.kup");
  // The listing shows the title in capitals and without its CELL: part, so this also checks that
  // the dialog's cut title reached the file.
  EXPECT_NE(listing.find("Title: ORTHORHOMBIC TEST"), std::string::npos);
  EXPECT_NE(listing.find("List of the best"), std::string::npos) << listing;
  EXPECT_NE(listing.find("0.500000    0.000000"), std::string::npos) << listing;
#endif
}

}  // namespace
