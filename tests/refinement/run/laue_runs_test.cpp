// Single-crystal intensities read as Laue data (Uni 10), one crystal in
// every description: NaCl in F m -3 m, in P m -3 m (Na 1a + 3c, Cl 1b + 3d),
// in P 1 (eight atoms) and in F m -3 m by its 48 operators (Cen 1) or 24
// (Cen 2), its intensities |F|^2 y with the isotropic
// extinction y = (1 + E 0.001 lambda^3 |F|^2 / sin 2theta)^(-1/2) of
// neutrons and a little noise, at wavelengths of 0.8 to 2.5 A. Refined with
// the isotropic and the anisotropic model, every description ends at the
// same scale, extinction and standard deviations, and so do the scale and
// extinction of F m -3 m coded with multipliers 0.5 and -2 (the Laue path's
// derivatives once left out the multiplier: half the esd at 0.5, a run
// that oscillated at -2; a phase given by its operators once had no
// reflections and ended at calculated intensities of 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"

namespace {

namespace fs = std::filesystem;
using run_text::Values;
using tof_example::Edits;

using nacl_runs::Description;
using nacl_runs::edge;

// h k l F2 sigma u1 d u2 nu lambda u4 u5 records, sin(theta)/lambda below
// the job's 0.8.
// With `instrument` the intensities carry the factors of a job whose
// spectrum or detector model is on: 4 d^2 / lambda^2 and 1 / cos(nu).
// Records above `smax` are left out, each other one as in the whole file.
// With `extinction` the intensities carry y(|F|^2, lambda, s) in place of
// the isotropic factor of E = 30.
using Extinction = std::function<double(double f2, double lambda, double s)>;
std::string observations(bool instrument = false, double smax = 1.0, const Extinction& extinction = nullptr) {
  std::string t = "NaCl, isotropic extinction E = 30, scale 700\n";
  int k = 0;
  nacl_runs::for_each_reflection([&](int h, int kk, int l, double s) {
    const double d = 1 / (2 * s);
    ++k;
    if (s > smax) return;
    double lambda = 0.8 + 1.7 * std::fmod(0.37 * k, 1.0);
    if (s * lambda >= 0.95) lambda = 0.9 / s;
    const double f2 = nacl_runs::f2(h);
    const int nu = 10 + k % 20;
    const double factor = instrument ? 4 * d * d / (lambda * lambda) / std::cos(nu * 3.14159265358979 / 180) : 1.0;
    const double y = extinction ? extinction(f2, lambda, s) : nacl_runs::isotropic_extinction(30, f2, lambda, s);
    const double i = 700 * factor * f2 * y * (1 + 0.01 * std::sin(1.3 * k));
    char line[200];
    std::snprintf(line, sizeof line, "%d %d %d %.4f %.4f 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", h, kk, l, i, 0.01 * i, d, nu,
                  lambda);
    t += line;
  });
  return t;
}

const std::vector<Description>& descriptions = nacl_runs::descriptions();
// With F m -3 m by its operators, 48 with Cen 1 and 24 with Cen 2.
const std::vector<Description> all_descriptions = nacl_runs::descriptions(true);

// The Laue job of a description (nacl_runs::crystal_job).
std::string job(const Description& d, int model, double ext, const std::string& scale_code,
                const std::string& ext_code) {
  return nacl_runs::crystal_job(
      klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/laue_nacl.pcr")), d, model, ext,
      scale_code, ext_code);
}

std::string code(int n, double m) { return nacl_runs::code(n, m, 8); }

TEST(LaueRuns, EveryDescriptionAndMultiplierEndsAtTheSameScaleAndExtinction) {
  const fs::path dir = tof_example::fresh_dir("laue_runs");
  klvr_test::write_file(dir / "nacl.dat", observations());
  const nacl_runs::Job laue = [](const Description& d, const nacl_runs::Extinction_Case& m, double mult) {
    return job(d, m.model, m.start, code(1, mult), code(2, mult));
  };
  for (const nacl_runs::Extinction_Case& m : nacl_runs::extinction_cases()) {
    SCOPED_TRACE("Ext-Model " + std::to_string(m.model));
    nacl_runs::expect_table(nacl_runs::description_runs(dir, laue, all_descriptions, m), m, 0.05);
  }
}

// The job pcr, run as `code` in dir, is refused at the set-up with `text` on
// the screen and in the listing, which reaches no cycle's end.
void expect_refused(const fs::path& dir, const std::string& code, const std::string& pcr, const std::string& text) {
  klvr_test::write_file(dir / (code + ".pcr"), pcr);
  const klvr_test::ProcessResult r = tof_example::run(dir, code);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
  const std::string listing = klvr_test::read_file(dir / (code + ".out"));
  EXPECT_NE(listing.find(" =>" + text), std::string::npos) << listing;
  EXPECT_EQ(listing.find("Convergence reached"), std::string::npos);
}

// A phase given by operators whose count line names no Laue class (0)
// has no asymmetric unit to generate its reflections in: the set-up
// refuses it by name, instead of a run that converges on calculated
// intensities of 0.
TEST(LaueRuns, PhaseWhoseReflectionsCannotBeGeneratedIsRefusedByName) {
  const fs::path dir = tof_example::fresh_dir("laue_no_class");
  klvr_test::write_file(dir / "nacl.dat", observations());
  std::string pcr = job(all_descriptions[3], 1, 20.0, code(1, 1), code(2, 1));
  pcr = run_text::replace_once(pcr, "  48   1  14   0\n", "  48   1   0   0\n");
  expect_refused(dir, "none", pcr,
                 " Phase 1 gives no reflections for the Laue data of pattern 1: its symmetry (no Laue class) generates "
                 "none between SinTheta/L 0.05000 and 0.80000");
}

// The Becker-Coppens extinction of a spherical crystal of domain radius r
// (micrometres) and mosaic parameter g, Gaussian or Lorentzian mosaic:
// y = (1 + 2x + A x^2 / (1 + B x))^(-1/2), A and B the paper's polynomials
// in cos 2theta; x = (2/3) Q' a phi, with Q' = 2000 lambda^3 |F|^2 / (V^2
// sin 2theta), the particle term a = (3/2) r sin 2theta / lambda and the
// mosaic factor phi = (1 + a^2 / (2 g^2))^(-1/2) (Gaussian) or
// (1 + a / (1.5 g))^(-1) (Lorentzian).
double becker_coppens(bool gaussian, double r, double g, double f2, double lambda, double s) {
  const double th = std::asin(s * lambda), s2t = std::sin(2 * th), c = std::cos(2 * th);
  const double v = nacl_runs::edge * nacl_runs::edge * nacl_runs::edge;
  const double q = 2000 * lambda * lambda * lambda * f2 / (v * v * s2t);
  const double a = 1.5 * r * s2t / lambda;
  const double phi = gaussian ? 1 / std::sqrt(1 + a * a / (2 * g * g)) : 1 / (1 + a / (1.5 * g));
  const double x = 2.0 / 3.0 * q * a * phi;
  const double ca = gaussian ? 0.58 + 0.48 * c + 0.24 * c * c : 0.025 + 0.285 * c;
  const double cb = gaussian ? 0.02 - 0.025 * c : (c > 0 ? 0.15 - 0.2 * (0.75 - c) * (0.75 - c) : -0.45 * c);
  return 1 / std::sqrt(1 + 2 * x + ca * x * x / (1 + cb * x));
}

// Becker-Coppens extinction (Ext-Model 2, Gaussian, and 3, Lorentzian) of
// Laue data is taken at each observation's own wavelength and angle: the
// intensities of r = 0.5 and g = 0.2 refined from r = 0.4 and g = 0.3 end
// at the scale 700, r = 0.5 and g = 0.2. (The model was listed and not applied: the intensities
// were those without extinction and refining r stopped at a singular
// matrix.)
TEST(LaueRuns, BeckerCoppensExtinctionOfEachObservation) {
  for (const int model : {2, 3}) {
    SCOPED_TRACE("Ext-Model " + std::to_string(model));
    const fs::path dir = tof_example::fresh_dir("laue_becker_coppens" + std::to_string(model));
    klvr_test::write_file(dir / "nacl.dat", observations(false, 1.0, [&](double f2, double lambda, double s) {
                            return becker_coppens(model == 2, 0.5, 0.2, f2, lambda, s);
                          }));
    std::string pcr = job(descriptions[0], model, 0.4, code(1, 1), code(2, 1));
    pcr = run_text::replace_once(pcr, "    0.4000     0.0000     0.0000", "    0.4000     0.3000     0.0000");
    pcr = run_text::replace_once(pcr, "     21.00       0.00", "     21.00      31.00");
    pcr = run_text::replace_once(pcr, "       2    !Number", "       3    !Number");
    const Values end = nacl_runs::refine(dir, "bc", pcr);
    ASSERT_EQ(end.size(), 3u);
    for (const auto& [name, want] : std::map<std::string, double>{
             {"Scale1_ph1_pat1", 700.0}, {"Ext1_ph1_pat1", 0.5}, {"Ext2_ph1_pat1", 0.2}}) {
      const auto& v = end.at(name);
      EXPECT_GT(v.sigma, 0.0) << name;
      EXPECT_NEAR(v.value, want, 0.02 * want + 5 * v.sigma) << name;
    }
  }
}

// The blank-separated fields of a record, and the record of fields.
std::vector<std::string> fields_of(const std::string& row) {
  std::stringstream words(row);
  std::vector<std::string> w;
  for (std::string item; words >> item;) w.push_back(item);
  return w;
}
std::string record_of(const std::vector<std::string>& w) {
  std::string t;
  for (std::size_t i = 0; i < w.size(); ++i) t += w[i] + (i + 1 < w.size() ? " " : "\n");
  return t;
}

// The observations with record `record` (1 the first after the title) given
// field `field` (0 the first) as `value`, or left out with an empty value.
std::string with_record(int record, int field, const std::string& value) {
  std::stringstream in(observations());
  std::string t, row;
  for (int k = 0; std::getline(in, row); ++k) {
    if (k != record) {
      t += row + "\n";
      continue;
    }
    if (value.empty()) continue;
    std::vector<std::string> w = fields_of(row);
    w.at(static_cast<std::size_t>(field)) = value;
    t += record_of(w);
  }
  return t;
}

// A record with a value that is no finite number (F^2 nan, sigma or lambda
// beyond the range of a real) is skipped and said with its file and line:
// the job ends at the values and esds of the file without it. (It had been
// taken, listed with NaN or Infinity, and moved the scale.)
TEST(LaueRuns, RecordsOfValuesThatAreNotFiniteAreSkippedAndSaid) {
  const fs::path dir = tof_example::fresh_dir("laue_not_finite");
  klvr_test::write_file(dir / "without.dat", with_record(5, 0, ""));
  std::string pcr = job(descriptions[0], 1, 20.0, code(1, 1), code(2, 1));
  const auto on = [&](const std::string& file) {
    std::string t = run_text::replace_once(pcr, "\nnacl.dat\n", "\n" + file + "\n");
    return run_text::replace_once(t, "     nacl.dat\n", "     " + file + "\n");
  };
  const Values want = nacl_runs::refine(dir, "without", on("without.dat"));
  ASSERT_EQ(want.size(), 2u);
  struct Case {
    const char* what;
    int field;
    const char* value;
  };
  for (const Case& k : {Case{"F2 nan", 3, "nan"}, Case{"sigma 1e999", 4, "1e999"}, Case{"lambda 1e999", 9, "1e999"},
                        Case{"lambda -inf", 9, "-inf"}}) {
    SCOPED_TRACE(k.what);
    klvr_test::write_file(dir / "damaged.dat", with_record(5, k.field, k.value));
    klvr_test::write_file(dir / "damaged.pcr", on("damaged.dat"));
    const klvr_test::ProcessResult r = tof_example::run(dir, "damaged");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" => Record skipped (a value that is not a finite number) in file damaged.dat, line 6"),
              std::string::npos)
        << r.out;
    const std::string listing = klvr_test::read_file(dir / "damaged.out");
    EXPECT_EQ(listing.find("NaN"), std::string::npos);
    EXPECT_EQ(listing.find("Infinity"), std::string::npos);
    run_text::expect_same_ends({want, run_text::final_values(dir / "damaged.out")}, {"without the record", k.what});
  }
}

// The CIF report of a Laue job says its data are Laue data and gives the
// range of the wavelengths its observations were measured at; a file of
// one wavelength read as Laue data gives that wavelength. (The report had
// claimed constant-wavelength data at the 1.54056 A the control file's
// pattern line holds unread.)
TEST(LaueRuns, CifReportGivesTheWavelengthsOfItsObservations) {
  const fs::path dir = tof_example::fresh_dir("laue_cif");
  std::string pcr = job(descriptions[0], 1, 20.0, code(1, 1), code(2, 1));
  pcr = run_text::replace_once(pcr, "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0",
                               "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0  -1");
  // The wavelengths of the records, and the file with each at 1.2 A.
  std::stringstream in(observations());
  std::string one_wavelength, row;
  std::getline(in, row);
  one_wavelength = row + "\n";
  double lo = 1e9, hi = 0;
  while (std::getline(in, row)) {
    std::vector<std::string> w = fields_of(row);
    ASSERT_EQ(w.size(), 12u);
    lo = std::min(lo, std::stod(w[9]));
    hi = std::max(hi, std::stod(w[9]));
    w[9] = "1.20000";
    one_wavelength += record_of(w);
  }
  char range[120];
  std::snprintf(range, sizeof range,
                "\n_diffrn_radiation_wavelength      ?  # Laue (white-beam) data: observed wavelengths from%9.5f to%9.5f A\n",
                lo, hi);
  struct Case {
    std::string data, type, wavelength;
  };
  const Case cases[] = {
      {observations(), "\n_diffrn_radiation_type   'Laue (white-beam) Neutron Diffraction' \n", range},
      {one_wavelength, "\n_diffrn_radiation_type   'Constant Wavelength Neutron Diffraction' \n",
       "\n_diffrn_radiation_wavelength           1.20000\n"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type.substr(1));
    klvr_test::write_file(dir / "nacl.dat", k.data);
    nacl_runs::refine(dir, "cif", pcr);
    const std::string cif = klvr_test::read_file(dir / "cif.cif");
    EXPECT_NE(cif.find(k.type), std::string::npos) << cif;
    EXPECT_NE(cif.find(k.wavelength), std::string::npos) << cif;
    EXPECT_EQ(cif.find("1.54056"), std::string::npos);
  }
}

// A Chebyshev spectrum of no coefficients with the detector efficiency of
// twelve zero coefficients (Det_Eff 1) is the job with the plain
// 1 / cos(nu) (Det_Eff 0): the same ends. (The series once replaced the
// factor instead of multiplying it.)
TEST(LaueRuns, DetectorEfficiencyOfZeroCoefficientsIsTheCosineFactor) {
  const fs::path dir = tof_example::fresh_dir("laue_efficiency");
  klvr_test::write_file(dir / "nacl_eff.dat", observations(true));
  klvr_test::write_file(dir / "nacl.dat", observations());  // named, not read
  std::vector<Values> ends;
  for (const int det : {0, 1}) {
    SCOPED_TRACE("Det_Eff " + std::to_string(det));
    std::string pcr = job(descriptions[0], 1, 20.0, code(1, 1), code(2, 1));
    std::string blocks = "        0.70000        2.60000        1.60000\n";
    for (int line = 0; line < 10 + 2 * det; ++line)
      blocks += "     0.00000     0.00000     0.00000     0.00000     0.00000     0.00000\n";
    pcr = run_text::replace_once(pcr, "         1         0         0         0",
                                 "         1         1         0         " + std::to_string(det));
    pcr = run_text::replace_once(pcr, "     nacl.dat\n!NCY", "     nacl_eff.dat\n" + blocks + "!NCY");
    ends.push_back(nacl_runs::refine(dir, "run" + std::to_string(det), pcr));
    ASSERT_EQ(ends.back().size(), 2u);
    EXPECT_NEAR(ends.back().at("Scale1_ph1_pat1").value, 700.0, 0.05 * 700);
  }
  run_text::expect_same_ends(ends, {"Det_Eff 0", "Det_Eff 1"});
}

// The agreement figures of a listing's last block (name -> value) and
// its global Chi2.
std::map<std::string, double> agreement_figures(const fs::path& out) {
  std::map<std::string, double> figures;
  const std::string text = klvr_test::read_file(out);
  const std::string global = " => Global user-weigthed Chi2 (Bragg contrib.):";
  const std::size_t g = text.rfind(global);
  if (g != std::string::npos) figures["Global Chi2"] = std::stod(text.substr(g + global.size(), 12));
  const std::size_t at = text.rfind("R-Factors and Chi2 for Integrated Intensity Pattern");
  if (at == std::string::npos) return figures;
  std::stringstream in(text.substr(at));
  for (std::string line; std::getline(in, line) && line.find("SYMBOLIC NAMES") == std::string::npos;) {
    const std::size_t colon = line.find(':');
    if (line.rfind(" =>    ", 0) != 0 || colon == std::string::npos) continue;
    std::string name = line.substr(3, colon - 3);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    figures[name] = std::stod(line.substr(colon + 1));
  }
  return figures;
}

// An observation that no generated reflection reaches (above the job's
// SinTheta/L(max)) takes no part: the job on the whole file ends at the
// values, esds and agreement figures of the job on the file of the
// reachable observations alone, under the conventional and the unit
// weights (whose mean variance is that of the observations taken), and
// its listing counts those left out. (They had entered Chi2 and the R
// factors with a calculated intensity of 0, the esds with that Chi2.)
TEST(LaueRuns, ObservationsNoGeneratedReflectionReachesAreLeftOut) {
  const fs::path dir = tof_example::fresh_dir("laue_unreached");
  klvr_test::write_file(dir / "nacl.dat", observations());
  klvr_test::write_file(dir / "reached.dat", observations(false, 0.6));
  for (const int iwg : {0, 1}) {
    SCOPED_TRACE("Iwg " + std::to_string(iwg));
    std::string pcr = job(descriptions[0], 1, 20.0, code(1, 1), code(2, 1));
    pcr = run_text::replace_once(pcr, "0.80000          0.01000", "0.60000          0.01000");
    pcr = run_text::replace_once(pcr, "   1   0   0   0   0   0   0   0   0   0  10",
                                 "   1   0   0   0   0   0   " + std::to_string(iwg) + "   0   0   0  10");
    const std::string whole = "whole" + std::to_string(iwg), reached = "reached" + std::to_string(iwg);
    std::string reached_pcr = pcr;
    reached_pcr = run_text::replace_once(reached_pcr, "\nnacl.dat\n", "\nreached.dat\n");
    reached_pcr = run_text::replace_once(reached_pcr, "     nacl.dat\n", "     reached.dat\n");
    const std::vector<Values> ends = {nacl_runs::refine(dir, reached, reached_pcr), nacl_runs::refine(dir, whole, pcr)};
    ASSERT_EQ(ends.front().size(), 2u);
    run_text::expect_same_ends(ends, {"reachable observations", "whole file"});
    const auto want = agreement_figures(dir / (reached + ".out"));
    const auto got = agreement_figures(dir / (whole + ".out"));
    ASSERT_EQ(want.size(), 5u);  // the global Chi2, RF2, RF2w, RF and Chi2(Intens)
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [name, v] : want) EXPECT_NEAR(got.at(name), v, 1e-3 * v + 1e-6) << name;
    const std::string listing = klvr_test::read_file(dir / (whole + ".out"));
    EXPECT_NE(listing.find(" => Phase  1:     9 observed reflections have no generated partner and are excluded\n"
                           " -> Nobserv (I>n*sigma) of the refinement:     18\n"),
              std::string::npos)
        << listing;
  }
}

// The observations of a phase with one propagation vector (an ivk column,
// 0 on every main reflection); with `satellites` each fourth main
// reflection is followed by a satellite of ivk 1 at (h+1/2, k, l).
std::string observations_with_ivk(bool satellites) {
  std::stringstream in(observations());
  std::string t, row;
  std::getline(in, row);
  t = row + "\n";
  for (int k = 1; std::getline(in, row); ++k) {
    std::stringstream fields(row);
    int h, kk, l;
    fields >> h >> kk >> l;
    std::string rest;
    std::getline(fields, rest);
    t += std::to_string(h) + " " + std::to_string(kk) + " " + std::to_string(l) + " 0" + rest + "\n";
    if (!satellites || k % 4 != 0) continue;
    const double a = 5.64, hs = h + 0.5, d = a / std::sqrt(hs * hs + kk * kk + l * l);
    char line[200];
    std::snprintf(line, sizeof line, "%d %d %d 1 %.4f %.4f 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", h, kk, l, 40.0 + k, 2.0, d,
                  15, 1.2);
    t += line;
  }
  return t;
}

// Satellites of a Laue job without domains: the Laue list holds main
// reflections only, so the satellite observations are computed nowhere.
// They take no part: the job on the file with them ends at the values,
// esds and agreement figures of the job on the main rows alone, and the
// listing counts those left out. (They had entered Chi2, the R factors and
// the count of observations with a calculated intensity of 0.)
TEST(LaueRuns, SatelliteObservationsOfAJobWithoutDomainsAreLeftOut) {
  const fs::path dir = tof_example::fresh_dir("laue_satellites");
  klvr_test::write_file(dir / "nacl.dat", observations_with_ivk(true));
  klvr_test::write_file(dir / "main.dat", observations_with_ivk(false));
  std::string pcr = job(descriptions[0], 1, 20.0, code(1, 1), code(2, 1));
  pcr = run_text::replace_once(pcr, "0.0000   0   0\n", "0.0000   1   0\n");
  pcr = run_text::replace_once(pcr, "! Limits for selected parameters",
                               "! Propagation vectors:\n"
                               "   0.5000000   0.0000000   0.0000000          Propagation Vector  1\n"
                               "    0.000000    0.000000    0.000000\n"
                               "! Limits for selected parameters");
  std::string main_pcr = pcr;
  main_pcr = run_text::replace_once(main_pcr, "\nnacl.dat\n", "\nmain.dat\n");
  main_pcr = run_text::replace_once(main_pcr, "     nacl.dat\n", "     main.dat\n");
  const std::vector<Values> ends = {nacl_runs::refine(dir, "main", main_pcr), nacl_runs::refine(dir, "whole", pcr)};
  ASSERT_EQ(ends.front().size(), 2u);
  run_text::expect_same_ends(ends, {"main rows", "with satellites"});
  const auto want = agreement_figures(dir / "main.out");
  const auto got = agreement_figures(dir / "whole.out");
  ASSERT_GE(want.size(), 5u);
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [name, v] : want) EXPECT_NEAR(got.at(name), v, 1e-3 * std::abs(v) + 1e-6) << name;
  const std::string listing = klvr_test::read_file(dir / "whole.out");
  EXPECT_NE(listing.find(" => Phase  1:     6 observed satellites are not computed without domains and are excluded\n"
                         " -> Nobserv (I>n*sigma) of the refinement:     27\n"),
            std::string::npos)
      << listing;
}

// Twin fractions cannot be told apart by Laue data, whose reflections all
// belong to domain 1: refining one is refused at the set-up, naming it,
// instead of a run that ends at a fraction and a scale of any size.
TEST(LaueRuns, TwinFractionsAreRefusedByName) {
  const fs::path dir = tof_example::fresh_dir("laue_twins");
  klvr_test::write_file(dir / "nacl.dat", observations());
  std::string pcr = job(descriptions[0], 1, 20.0, code(1, 1), code(2, 1));
  const Edits twins = {{"          0.0000   0   0\n",
                        "          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
                        "   0   0   0   0   0   0   2\n"},
                       {"       2    !Number", "       3    !Number"},
                       {"   600.0       0.000", "   600.0       0.400"},
                       {"        0.00        0.00        0.00        0.00        0.00\n!  Extinction",
                        "       31.00        0.00        0.00        0.00        0.00\n!  Extinction"}};
  for (const auto& [from, to] : twins) pcr = run_text::replace_once(pcr, from, to);
  expect_refused(dir, "twins", pcr,
                 " Twin fractions of phase 1 cannot be refined from the Laue data of pattern 1, whose reflections carry "
                 "no domain: fix the codes of ");
}

// The job of Ext-Model `model` (1 to 4 refined with the scale from a
// displaced start, 0 the scale alone); with `fraction` the phase has two
// domains, the first of population `fraction` (fixed), on whose domain every
// Laue reflection lies. With `instrument` a spectrum of no coefficients and
// the detector factor 1 / cos(nu) are on (Inc_Spect 1, Det_Eff 0), read
// from nacl_instrument.dat.
std::string domain_job(int model, double fraction = -1, bool instrument = false) {
  const double start = model == 4 ? 0.6 : (model == 2 || model == 3) ? 0.4 : 20.0;
  std::string pcr = job(descriptions[0], model, start, code(1, 1), model == 0 ? "0.00" : code(2, 1));
  if (instrument) {
    std::string blocks = "        0.70000        2.60000        1.60000\n";
    for (int line = 0; line < 10; ++line)
      blocks += "     0.00000     0.00000     0.00000     0.00000     0.00000     0.00000\n";
    pcr = run_text::replace_once(pcr, "         1         0         0         0", "         1         1         0         0");
    pcr = run_text::replace_once(pcr, "     nacl.dat\n!NCY", "     nacl_instrument.dat\n" + blocks + "!NCY");
  }
  if (model == 0) pcr = run_text::replace_once(pcr, "       2    !Number", "       1    !Number");
  if (model == 2 || model == 3) {
    pcr = run_text::replace_once(pcr, "    0.4000     0.0000     0.0000", "    0.4000     0.3000     0.0000");
    pcr = run_text::replace_once(pcr, "     21.00       0.00", "     21.00      31.00");
    pcr = run_text::replace_once(pcr, "       2    !Number", "       3    !Number");
  }
  if (fraction < 0) return pcr;
  char population[40];
  std::snprintf(population, sizeof population, "   600.0    %8.3f", fraction);
  const Edits domains = {{"          0.0000   0   0\n",
                          "          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
                          "   0   0   0   0   0   0   2\n"},
                         {"   600.0       0.000", population}};
  for (const auto& [from, to] : domains) pcr = run_text::replace_once(pcr, from, to);
  return pcr;
}

// The intensities of Ext-Model `model`: Becker-Coppens of r = 0.5 and
// g = 0.2 for 2 and 3, the isotropic factor of E = 30 otherwise, times
// `population`; with `instrument` times the factors of the spectrum and
// the detector.
std::string model_observations(int model, double population = 1.0, bool instrument = false) {
  return observations(instrument, 1.0, [=](double f2, double lambda, double s) {
    const double y = model == 2 || model == 3 ? becker_coppens(model == 2, 0.5, 0.2, f2, lambda, s)
                                              : nacl_runs::isotropic_extinction(30, f2, lambda, s);
    return population * y;
  });
}

// The ends of a job with domains, whose scale is named Scale, under the
// names of the job without domains (Scale1).
Values under_plain_names(Values v) {
  auto scale = v.extract("Scale_ph1_pat1");
  if (!scale.empty()) {
    scale.key() = "Scale1_ph1_pat1";
    v.insert(std::move(scale));
  }
  return v;
}

// A Laue job with domains applies the extinction model it names to each
// observation at its own wavelength and angle, as the job without domains
// does: with every reflection on a domain of population 1, each Ext-Model
// 0 to 4, with and without the spectrum and detector factors, ends at the
// values and esds of the job without domains. (The routine with domains
// took the monochromatic extinction at the phase's wavelength, which
// ended every refined model at "Chi2 is not a finite number", read the
// instrument factor as Becker-Coppens geometry and left out the spectrum
// and the detector.)
TEST(LaueRuns, JobWithDomainsEndsAtTheJobWithoutDomainsForEveryExtinctionModel) {
  struct Case {
    int model;
    bool instrument;
  };
  for (const Case& k : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, false}, Case{4, false},
                        Case{0, true}, Case{1, true}, Case{2, true}}) {
    SCOPED_TRACE("Ext-Model " + std::to_string(k.model) + (k.instrument ? ", spectrum and detector" : ""));
    const int model = k.model;
    const fs::path dir =
        tof_example::fresh_dir("laue_domains" + std::to_string(model) + (k.instrument ? "_instrument" : ""));
    klvr_test::write_file(dir / "nacl.dat", model_observations(model));
    klvr_test::write_file(dir / "nacl_instrument.dat", model_observations(model, 1.0, true));
    const std::vector<Values> ends = {
        nacl_runs::refine(dir, "plain", domain_job(model, -1, k.instrument)),
        under_plain_names(nacl_runs::refine(dir, "domains", domain_job(model, 1.0, k.instrument)))};
    ASSERT_EQ(ends.front().size(), model == 0 ? 1u : (model == 2 || model == 3) ? 3u : 2u);
    run_text::expect_same_ends(ends, {"without domains", "with domains"});
  }
}

// Two domains of populations 0.6 and 0.4, the reflections on the first:
// intensities 0.6 x 700 |F|^2 y of Becker-Coppens extinction (r = 0.5,
// g = 0.2, Gaussian and Lorentzian mosaic) and of the isotropic model
// (E = 30), refined from a displaced start, end at the scale 700 and the
// extinction of the data. (The isotropic job had ended at "Chi2 is not a
// finite number".)
TEST(LaueRuns, TwoDomainsOfFixedPopulationsEndAtTheExtinctionOfTheData) {
  for (const int model : {1, 2, 3}) {
    SCOPED_TRACE("Ext-Model " + std::to_string(model));
    const fs::path dir = tof_example::fresh_dir("laue_two_domains" + std::to_string(model));
    klvr_test::write_file(dir / "nacl.dat", model_observations(model, 0.6));
    const Values end = nacl_runs::refine(dir, "twins", domain_job(model, 0.6));
    std::map<std::string, double> want = {{"Scale_ph1_pat1", 700.0}};
    if (model == 1) want["Ext1_ph1_pat1"] = 30.0;
    else {
      want["Ext1_ph1_pat1"] = 0.5;
      want["Ext2_ph1_pat1"] = 0.2;
    }
    EXPECT_EQ(end.size(), want.size());
    for (const auto& [name, value] : want) {
      if (!end.count(name)) continue;
      const auto& v = end.at(name);
      EXPECT_GT(v.sigma, 0.0) << name;
      EXPECT_NEAR(v.value, value, 0.02 * value + 5 * v.sigma) << name;
    }
  }
}

// A hexagonal crystal (P 6/m m m, Na on 1a, Cl on 2d) of one propagation
// vector k = (0 0 1/2) read as Laue data, its main intensities 700 |F|^2 y
// (isotropic extinction E = 30) and four satellite rows (ivk 1, at l + 1/2),
// which the nuclear phase does not give. With one domain of population 1 the
// job ends at the values and esds of the job without domains: the routine
// with domains leaves the satellites out as the one without domains does.
// (It computed them with the nuclear kernel at l + 1/2 and fitted them:
// another scale, Chi2 some 400 times larger, and no word.)
std::string hexagonal_observations() {
  constexpr double a = 3.2, c = 5.2, b_na = 0.363, b_cl = 0.9577, pi = 3.14159265358979;
  // The occupancies as the control file gives them: 1a and 2d of 24.
  constexpr double occ_na = 0.04167 * 24, occ_cl = 0.08333 * 12;
  std::string t = "Hexagonal crystal, isotropic extinction E = 30, scale 700\n";
  int k = 0;
  for (int h = 0; h <= 5; ++h)
    for (int kk = 0; kk <= h; ++kk)
      for (int l = 0; l <= 8; ++l) {
        if (h + kk + l == 0) continue;
        const double q = 4.0 / 3.0 * (h * h + h * kk + kk * kk) / (a * a) + l * l / (c * c), s = std::sqrt(q) / 2;
        if (s > 0.7) continue;
        ++k;
        const double phi1 = 2 * pi * (h / 3.0 + 2 * kk / 3.0 + l / 2.0), phi2 = 2 * pi * (2 * h / 3.0 + kk / 3.0 + l / 2.0);
        const double re = occ_na * b_na + occ_cl * b_cl * (std::cos(phi1) + std::cos(phi2));
        const double im = occ_cl * b_cl * (std::sin(phi1) + std::sin(phi2));
        const double f2 = re * re + im * im;
        double lambda = 0.8 + 1.7 * std::fmod(0.37 * k, 1.0);
        if (s * lambda >= 0.95) lambda = 0.9 / s;
        const double i = 700 * f2 * nacl_runs::isotropic_extinction(30, f2, lambda, s) * (1 + 0.01 * std::sin(1.3 * k));
        char line[200];
        std::snprintf(line, sizeof line, "%d %d %d 0 %.4f %.4f 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", h, kk, l, i, 0.01 * i,
                      1 / (2 * s), 10 + k % 20, lambda);
        t += line;
        if (k % 10 != 0) continue;
        // A satellite at (h, k, l + 1/2).
        const double qs = 4.0 / 3.0 * (h * h + h * kk + kk * kk) / (a * a) + (l + 0.5) * (l + 0.5) / (c * c);
        std::snprintf(line, sizeof line, "%d %d %d 1 %.4f %.4f 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", h, kk, l, 40.0 + k, 2.0,
                      1 / std::sqrt(qs), 15, 1.2);
        t += line;
      }
  return t;
}

TEST(LaueRuns, OneDomainOfPopulationOneLeavesTheSatellitesOfANuclearPhaseOutAsTheJobWithoutDomains) {
  const fs::path dir = tof_example::fresh_dir("laue_hexagonal_domains");
  const std::string data = hexagonal_observations();
  ASSERT_GE(std::count(data.begin(), data.end(), '\n'), 40);
  klvr_test::write_file(dir / "nacl.dat", data);
  const Description hexagonal{"P 6/m m m", "P 6/m m m", {{"Na1", 0, 0, 0, 0.04167}, {"Cl1", 1.0 / 3, 2.0 / 3, 0.5, 0.08333}}};
  std::string plain = job(hexagonal, 1, 20.0, code(1, 1), code(2, 1));
  const Edits crystal = {{"0.0000   0   0\n", "0.0000   1   0\n"},
                         {"   5.640000   5.640000   5.640000  90.000000  90.000000  90.000000",
                          "   3.200000   3.200000   5.200000  90.000000  90.000000 120.000000"},
                         {"! Limits for selected parameters",
                          "! Propagation vectors:\n"
                          "   0.0000000   0.0000000   0.5000000          Propagation Vector  1\n"
                          "    0.000000    0.000000    0.000000\n"
                          "! Limits for selected parameters"}};
  for (const auto& [from, to] : crystal) plain = run_text::replace_once(plain, from, to);
  const std::string domains = run_text::replace_once(
      plain, "          0.0000   1   0\n",
      "          0.0000   1   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n   0   0   0   0   0   0   1\n");
  const std::vector<Values> ends = {nacl_runs::refine(dir, "plain", plain),
                                    under_plain_names(nacl_runs::refine(dir, "domains", domains))};
  ASSERT_EQ(ends.front().size(), 2u);
  EXPECT_NEAR(ends.front().at("Scale1_ph1_pat1").value, 700.0, 0.05 * 700);
  run_text::expect_same_ends(ends, {"without domains", "one domain of population 1"});
  const auto want = agreement_figures(dir / "plain.out");
  const auto got = agreement_figures(dir / "domains.out");
  ASSERT_GE(want.size(), 5u);
  for (const auto& [name, v] : want) {
    ASSERT_TRUE(got.count(name)) << name;
    EXPECT_NEAR(got.at(name), v, 1e-3 * std::abs(v) + 1e-6) << name;
  }
  EXPECT_NE(klvr_test::read_file(dir / "domains.out")
                .find(" => Phase  1:     4 observed reflections have no generated partner and are excluded\n"),
            std::string::npos);
}

// The parameters of every extinction model (Ext-Model 1, 2, 3, and 4 with
// its three diagonal terms tied) refined alone, the scale fixed at that of
// the data (700), from a displaced start: no singular matrix, an esd, and
// the derivative of the normal equations that of the calculated
// intensities: at the refined value the numerical derivative d (central
// differences of the listed Ical of calculations) leaves a gradient sum
// w r d near zero, and the esd is sqrt(max(1, Chi2) / sum w d^2), w = 1 /
// sigma^2 (Iwg 0).
struct Extinction_Term {
  int model;
  int field;  // the refined one, from 0: Ext1, Ext2
  double truth, start;
  const char* name;
};

// The rows of the last agreement table of a listing: Iobs, Ical.
std::vector<std::pair<double, double>> listed_rows(const std::string& out) {
  std::vector<std::pair<double, double>> rows;
  const std::size_t at = out.rfind("   h   k   l ivk   cod      Iobs         Ical");
  if (at == std::string::npos) return rows;
  std::istringstream in(out.substr(at));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream f(line);
    int h, k, l, ivk, cod;
    double iobs, ical;
    if (!(f >> h >> k >> l >> ivk >> cod >> iobs >> ical)) break;
    rows.emplace_back(iobs, ical);
  }
  return rows;
}

double listed_intensity_chi2(const std::string& out) {
  const std::string head = "=>    Chi2(Intens):";
  const std::size_t at = out.rfind(head);
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? 0.0 : std::stod(out.substr(at + head.size()));
}

TEST(LaueRuns, EveryExtinctionParameterRefinedAloneHasTheEsdOfItsNumericalDerivative) {
  const fs::path dir = tof_example::fresh_dir("laue_extinction_terms");
  const double a2 = nacl_runs::edge * nacl_runs::edge;
  for (const Extinction_Term& t : {Extinction_Term{1, 0, 30.0, 20.0, "Ext1_ph1_pat1"},
                                   Extinction_Term{2, 0, 0.5, 0.4, "Ext1_ph1_pat1"},
                                   Extinction_Term{2, 1, 0.2, 0.3, "Ext2_ph1_pat1"},
                                   Extinction_Term{3, 0, 0.5, 0.4, "Ext1_ph1_pat1"},
                                   Extinction_Term{3, 1, 0.2, 0.3, "Ext2_ph1_pat1"},
                                   Extinction_Term{4, 0, 30.0 / a2, 0.6, "Ext1_ph1_pat1"}}) {
    SCOPED_TRACE("Ext-Model " + std::to_string(t.model) + " " + t.name);
    klvr_test::write_file(dir / "nacl.dat", model_observations(t.model));
    // The job at value v of the term (the other at the data's), the term
    // coded or not; model 4 holds its three diagonal terms tied.
    const auto job_at = [&](double v, bool refined, int cycles) {
      const double other = t.model == 2 || t.model == 3 ? (t.field == 0 ? 0.2 : 0.5) : 0.0;
      const double e1 = t.field == 0 ? v : other, e2 = t.field == 1 ? v : other;
      const std::string c = refined ? code(1, 1) : "    0.00";
      std::string pcr = job(descriptions[0], t.model, e1, "    0.00", t.field == 0 ? c : "    0.00");
      if (t.model == 2 || t.model == 3) {
        char values[160];
        std::snprintf(values, sizeof values, " %9.6f  %9.6f  %9.4f", e1, e2, 0.0);
        char head[160];
        std::snprintf(head, sizeof head, " %9.4f  %9.4f  %9.4f", e1, 0.0, 0.0);
        pcr = run_text::replace_once(pcr, head, values);
        if (t.field == 1)
          pcr = run_text::replace_once(
              pcr, "      0.00       0.00       0.00       0.00       0.00       0.00       0.00\n!     a",
              "      0.00  " + c + "       0.00       0.00       0.00       0.00       0.00\n!     a");
      }
      pcr = run_text::replace_once(pcr, "   600.0       0.000", "   700.0       0.000");
      pcr = run_text::replace_once(pcr, "       2    !Number", refined ? "       1    !Number" : "       0    !Number");
      pcr = run_text::replace_once(pcr, "\n 60  0.001", "\n" + std::string(cycles < 10 ? "  " : " ") + std::to_string(cycles) + "  0.001");
      return pcr;
    };
    const Values v = nacl_runs::refine(dir, "term", job_at(t.start, true, 60));
    const std::string out = klvr_test::read_file(dir / "term.out");
    EXPECT_EQ(out.find("Singular"), std::string::npos);
    ASSERT_EQ(v.size(), 1u);
    ASSERT_TRUE(v.count(t.name)) << v.begin()->first;
    const double got = v.at(t.name).value, esd = v.at(t.name).sigma;
    ASSERT_GT(esd, 0.0);
    EXPECT_NEAR(got, t.truth, 0.05 * t.truth + 5 * esd);
    // Differences over half an esd, or a hundredth of the value where the
    // esd is coarser (the extinction is no line over a coarse esd).
    const double step = std::max(std::min(0.5 * esd, 0.01 * std::fabs(got)), 1e-5 * std::fabs(got));
    const auto calculated = [&](double value) {
      nacl_runs::refine(dir, "calc", job_at(value, false, 1));
      return listed_rows(klvr_test::read_file(dir / "calc.out"));
    };
    const auto at = calculated(got), up = calculated(got + step), down = calculated(got - step);
    ASSERT_FALSE(at.empty());
    ASSERT_EQ(up.size(), at.size());
    ASSERT_EQ(down.size(), at.size());
    double gradient = 0.0, curvature = 0.0;
    for (std::size_t i = 0; i < at.size(); ++i) {
      const double d = (up[i].second - down[i].second) / (2 * step), sigma = 0.01 * at[i].first;
      gradient += (at[i].first - at[i].second) * d / (sigma * sigma);
      curvature += d * d / (sigma * sigma);
    }
    ASSERT_GT(curvature, 0.0);
    EXPECT_LT(std::fabs(gradient / curvature), 0.2 * esd) << gradient / curvature << " esd " << esd;
    // The listing's Chi2 has three figures.
    EXPECT_NEAR(esd, std::sqrt(std::max(1.0, listed_intensity_chi2(out)) / curvature), 0.02 * esd);
  }
}

}  // namespace
