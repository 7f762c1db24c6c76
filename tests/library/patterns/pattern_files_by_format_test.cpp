// The reader by format keyword: the keyword table, its labels, the
// GSASTOF subtypes, PANALYTICAL by extension, the 180 rule, the name split
// and the failures of the file itself.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

// Two points of XYSigma columns ending at last_x.
std::string xy_file(const std::string& name, const std::string& last_x) {
  return scratch(name, "two points\n10.0 5.0 1.0\n" + last_x + " 6.0 1.0\n");
}

TEST(PatternFilesByFormat, KeywordTable) {
  const std::string free = fixture("free_text_lines.dat");
  struct Case {
    std::string what, file;
    std::optional<std::string> mode;
    std::string instr, kind, var;
    float xmin;  // tells which reader ran
    int npts;
  };
  const std::vector<Case> cases = {
      {"no keyword", free, std::nullopt, "  0  - Free format", "unknown", "2theta", 10.0f, 21},
      {"VK3X matches nothing", free, "VK3X", "  0  - Free format", "unknown", "2theta", 10.0f, 21},
      {"GSASTO matches nothing", free, "GSASTO", "  0  - Free format", "unknown", "2theta", 10.0f, 21},
      {"lower case", fixture("xy_plain.dat"), "xysigma", " 10  - xysigma", "unknown", "2theta(deg)", 5.0f, 30},
      {"trailing blanks", fixture("vk3_step005.dat"), "VK3   ", "  6  - VK3", "neutrons_cw", "2theta", 10.0f, 40},
      {"TZ5 reads VK3", fixture("vk3_step005.dat"), "tz5", "  6  - tz5", "neutrons_cw", "2theta", 10.0f, 40},
      {"old VK3", fixture("vk3_old.dat"), "OLDVK3", "  1  - OLDVK3", "neutrons_cw", "2theta", 10.0f, 11},
      {"NLS", fixture("nls_25.dat"), "NLS", "  4  - NLS", "xrays_cw", "2theta", 5.0f, 25},
      {"RX6", fixture("qm7.dat"), "RX6", "  3  - RX6", "neutrons_cw", "2theta", 5.0f, 15},
      {"NB7", fixture("nb7_sigma.dat"), "NB7", "  5  - NB7", "neutrons_cw", "2theta", 10.0f, 12},
      {"HRPT", fixture("dmc_plain.dat"), "HRPT", "  8  - HRPT", "neutrons_cw", "2theta", 4.0f, 40},
      {"SOCABIM", fixture("uxd_counts.dat"), "SOCABIM", "  9  - SOCABIM", "xrays_cw", "2theta", 10.0f, 100},
      {"GSAS", fixture("gsas_std.dat"), "GSAS", " 12  - GSAS", "constant_wavelength", "2theta", 10.0f, 20},
      {"GSASTOF is bank 1", fixture("gsas_tof.dat"), "GSASTOF", " 12  - GSASTOF", "neutrons_tof", "TOF", 1000.0f, 12},
      {"GSASTOF3 is bank 3", fixture("gsas_tof.dat"), "gsastof3", " 12  - gsastof3", "neutrons_tof", "TOF", 3000.0f,
       12},
      {"PANALYTICAL .xrdml", fixture("scan.xrdml"), "PANALYTICAL", " 13  - PANALYTICAL", "xrays_cw", "2theta", 10.0f,
       101},
      {"PANALYTICAL .jcp", fixture("scan.jcp"), "PANALYTICAL", " 13  - PANALYTICAL", "xrays_cw", "2theta", 20.0f, 12},
      {"label of 19", fixture("timevar.dat"), "TIMEVARIABLE", " 11  - TIMEVARIABLE", "xrays_cw", "2theta", 10.0f, 2},
      // Compared on 12 characters; the label keeps what was passed, to 20.
      {"12-character cut", fixture("timevar.dat"), "TIMEVARIABLEXYZ", " 11  - TIMEVARIABLEX", "xrays_cw", "2theta",
       10.0f, 2},
      {"180 exactly", xy_file("at180.dat", "180.0"), "XYSIGMA", " 10  - XYSIGMA", "unknown", "2theta", 10.0f, 2},
      {"beyond 180", xy_file("past180.dat", "180.5"), "XYSIGMA", " 10  - XYSIGMA", "unknown", "TOF", 10.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern p;
    if (c.mode) pf::read_pattern_file(c.file, p, *c.mode);
    else
      pf::read_pattern_file(c.file, p);
    ASSERT_FALSE(pf::err_pattern_files) << message() << pf::err_pattern_files_where;
    EXPECT_EQ(p.instr.view(), rt::ftext(20, c.instr));
    EXPECT_EQ(p.pattern_kind.trimmed(), c.kind);
    EXPECT_EQ(p.scat_var.trimmed(), c.var);
    EXPECT_FLOAT_EQ(p.xmin, c.xmin);
    EXPECT_EQ(p.npts, c.npts);
    // XYSigma keeps the reader's legend.
    if (klvr_string_utilities::u_case(c.mode.value_or("")) != "XYSIGMA") {
      EXPECT_EQ(p.legend_y, rt::ftext(30, "Intensity (arb. units)"));
    }
  }
}

TEST(PatternFilesByFormat, ConstantStepByRow) {
  // The rows of the fixed layouts set it, the export of unequal steps
  // clears it, the counting-time row leaves it as it was.
  struct Case {
    std::string file, mode;
    bool before, after;
  };
  const std::vector<Case> cases = {
      {fixture("dmc_plain.dat"), "DMC", false, true},       {fixture("gsas_alt_ralf.dat"), "GSAS", true, false},
      {fixture("scan.jcp"), "PANALYTICAL", true, false},    {fixture("timevar.dat"), "TIMEVARIABLE", false, false},
      {fixture("timevar.dat"), "TIMEVARIABLE", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    pf::Diffraction_Pattern p;
    p.constant_step = c.before;
    pf::read_pattern_file(c.file, p, c.mode);
    ASSERT_FALSE(pf::err_pattern_files) << message();
    EXPECT_EQ(p.constant_step, c.after);
  }
}

TEST(PatternFilesByFormat, NamesAndFailures) {
  // The name splits at its last "/" or "\".
  std::filesystem::create_directories("sub");
  const std::string text = klvr_test::read_file(fixture("free_text_lines.dat"));
  struct Name {
    std::string file, name, path;
  };
  for (const Name& n : {Name{scratch("sub/run1.dat", text), "run1.dat", "sub/"},
                        Name{scratch("c\\data\\run2.dat", text), "run2.dat", "c\\data\\"},
                        Name{scratch("run3.dat", text), "run3.dat", "./"}}) {
    pf::Diffraction_Pattern p;
    pf::read_pattern_file(n.file + "  ", p);
    ASSERT_FALSE(pf::err_pattern_files) << message();
    EXPECT_EQ(p.file_name.trimmed(), n.name);
    EXPECT_EQ(p.file_path.trimmed(), n.path);
  }

  struct Case {
    std::string what, file, mode, message, where, instr;
  };
  const std::vector<Case> cases = {
      {"no such file", "missing.dat", "VK3", " The file missing.dat doesn't exist", "", ""},
      {"PANALYTICAL of another extension", scratch("scan.txt", text), "PANALYTICAL",
       " Error in Intensity file, a PANALYTICAL file is read from the extensions .csv, .udf, .jcp and .xrdml, not: "
       ".TXT",
       "", " 13  - PANALYTICAL"},
      {"PANALYTICAL without extension", scratch("scan", text), "PANALYTICAL",
       " Error in Intensity file, a PANALYTICAL file is read from the extensions .csv, .udf, .jcp and .xrdml, not: "
       "(none)",
       "", " 13  - PANALYTICAL"},
      // A reader that fails still gets the row's labels, except XYSigma.
      {"VK3 reader fails", scratch("short.dat", "title\n"), "VK3",
       " Error in Intensity file, check your instr parameter!", where("short.dat", 2), "  6  - VK3"},
      {"XYSigma reader fails", scratch("empty.dat", ""), "XYSIGMA",
       " Error in Intensity file, Number of points negative or zero!", where("empty.dat", 1), ""},
      {"free format fails", scratch("empty2.dat", "a title\n"), "", " End of file *.dat", where("empty2.dat", 2), ""},
  };
  int before = -1;
  klvr_string_utilities::get_logunit(before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern p;
    pf::read_pattern_file(c.file, p, c.mode);
    EXPECT_TRUE(pf::err_pattern_files);
    EXPECT_EQ(message(), std::string(rt::trim(c.message)));
    EXPECT_EQ(pf::err_pattern_files_where, c.where);
    EXPECT_EQ(p.instr.trimmed(), c.instr);
  }
  // The unit is given back on every path.
  int after = -1;
  klvr_string_utilities::get_logunit(after);
  EXPECT_EQ(after, before);
}

}  // namespace
