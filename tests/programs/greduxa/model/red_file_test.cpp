// greduxa's model: the .red file read and written (round trips of records
// with and without twins, each file read by reduxa's own reader), the
// lines of the format, the reader's failures, and the main dialog's texts
// and checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "programs/greduxa/model/main_dialog.h"
#include "programs/greduxa/model/red_file.h"
#include "programs/reduxa/reduxa.h"
#include "programs/reduxa/twin_law.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace greduxa;

// The untwinned record the others are built from. An optional value goes with its _given flag, and
// the two are set together here; fields not named keep the defaults of the type.
Red_File_Data base_record() {
  Red_File_Data d;
  d.code = "demo";
  d.file_name = "demo.red";
  d.title = "Monoclinic crystal, P 21/c";
  d.reflection_file = "demo.hkl";
  d.space_group = "P 21/c";
  d.cell = {5.1f, 7.3f, 8.2f, 90.0f, 104.0f, 90.0f};
  d.cell_given = true;
  d.wavelength = 0.84f;
  d.wavelength_given = true;
  d.input_code = 4;
  d.scale = 1.0f;
  d.scale_given = true;
  return d;
}

// Four records: plain, with the options, twinned with a UB matrix, and twinned without one. Other
// tests pick them by index, [2] and [3], so a new record belongs at the end.
std::vector<Red_File_Data> records() {
  std::vector<Red_File_Data> out;
  out.push_back(base_record());
  Red_File_Data m = base_record();
  // Swaps the first two indices and reverses the third, with determinant +1. The matrix is
  // symmetric, so it reads the same by rows or by columns.
  m.transformation = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  m.transformation_given = true;
  m.friedel = false;
  m.powder = true;
  m.epsilon = 0.02f;
  m.epsilon_given = true;
  m.statistics = true;
  m.warning_fraction = 0.1f;
  m.warning_given = true;
  m.kvector = {0.5f, 0.0f, 0.0f};
  m.kvector_given = true;
  m.domain_average = true;
  out.push_back(m);
  Red_File_Data t = base_record();
  t.twin = true;
  t.twin_name = "Pseudo-merohedral twin";
  t.twin_type = 2;
  // The count has to match the matrices filled below: the identity, and a half turn about the
  // third axis.
  t.twin_domain_count = 2;
  t.twin_matrices[0] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  t.twin_matrices[1] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
  t.twin_ub = {0.1f, 0, 0, 0, 0.2f, 0, 0, 0, 0.15f};
  t.twin_ub_given = true;
  t.twin_trf = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  t.twin_trf_given = true;
  t.twin_space_group = "P 1 21/c 1";
  t.twin_spg_given = true;
  out.push_back(t);
  Red_File_Data b = t;  // a blank diffractometer, no UB
  // The numbers copied from t stay in twin_ub and twin_trf; only the cleared flags say that they
  // are absent.
  b.twin_ub_given = false;
  b.twin_trf_given = false;
  b.twin_spg_given = false;
  b.twin_space_group.clear();
  b.twin_type = 1;
  out.push_back(b);
  return out;
}

// The record a file reads into (from a cleared one).
Red_File_Data read_back(const std::string& file, std::string* message = nullptr) {
  Red_File_Data d;
  clear_red_data(d);
  // The reader takes the name of the file from the record itself, so it goes in after the
  // clearing. Without a message pointer a failed read is a test failure; with one the caller
  // judges the text.
  d.file_name = file;
  const std::string m = read_red_file(d);
  if (message) *message = m;
  else EXPECT_EQ(m, "") << file;
  return d;
}

// reduxa's reader of the file's keyword lines, on its own state.
void reduxa_reads(const std::string& file) {
  // The settings are global, so they are reset for each file, or one file's options would show in
  // the next. The 0.25 in warn is a mark: finding it afterwards means that the file had no WARN
  // line.
  reduxa::settings = reduxa::Reduction_Settings_Type{};
  reduxa::settings.warn = 0.25f;
  reduxa::settings.file_mode = true;
  rt::assign(reduxa::settings.control_file, file);
  ASSERT_EQ(rt::open_unit(reduxa::unit_red, file, {.status = rt::OpenStatus::old_, .action = rt::OpenAction::read}), 0);
  // The first record, the title line, is taken off here, so reduxa's reader starts at the second.
  std::string first;
  rt::read_record(reduxa::unit_red, first);
  // Turns a stop of the program into an exception, so that a file reduxa refuses fails this test
  // instead of ending the run. The handler is taken off again below, after success and after a
  // caught stop alike.
  rt::throw_on_stop();
  try {
    reduxa::read_reduxa_input();
  } catch (const rt::ProgramStopped& e) {
    ADD_FAILURE() << file << ": " << e.what();
  }
  rt::set_stop_handler({});
  rt::close_unit(reduxa::unit_red);
}

// Each record is written, read back and written again, and the two files must agree byte for byte.
// Comparing files rather than records leaves out fields that have no line in the format. The
// dialog's texts and reduxa's settings are then checked against the same record.
TEST(GreduxaRedFile, RoundTripsAndReduxaReadsEveryFile) {
  int k = 0;
  for (const Red_File_Data& r : records()) {
    const std::string file = "round" + std::to_string(++k) + ".red";
    Red_File_Data w = r;
    w.file_name = file;
    ASSERT_EQ(write_red_file(w), "");
    // Kept in memory because the second write goes to the same name and replaces the file.
    const std::string first = klvr_test::read_file(file);
    Red_File_Data back = read_back(file);
    back.code = r.code;  // the writer puts the code as the output code
    // The code comes back from the OUTFIL line as output_code. The second write takes that line
    // from code again, which is why code was put back above.
    EXPECT_EQ(back.output_code, r.code);
    back.file_name = file;
    ASSERT_EQ(write_red_file(back), "");
    EXPECT_EQ(klvr_test::read_file(file), first) << file;
    // What the dialog shows for the file read equals what it showed for
    // the record typed, and the texts read give the record back.
    const Filled_Dialog shown = fill_main_dialog(r);
    const Filled_Dialog again = fill_main_dialog(back);
    EXPECT_EQ(again.texts.cell, shown.texts.cell);
    EXPECT_EQ(again.texts.twin_name, shown.texts.twin_name);
    EXPECT_EQ(again.texts.diffractometer, shown.texts.diffractometer);
    EXPECT_EQ(again.texts.twin_space_group, shown.texts.twin_space_group);
    EXPECT_EQ(again.texts.domains, shown.texts.domains);
    EXPECT_EQ(again.texts.kvector, shown.texts.kvector);
    // Starts as a copy of back, so whatever the dialog does not carry keeps its value, and a
    // difference in the lines comes from the texts.
    Red_File_Data from_dialog = back;
    ASSERT_EQ(read_main_dialog(shown.texts, from_dialog).status, 0);
    EXPECT_EQ(red_lines(from_dialog), red_lines(back));

    reduxa_reads(file);
    EXPECT_EQ(reduxa::settings.twin, r.twin) << file;
    EXPECT_FLOAT_EQ(reduxa::settings.warn, r.warning_given ? r.warning_fraction : 0.25f) << file;
    EXPECT_EQ(reduxa::settings.statistics, r.statistics) << file;
    EXPECT_EQ(reduxa::settings.friedel, r.friedel) << file;
    EXPECT_EQ(reduxa::settings.domains, r.domain_average) << file;
    // Asked of twinned records only: reduxa_reads resets the settings but not the twin law, which
    // may still hold the count of an earlier file.
    if (r.twin) EXPECT_EQ(reduxa_twin_law::twin.domain_count, r.twin_domain_count) << file;
  }
}

TEST(GreduxaRedFile, TheLinesOfTheFormat) {
  Red_File_Data d;
  clear_red_data(d);
  d.code = "abc";
  d.title = "t";
  d.cell = {5, 5, 5, 90, 90, 90};
  d.cell_given = true;
  d.wavelength = 1.0f;
  d.wavelength_given = true;
  d.input_code = 1;
  d.scale = 1.0f;
  d.scale_given = true;
  // Whole lines are compared, so order, column widths and trailing blanks all count. INPFIL is
  // written even with a blank name, while items not given, such as the space group, have no line.
  const std::vector<std::string> l = red_lines(d);
  const std::vector<std::string> want{"TITLE t",
                                      "INPFIL ",
                                      "OUTFIL abc",
                                      "CELL     5.000000    5.000000    5.000000     90.0000     90.0000     90.0000",
                                      "WAVE      1.00000",
                                      "HKL_T    1",
                                      "SCALE    1.000    "};
  EXPECT_EQ(l, want);
  // Two domains, a blank diffractometer: two TWIN_mat lines and TWIN_mac alone.
  Red_File_Data t = records()[3];
  const std::vector<std::string> tl = red_lines(t);
  int mats = 0;
  // rfind with start 0 can match only at the beginning of the line, so the sum counts lines with
  // that prefix.
  for (const std::string& s : tl) mats += s.rfind("TWIN_mat ", 0) == 0;
  EXPECT_EQ(mats, 2);
  EXPECT_NE(std::find(tl.begin(), tl.end(), "TWIN_mac "), tl.end());
  EXPECT_EQ(tl.back(), "TWIN_end ");
}

TEST(GreduxaRedFile, HandWrittenFiles) {
  // Lower-case keywords; a first line without TITLE is not the title;
  // STATI and WARN kept for the writer.
  klvr_test::write_file("lc.red",
                        "A title without its word\ninpfil  data.hkl\noutfil xyz\nhkl_t 2\ncell 5 5 5 90 90 90\n"
                        "stati\nwarn 0.1\n! a comment\n\nspgr P m m m\n");
  const Red_File_Data lc = read_back("lc.red");
  EXPECT_EQ(lc.title, "");
  EXPECT_EQ(lc.reflection_file, "data.hkl");
  EXPECT_EQ(lc.output_code, "xyz");
  EXPECT_EQ(lc.input_code, 2);
  EXPECT_TRUE(lc.cell_given);
  EXPECT_EQ(lc.space_group, "P m m m");
  EXPECT_TRUE(lc.statistics);
  EXPECT_TRUE(lc.warning_given);
  EXPECT_FLOAT_EQ(lc.warning_fraction, 0.1f);
  // A TWIN_mat with a comment is read; twin items keep their case.
  klvr_test::write_file("tw.red",
                        "TITLE t\nINPFIL a.hkl\nOUTFIL a\nTWIN\nTWIN_nam  my law ! comment kept\nTWIN_typ 1\n"
                        "TWIN_mat 1 0 0 0 1 0 0 0 1 ! identity\ntwin_mat 1 1 1 1 1 1 1 1 1\nTWIN_end\n");
  // The file has two matrix lines but the count is 1: the one spelled twin_mat in lower case is
  // not taken, unlike the lower-case keywords outside the twin block.
  const Red_File_Data tw = read_back("tw.red");
  EXPECT_TRUE(tw.twin);
  EXPECT_EQ(tw.twin_name, "my law ! comment kept");
  EXPECT_EQ(tw.twin_domain_count, 1);
  EXPECT_FLOAT_EQ(tw.twin_matrices[0][8], 1.0f);

  // Failures: the message, the reading stopped, twin not set.
  struct Case {
    std::string body, message;
  } cases[] = {
      {"KVEC 0.5 x 0\n", "Error reading the propagation vector!"},
      {"TWIN\nTWIN_typ 4\nTWIN_end\n", "Illegal TWIN_typ: It should be 1,2 or 3!"},
      {"TWIN\nTWIN_typ one\nTWIN_end\n", "Error reading the TWIN law file, item: TWIN_typ"},
      {"TWIN\nTWIN_mat 1 0 0 0 1 0\nTWIN_end\n", "Error reading the TWIN law file, item: TWIN_mat"},
      {"TWIN\nTWIN_ubm 1 2\nTWIN_end\n", "Error reading the TWIN law file, item: TWIN_ubm"},
      {"TWIN\nTWIN_trf a\nTWIN_end\n", "Error reading the TWIN law file, item: TWIN_trf"},
      {"CELL 5 5 x 90 90 90\n", "Error reading the values of CELL (file bad.red, line 4)"},
  };
  for (const Case& c : cases) {
    klvr_test::write_file("bad.red", "TITLE t\nINPFIL a.hkl\nOUTFIL a\n" + c.body);
    std::string m;
    const Red_File_Data d = read_back("bad.red", &m);
    EXPECT_EQ(m, c.message) << c.body;
    EXPECT_FALSE(d.twin) << c.body;
  }
  std::string m;
  read_back("abc", &m);  // no such file (no extension added)
  EXPECT_EQ(m, "Cannot Found the Input Reduxa File!");
}

// Tabs are white space, as reduxa reads them: before the first word,
// between words and after the last, the file reads as with blanks (CELL<TAB>
// and OUTFIL<TAB> had been no keyword).
TEST(GreduxaRedFile, TabsReadAsBlanks) {
  klvr_test::write_file("tabs.red",
                        "TITLE\tt\n\tINPFIL\tdata.hkl\t\nOUTFIL\txyz\nHKL_T\t2\nCELL\t5 6\t7 90 90 90\t\n"
                        "\tWAVE 0.84\nSPGR\tP m m m\nTWIN\n\tTWIN_typ\t1\nTWIN_mat\t1 0 0 0 1 0 0 0 1\nTWIN_end\n");
  const Red_File_Data d = read_back("tabs.red");
  EXPECT_EQ(d.title, "t");
  EXPECT_EQ(d.reflection_file, "data.hkl");
  EXPECT_EQ(d.output_code, "xyz");
  EXPECT_EQ(d.input_code, 2);
  ASSERT_TRUE(d.cell_given);
  EXPECT_FLOAT_EQ(d.cell[2], 7.0f);
  EXPECT_TRUE(d.wavelength_given);
  EXPECT_FLOAT_EQ(d.wavelength, 0.84f);
  EXPECT_EQ(d.space_group, "P m m m");
  EXPECT_TRUE(d.twin);
  EXPECT_EQ(d.twin_domain_count, 1);
}

TEST(GreduxaRedFile, NamesSplitAtTheLastSeparator) {
  struct Case {
    std::string name, directory, file, code;
  } cases[] = {
      {"abc.red", "", "abc.red", "abc"},
      {"a.b.red", "", "a.b.red", "a"},
      {"/data/run.1/abc.red", "/data/run.1/", "abc.red", "abc"},
      {"abc", "", "abc", "abc"},
  };
  for (const Case& c : cases) {
    // The directory keeps its closing separator, and the code ends at the first dot of the file
    // name: a.b.red gives a. The dot in run.1 plays no part, as it belongs to the directory.
    const Name_Parts p = split_file_name(c.name, '/');
    EXPECT_EQ(p.directory, c.directory) << c.name;
    EXPECT_EQ(p.file_name, c.file) << c.name;
    EXPECT_EQ(p.code, c.code) << c.name;
  }
}

TEST(GreduxaMainDialog, TheChecksOfSave) {
  // The twinned record with a UB matrix, so that the twin checks have good texts to start from and
  // each case spoils just one entry.
  const Dialog_Texts good = fill_main_dialog(records()[2]).texts;
  struct Case {
    std::string what;
    void (*edit)(Dialog_Texts&);
    std::string message;
  } cases[] = {
      {"blank cell", [](Dialog_Texts& t) { t.cell = ""; }, "Bad Cell Parameters were introduced!"},
      {"five numbers", [](Dialog_Texts& t) { t.cell = "5 5 5 90 90"; }, "Bad Cell Parameters were introduced!"},
      {"commas", [](Dialog_Texts& t) { t.cell = "5,5,5,90,90,90"; }, ""},
      {"transformation", [](Dialog_Texts& t) { t.transformation = "1 0 0"; }, "Incorrect Transformation Matrix!"},
      {"ten numbers", [](Dialog_Texts& t) { t.transformation = "1 0 0 0 1 0 0 0 1 5"; },
       "Incorrect Transformation Matrix!"},
      {"k-vector", [](Dialog_Texts& t) { t.kvector = "0.5 0"; }, "Incorrect Propagation Vector!"},
      {"domain row", [](Dialog_Texts& t) { t.domains[1] = "1 0 0"; }, "Bad TWIN Matrix parameters!"},
      {"UB", [](Dialog_Texts& t) { t.ub = "x"; }, "Bad UB Matrix parameters!"},
      {"UB transformation", [](Dialog_Texts& t) { t.trf = "1 2 3"; }, "Bad UB-Tranf Vector parameters!"},
      {"twin cleared", [](Dialog_Texts& t) { t.twin = false; t.ub = "x"; }, ""},
  };
  // Too many numbers are refused like too few, and commas separate as blanks do. The last case has
  // a bad UB text but passes, since the twin texts are not checked once the twin box is off.
  for (const Case& c : cases) {
    Dialog_Texts t = good;
    c.edit(t);
    Red_File_Data d;
    clear_red_data(d);
    const Dialog_Read r = read_main_dialog(t, d);
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(r.status, c.message.empty() ? 0 : 1) << c.what;
  }
  // A blank domain row among the counted ones is a matrix of zeros.
  Dialog_Texts t = good;
  t.domains[0] = "";
  Red_File_Data d;
  ASSERT_EQ(read_main_dialog(t, d).status, 0);
  EXPECT_EQ(d.twin_matrices[0], Matrix9{});
  // A wavelength left empty: no WAVE line, and 1.00000 shown again.
  t.wavelength = "";
  // d is not cleared between these reads, so the flag must come out false from the read itself.
  ASSERT_EQ(read_main_dialog(t, d).status, 0);
  EXPECT_FALSE(d.wavelength_given);
  EXPECT_EQ(fill_main_dialog(d).texts.wavelength, "1.00000");
  // The k-vector's box: taken only with a vector.
  t.kvector = "";
  t.domain_average = true;
  // Set to false first, so that a true afterwards could come only from the ticked box, which must
  // be ignored while the vector is blank.
  d.domain_average = false;
  ASSERT_EQ(read_main_dialog(t, d).status, 0);
  EXPECT_FALSE(d.domain_average);
  t.kvector = "0.5, 0, 0";
  ASSERT_EQ(read_main_dialog(t, d).status, 0);
  EXPECT_TRUE(d.domain_average);
  const std::vector<std::string> l = red_lines(d);
  EXPECT_NE(std::find(l.begin(), l.end(), "DOMAIN "), l.end());
}

}  // namespace
