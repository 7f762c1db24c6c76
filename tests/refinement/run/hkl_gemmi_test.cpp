// The reflection file of the layout Hkl = 5 (h k l, Mult, |F|, 2T, d, Q, F^2)
// after a run, against gemmi for the structure of the control file as the
// run left it (oracles/hkl_gemmi.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

std::string replace_once(std::string text, const std::string& from, const std::string& to) {
  const std::size_t k = text.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) text.replace(k, from.size(), to);
  return text;
}

void run_code(const std::string& code) {
  run_identity.file_code = rt::ftext(512, code);
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
}

struct Anomalous {
  std::string symbol;  // lower case
  double fp = 0.0, fpp = 0.0;
};

// f' and f'' of every X-ray species as the run lists them: the supplied
// factors (" -> For pb   Dfp= -4.075000 Dfpp=  8.505000") and the species of
// the internal table (symbol, slots 1-11, Dfp, Dfpp).
std::vector<Anomalous> listed_anomalous_terms(const std::string& out) {
  std::vector<Anomalous> terms;
  bool table = false;
  for (const std::string& line : klvr_test::split_lines(out)) {
    if (line.rfind(" -> For ", 0) == 0 && line.find(" Dfp=") != std::string::npos) {
      Anomalous a;
      std::istringstream(line.substr(8)) >> a.symbol;
      a.fp = std::strtod(line.c_str() + line.find(" Dfp=") + 5, nullptr);
      a.fpp = std::strtod(line.c_str() + line.find(" Dfpp=") + 6, nullptr);
      terms.push_back(a);
      continue;
    }
    if (line.rfind(" => X-ray scattering coeff.", 0) == 0) {
      table = true;
      continue;
    }
    if (!table) continue;
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) continue;
    if (words.size() != 14) {
      table = false;
      continue;
    }
    Anomalous a;
    for (char c : words[0]) a.symbol += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    a.fp = std::strtod(words[12].c_str(), nullptr);
    a.fpp = std::strtod(words[13].c_str(), nullptr);
    terms.push_back(a);
  }
  return terms;
}

// Runs the oracle on `code`.pcr and `code`.hkl; returns the number of
// reflections it checked.
int expect_hkl_matches_gemmi(const std::string& code, const std::vector<Anomalous>& terms) {
  std::vector<std::string> args{code + ".pcr", code + ".hkl"};
  for (const Anomalous& a : terms) args.insert(args.end(), {a.symbol, std::to_string(a.fp), std::to_string(a.fpp)});
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/refinement/run/oracles/hkl_gemmi.py", args);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::size_t k = r.out.rfind("checked ");
  return k == std::string::npos ? 0 : std::atoi(r.out.c_str() + k + 8);
}

// The example writes its reflection file in the layout Hkl = 5.
std::string example_pcr() { return klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr")); }

// The X-ray example refined, then its file against the rewritten control
// file.  f0 comes from gemmi; f' and f'' are the run's own (its table has no
// counterpart in gemmi).  That they are the right ones for Cu K-alpha1 is
// checked apart against the Henke values of periodictable: the two
// compilations differ by at most 0.03 electrons for Na and Cl there, while
// the neighbouring anode columns differ from the right one by 0.07 or more
// in f' or f''.
TEST(RunHklGemmi, RefinedXrayExampleMatchesGemmi) {
  klvr_test::write_file("nacl.pcr", example_pcr());
  klvr_test::write_file("nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  run_code("nacl");
  const std::string out = klvr_test::read_file("nacl.out");
  ASSERT_NE(out.find(" => Run finished at: "), std::string::npos);
  ASSERT_NE(klvr_test::read_file("nacl.pcr"), example_pcr());  // rewritten with the refined values
  const std::vector<Anomalous> terms = listed_anomalous_terms(out);
  ASSERT_EQ(terms.size(), 2u);
  EXPECT_GE(expect_hkl_matches_gemmi("nacl", terms), 16);

  std::string code =
      "import periodictable as pt, sys\n"
      "for s in sys.argv[1:]:\n"
      "    e = getattr(pt, s.capitalize())\n"
      "    f1, f2 = e.xray.scattering_factors(wavelength=1.54056)\n"
      "    print(s, f1 - e.number, f2)\n";
  std::vector<std::string> symbols;
  for (const Anomalous& a : terms) symbols.push_back(a.symbol);
  const klvr_test::ProcessResult r = klvr_test::run_python_code(code, symbols);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  for (const Anomalous& a : terms) {
    std::string s;
    double fp = 0, fpp = 0;
    in >> s >> fp >> fpp;
    EXPECT_EQ(s, a.symbol);
    EXPECT_NEAR(a.fp, fp, 0.05) << a.symbol;
    EXPECT_NEAR(a.fpp, fpp, 0.05) << a.symbol;
  }
}

// The example's structure as a neutron calculation (Job 3, the phase's
// radiation 1): scattering lengths against gemmi's.
TEST(RunHklGemmi, NeutronCalculationOfTheExampleMatchesGemmi) {
  std::string pcr = example_pcr();
  pcr = replace_once(pcr, "\n   0   5   0   1   0", "\n   3   5   0   1   0");
  pcr = replace_once(pcr, "\n   0   5    0      0      0", "\n   0   5    1      0      0");
  klvr_test::write_file("nacln.pcr", pcr);
  klvr_test::write_file("nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  run_code("nacln");
  EXPECT_GE(expect_hkl_matches_gemmi("nacln", {}), 16);
}

// An acentric-site-rich structure (Pnma, atoms on 4c and 8d, one atom type
// on four sites) with f' and f'' supplied by the control file, and an
// excluded region inside the range, whose reflections the file leaves out.
TEST(RunHklGemmi, PnmaXrayCalculationWithSuppliedAnomalousTermsMatchesGemmi) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("tests/refinement/recovery/fixtures/pnma_x_true.pcr"));
  pcr = replace_once(pcr, "\n   0   5   0   2   3", "\n   2   5   0   2   3");
  klvr_test::write_file("pnma.pcr", pcr);
  // A calculation reads its data file for the range only.
  std::string data = "Zero counts\n   10.0000   0.0200  120.0000\n";
  for (int i = 0; i < 5501; ++i) data += i % 10 == 9 ? "0\n" : "0 ";
  klvr_test::write_file("pnma_x.dat", data + "\n");
  run_code("pnma");
  const std::vector<Anomalous> terms = listed_anomalous_terms(klvr_test::read_file("pnma.out"));
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[0].symbol, "pb");
  EXPECT_DOUBLE_EQ(terms[0].fpp, 8.505);
  EXPECT_GE(expect_hkl_matches_gemmi("pnma", terms), 200);
}

}  // namespace
