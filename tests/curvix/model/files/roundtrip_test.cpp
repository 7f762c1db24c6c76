// Round trips with the refinement program: the example NaCl job, and the
// same job with a second phase (a KCl cell, nothing of it refined), run by
// tessarun with the profile file in the layouts Prf = 3, -3 and 1; Curvix
// reads the file, and numpy reads its profile lines afresh
// (oracles/prf_points.py), together with the run's reflection list (.hkl).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>
#include <sstream>

#include "curvix/model/files/file_readers.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"
#include "tests/curvix/screens/prf/prf_oracle.h"

namespace {

namespace fs = std::filesystem;
using curvix_prf_test::Oracle;
using curvix_prf_test::oracle;

// Only the first occurrence of the text is replaced. When it is absent, a non-fatal failure naming
// it is recorded and the string comes back unchanged, so the caller still goes on with a usable
// job; a fatal ASSERT cannot be used in a function that returns a value.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The example with a second phase: the phase block copied with a cell of
// 6.29 and every refinement code set to 0.
std::string two_phase(const std::string& pcr) {
  // The block runs from the dashed rule above the phase's data heading up to the line of the
  // limits, so the copy can later be put in directly behind the first phase.
  const std::size_t start = pcr.find("!-------------------------------------------------------------------------------\n!  Data");
  const std::size_t end = pcr.find("! Limits for selected");
  std::string block = pcr.substr(start, end - start);
  std::string copy;
  std::istringstream in(block);
  const std::regex codes(R"([\s0-9.\-]+)"), long_decimals(R"(\d\.\d{4,})"), number(R"(\d+\.(\d+))");
  for (std::string line; std::getline(in, line);) {
    // A line of codes holds numbers only, has at least one ".00" and no number of four or more
    // decimals. The last condition spares lines such as the cell, whose 5.640000 is changed
    // further down and must not be zeroed here.
    if (std::regex_match(line, codes) && line.find(".00") != std::string::npos &&
        !std::regex_search(line, long_decimals)) {
      std::string out;
      std::sregex_iterator it(line.begin(), line.end(), number), none;
      std::size_t last = 0;
      for (; it != none; ++it) {
        // The text between the numbers is kept and each number becomes zero with as many decimals
        // as it had: "  11.00  0.500" turns into "  0.00  0.000". Digits before the point are not
        // padded, so the columns may move.
        out += line.substr(last, static_cast<std::size_t>(it->position()) - last) + "0." +
               std::string((*it)[1].length(), '0');
        last = static_cast<std::size_t>(it->position() + it->length());
      }
      line = out + line.substr(last);
    }
    line = std::regex_replace(line, std::regex("5\\.640000"), "6.290000");
    line = std::regex_replace(line, std::regex("^NaCl$"), "KCl");
    // Both strings are nine characters long, so the fields behind the atom's name and type keep
    // their columns.
    line = std::regex_replace(line, std::regex("^Na1    NA"), "K1     K ");
    copy += line + "\n";
  }
  std::string s = pcr.substr(0, end) + copy + pcr.substr(end);
  // The phase count must go from 1 to 2 together with the added block. The heading is part of the
  // search text, because a bare "   1" could match elsewhere.
  return replaced(s, "!Nph Dum Ias Nre Cry Opt Aut\n   1", "!Nph Dum Ias Nre Cry Opt Aut\n   2");
}

TEST(CurvixPrfRoundTrip, TessarunProfilesReadAsNumpyReadsThem) {
  const std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::string data = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat"));
  const std::string prf_field = "   4   0   3   0   5";
  for (const bool second_phase : {false, true}) {
    for (const char* prf : {"3", "-3", "1"}) {
      SCOPED_TRACE(std::string(second_phase ? "two phases, Prf " : "NaCl, Prf ") + prf);
      const fs::path dir = fs::current_path() / (std::string(second_phase ? "two_" : "one_") + prf);
      // Results of an earlier run are removed, so a run that writes no profile file cannot pass on
      // an old one.
      fs::remove_all(dir);
      fs::create_directories(dir);
      // The third field stays four characters wide: three spaces before "3", two before "-3".
      std::string job = replaced(pcr, prf_field, "   4   0" + std::string(4 - std::string(prf).size(), ' ') + prf + "   0   5");
      if (second_phase) job = two_phase(job);
      klvr_test::write_file(dir / "nacl.pcr", job);
      klvr_test::write_file(dir / "nacl.dat", data);
      const fs::path here = fs::current_path();
      // The program gets the job by its bare name, so it is started inside the job's folder. The
      // old folder is restored before the ASSERT below, which leaves the test at once when it
      // fails.
      fs::current_path(dir);
      const klvr_test::ProcessResult run = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
      fs::current_path(here);
      ASSERT_EQ(run.status, 0) << run.out << run.err;

      crv::Diffraction_Pattern pat;
      crv::Profile_Info info;
      // Starting from true, a reader that never sets the flag counts as failed.
      bool error = true;
      std::string message;
      crv::read_prf_file((dir / "nacl.prf").string(), pat, info, error, message);
      ASSERT_FALSE(error) << message;
      const std::string head = klvr_test::read_lines(dir / "nacl.prf").at(1).substr(0, 4);
      // This checks both directions: the classic layout must begin its second line with 3111, and
      // the column layouts must not.
      EXPECT_EQ(head == "3111", std::string(prf) == "1");
      const Oracle o = oracle(dir / "nacl.prf", dir / "nacl.hkl");
      ASSERT_EQ(pat.npts, static_cast<int>(o.points.size()));
      ASSERT_EQ(pat.npts, 5001);
      int differ = 0;
      for (int i = 1; i <= pat.npts; ++i) {
        const auto& p = o.points[static_cast<std::size_t>(i - 1)];
        // The comparison is exact, without a tolerance, since both sides read the same printed
        // numbers. The pattern counts its points from 1, the oracle from 0.
        if (pat.x(i) != p[0] || pat.y(i) != p[1] || pat.ycalc(i) != p[2] || pat.bgr(i) != p[3]) {
          // Every differing point is counted, but only the first four are printed.
          if (++differ < 5)
            ADD_FAILURE() << "point " << i << ": " << pat.x(i) << " " << pat.y(i) << " " << pat.ycalc(i) << " "
                          << pat.bgr(i) << " against " << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
        }
      }
      EXPECT_EQ(differ, 0);
      EXPECT_EQ(rt::trim(pat.scat_var), "2theta");
      EXPECT_FLOAT_EQ(pat.wavelengths[0], 1.54056f);
      EXPECT_EQ(info.nphases, second_phase ? 2 : 1);
      EXPECT_EQ(crv::prf_unmatched_ticks, 0);
      // The region 0 .. 20 of the control file.
      ASSERT_EQ(info.nexcl, 1);
      EXPECT_FLOAT_EQ(info.excl_max[0], 20.0f);
      // Every reflection of the list is on the plot with its phase, indices
      // and position (4 decimals in the column layouts, 3 in the classic).
      ASSERT_FALSE(o.hkl.empty());
      // Each tolerance is half a unit of the last printed decimal, 5e-4 or 5e-5, with a fifth
      // added for single precision.
      const float tolerance = std::string(prf) == "1" ? 6e-4f : 6e-5f;
      int phases_seen = 0;
      for (const Oracle::Hkl& h : o.hkl) {
        bool found = false;
        for (int r = 1; r <= info.nrefl && !found; ++r) {
          int hh, kk, ll;
          crv::prf_reflection_indices(info.hkl_code(r), hh, kk, ll);
          found = info.iphase(r) == h.phase && hh == h.h && kk == h.k && ll == h.l &&
                  std::abs(info.refl_pos(r) - h.tt) <= tolerance;
        }
        EXPECT_TRUE(found) << "phase " << h.phase << " (" << h.h << " " << h.k << " " << h.l << ") at " << h.tt;
        phases_seen = std::max(phases_seen, h.phase);
      }
      // The highest phase number in the list is checked too; without it, a list lacking the second
      // phase would pass the loop above.
      EXPECT_EQ(phases_seen, second_phase ? 2 : 1);
    }
  }
}

}  // namespace
