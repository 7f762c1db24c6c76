// The integrated-intensity jobs of examples/flipping and examples/joint run
// end to end by the console program, as a user runs them:
//  - the calculation of flipping ratios (Cry 4, flipping ratios in the
//    single-crystal line) gives the ratios of the textbook formula,
//    evaluated by make_data.py from periodictable's scattering lengths and
//    form factor, and writes them as observations;
//  - the refinement of the Fe moment from measured ratios ends within 3 esd
//    of the moment that made them, with the R(Flip) factors and Chi2 of the
//    same residual evaluated in numpy;
//  - the joint job (an X-ray powder pattern and neutron single-crystal F^2
//    of one phase, both made by gemmi and numpy from one model) gives the
//    model back within 3 esd, and the agreement of its single-crystal
//    pattern is that of the refined model evaluated in numpy.
// Each listing is also kept as a golden.
// ctest-labels: oracle golden
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/refinement/recovery/recovery_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using recovery_test::final_value;
using recovery_test::last_after;
using recovery_test::name_values;

const std::string flipping_script = "examples/flipping/make_data.py";
const std::string joint_script = "examples/joint/make_data.py";

std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/recovery/golden/" + name));
}

// A fresh folder holding copies of the named example files.
fs::path job_folder(const std::string& name, const std::vector<std::string>& files) {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const std::string& f : files)
    klvr_test::write_file(dir / fs::path(f).filename(), klvr_test::read_file(klvr_test::source_path(f)));
  return dir;
}

klvr_test::ProcessResult run_job(const fs::path& dir, const std::string& code) {
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {code});
  fs::current_path(here);
  return r;
}

// The last listing of a phase in a pattern: from its heading to the end of
// its factor block.
std::string final_listing(const std::string& out, int pattern) {
  const std::string head = " Pattern#  " + std::to_string(pattern) + " Phase No:";
  const std::size_t k = out.rfind(head);
  if (k == std::string::npos) return "no listing of pattern " + std::to_string(pattern);
  const std::size_t names = out.find("SYMBOLIC NAMES AND FINAL VALUES", k);
  const std::size_t end = out.rfind("\n\n", names);
  return out.substr(k, end == std::string::npos || end < k ? std::string::npos : end - k + 1);
}

using Hkl = std::tuple<int, int, int>;

TEST(IntegratedJobs, CalculatedFlippingRatiosAreThoseOfTheFormula) {
  const fs::path dir = job_folder("flipping_sim", {"examples/flipping/feal_sim.pcr", "examples/flipping/feal.int"});
  const klvr_test::ProcessResult run = run_job(dir, "feal_sim");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(" Simulation of flipping ratios"), std::string::npos) << run.out;
  const std::string out = klvr_test::read_file(dir / "feal_sim.out");
  const std::string listing = final_listing(out, 1);

  // h k l q R FN FM from the formula; FN and FM of the cell.
  const klvr_test::ProcessResult formula = klvr_test::run_python(flipping_script, {"ratios", "1.80"});
  ASSERT_EQ(formula.status, 0) << formula.err;
  std::map<Hkl, std::vector<double>> want;
  {
    std::istringstream in(formula.out);
    int h = 0, k = 0, l = 0;
    double q = 0, r = 0, fn = 0, fm = 0;
    while (in >> h >> k >> l >> q >> r >> fn >> fm) want[{h, k, l}] = {q, r, fn, fm};
  }
  ASSERT_GT(want.size(), 40u);

  // The listing: h k l ivk cod obs cal dif/sig N(A) N(B) M(A) M(B) y s q.
  int listed = 0;
  for (const std::string& line : klvr_test::split_lines(listing)) {
    std::istringstream in(line);
    int h = 0, k = 0, l = 0, ivk = 0, cod = 0;
    double obs = 0, cal = 0, dif = 0, na = 0, nb = 0, ma = 0, mb = 0, y = 0, s = 0, q = 0;
    if (!(in >> h >> k >> l >> ivk >> cod >> obs >> cal >> dif >> na >> nb >> ma >> mb >> y >> s >> q)) continue;
    const auto it = want.find({h, k, l});
    ASSERT_NE(it, want.end()) << line;
    const std::vector<double>& w = it->second;
    ++listed;
    EXPECT_NEAR(q, w[0], 2e-5) << line;
    EXPECT_NEAR(cal, w[1], 1e-4 + 2e-5 * w[1]) << line;
    EXPECT_EQ(obs, cal) << "the calculation is its own observation: " << line;
    // The structure factors of the cell; the control file's occupancy
    // 0.02083 of the 48-fold site stands for 1/48.
    EXPECT_NEAR(na, w[2], 1e-4 + 3e-4 * std::abs(w[2])) << line;
    EXPECT_NEAR(ma, w[3], 1e-4 + 3e-4 * std::abs(w[3])) << line;
    EXPECT_EQ(nb, 0.0) << line;
    EXPECT_EQ(mb, 0.0) << line;
  }
  EXPECT_EQ(listed, static_cast<int>(want.size()));

  // The ratios written as observations for a later refinement: every
  // reflection (none has q 0 or 1), pseudo-sigma 0.1.
  const std::vector<std::string> written = klvr_test::read_lines(dir / "feal_sim.int");
  int records = 0;
  for (const std::string& line : written) {
    std::istringstream in(line);
    int h = 0, k = 0, l = 0, cod = 0;
    double r = 0, sig = 0, y = 0, q = 0;
    if (line.size() < 12 || line[0] == '!' || !(in >> h >> k >> l >> r >> sig >> cod >> y >> q)) continue;
    const auto it = want.find({h, k, l});
    if (it == want.end()) continue;
    ++records;
    EXPECT_NEAR(r, it->second[1], 1e-4 + 2e-5 * r) << line;
    EXPECT_NEAR(q, it->second[0], 1e-4) << line;
  }
  EXPECT_EQ(records, static_cast<int>(want.size()));

  EXPECT_EQ(listing, golden("flipping_sim_listing.out"));
  EXPECT_EQ(klvr_test::read_file(dir / "feal_sim.int"), golden("flipping_sim.int"));
}

TEST(IntegratedJobs, MomentRefinesBackFromFlippingRatios) {
  const fs::path dir = job_folder("flipping_fit", {"examples/flipping/feal.pcr", "examples/flipping/feal.int"});
  const klvr_test::ProcessResult run = run_job(dir, "feal");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string out = klvr_test::read_file(dir / "feal.out");
  ASSERT_NE(out.find(" =>  Convergence reached at this CYCLE"), std::string::npos);

  const recovery_test::Refined mu = final_value(out, "FF1_Fe0");
  ASSERT_GT(mu.esd, 0.0);
  EXPECT_NEAR(mu.value, 1.80, 3.0 * mu.esd);
  EXPECT_LT(mu.esd, 0.02);

  const klvr_test::ProcessResult residual = klvr_test::run_python(
      flipping_script, {"residual", (dir / "feal.int").string(), std::to_string(mu.value)});
  ASSERT_EQ(residual.status, 0) << residual.err;
  const std::map<std::string, double> want = name_values(residual.out);
  const std::string sum = klvr_test::read_file(dir / "feal.sum");
  EXPECT_NEAR(last_after(sum, "/Sum{ |Flipobs|}        ="), want.at("RFlip"), 0.0005 + 1e-3 * want.at("RFlip"));
  EXPECT_NEAR(last_after(sum, "/Sum{ |1.0-Flipobs|}    ="), want.at("R1Flip"), 0.005 + 1e-3 * want.at("R1Flip"));
  EXPECT_NEAR(last_after(sum, "/(N-P)                  ="), want.at("Chi2"), 0.0005 + 1e-3 * want.at("Chi2"));

  EXPECT_EQ(final_listing(out, 1), golden("flipping_fit_listing.out"));
}

TEST(IntegratedJobs, JointPowderAndSingleCrystalJobRecoversTheModel) {
  const fs::path dir =
      job_folder("joint", {"examples/joint/joint.pcr", "examples/joint/nacl_sc.int", "examples/joint/nacl_xray.dat"});
  const klvr_test::ProcessResult run = run_job(dir, "joint");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string out = klvr_test::read_file(dir / "joint.out");
  ASSERT_NE(out.find(" =>  Convergence reached at this CYCLE"), std::string::npos);

  // The atoms are shared by both patterns, the cell comes from the powder,
  // each pattern has its own scale; make_data.py made both from one model.
  const std::vector<std::pair<std::string, double>> model = {
      {"Biso_Na1_ph1", 0.6}, {"Biso_Cl1_ph1", 0.8}, {"Cell_A_ph1_pat1", 5.6402}, {"Scale1_ph1_pat2", 1000.0}};
  for (const auto& [name, value] : model) {
    const recovery_test::Refined r = final_value(out, name);
    ASSERT_GT(r.esd, 0.0) << name;
    EXPECT_NEAR(r.value, value, 3.0 * r.esd) << name;
  }

  // The single-crystal pattern's agreement at the refined model. The
  // program's Cl length (0.9577) and periodictable's (0.95792) differ by
  // 2e-4: RF2 to 0.5 %, Chi2 to 2 %.
  const klvr_test::ProcessResult residual = klvr_test::run_python(
      joint_script,
      {"residual", (dir / "nacl_sc.int").string(), std::to_string(final_value(out, "Scale1_ph1_pat2").value),
       std::to_string(final_value(out, "Biso_Na1_ph1").value), std::to_string(final_value(out, "Biso_Cl1_ph1").value)});
  ASSERT_EQ(residual.status, 0) << residual.err;
  const std::map<std::string, double> want = name_values(residual.out);
  const std::string sum = klvr_test::read_file(dir / "joint.sum");
  EXPECT_NEAR(last_after(sum, " =>    RF2 -factor :"), want.at("RF2"), 0.01 + 5e-3 * want.at("RF2"));
  EXPECT_NEAR(last_after(sum, " =>    Chi2(Intens):"), want.at("Chi2"), 0.02 * want.at("Chi2"));

  EXPECT_EQ(final_listing(out, 2), golden("joint_crystal_listing.out"));
}

}  // namespace
