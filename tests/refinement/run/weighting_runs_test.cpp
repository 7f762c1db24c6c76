// The weights of the observations through whole runs of the console
// program, each checked against a calculation of its own from the
// formula: the coefficients of weighting scheme 3 (w = q / [sigma^2 + d +
// e s + (a P)^2 + b P], P = f o + (1 - f) c, q = exp(c s^2) or 1 -
// exp(c s^2)) in the fit, the Chi2 and the esds of monochromatic, Laue and
// powder data; the pattern weights W_PAT of twinned crystals in several
// patterns; the sigma of |Fo| that the Fourier files carry, the sigma of
// o = S y |Fo|^2 carried to |Fo|; and one table of the options of a job
// (weighting schemes 0 to 3, W_PAT, domains, extinction, profile constants
// at and below zero) on the monochromatic, Laue, flipping-ratio, powder
// constant-wavelength and time-of-flight paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
using run_text::replace_once;

// The five NaCl reflections of the small jobs, their observed F^2 (900 |F|^2
// and a little noise) and sigma 0.02 F^2 + 5.
struct Observation {
  int h, k, l;
  double o, sigma;
};
std::vector<Observation> five_observations() {
  const int hkl[5][3] = {{1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {3, 1, 1}, {2, 2, 2}};
  std::vector<Observation> v;
  for (int n = 0; n < 5; ++n) {
    const double i = 900 * nacl_runs::f2(hkl[n][0]) * (1 + 0.05 * std::sin(1.7 * (n + 1)));
    v.push_back({hkl[n][0], hkl[n][1], hkl[n][2], i, 0.02 * i + 5});
  }
  return v;
}

std::string number(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// The monochromatic intensity file (F^2 and sigma, code 1) of observations.
// The four columns after the code hold the extinction terms (path term, A
// and B of the Becker-Coppens models) and a spare one.
std::string intensity_file(const std::vector<Observation>& obs, const std::vector<int>& codes = {},
                           const std::string& terms = "    0.00    0.00    0.00    0.00") {
  std::string t = "NaCl at 1.2 A\n(3i4,2f14.4,i5,4f8.2)\n  1.2000   0   0\n";
  for (std::size_t n = 0; n < obs.size(); ++n) {
    const Observation& r = obs[n];
    char line[120];
    std::snprintf(line, sizeof line, "%4d%4d%4d%14.4f%14.4f%5d%s\n", r.h, r.k, r.l, r.o, r.sigma,
                  codes.empty() ? 1 : codes[n], terms.c_str());
    t += line;
  }
  return t;
}

// The Laue file (h k l F^2 sigma u1 d u2 nu lambda u4 u5) of observations,
// at wavelengths 0.8 to 2.0 A.
std::string laue_file(const std::vector<Observation>& obs) {
  std::string t = "NaCl Laue\n";
  for (std::size_t n = 0; n < obs.size(); ++n) {
    const Observation& r = obs[n];
    const double s = std::sqrt(r.h * r.h + r.k * r.k + r.l * r.l) / (2 * nacl_runs::edge);
    char line[200];
    std::snprintf(line, sizeof line, "%d %d %d %.4f %.4f 0.1 %.5f 0.2 12 %.5f 0.4 0.5\n", r.h, r.k, r.l, r.o, r.sigma,
                  1 / (2 * s), 0.8 + 0.3 * static_cast<double>(n));
    t += line;
  }
  return t;
}

// A single-crystal fixture with the scale alone refined (extinction E = 20
// kept), weighting scheme iwg and, for scheme 3, the WGHT line wght.
std::string crystal_job(const std::string& fixture, const std::string& job_line, int iwg, const std::string& wght) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/" + fixture));
  std::string edited = job_line;
  edited.replace(26, 4, number("%4.0f", iwg));
  pcr = replace_once(pcr, job_line, edited + (iwg == 3 ? "\n" + wght : ""));
  pcr = replace_once(pcr, "       2    !Number", "       1    !Number");
  return replace_once(pcr, "\n      21.00       0.00", "\n       0.00       0.00");
}

const std::string mono_job_line = "   1   0   0   0   0   0   0   0   0   0   0   0   0   1  !-> Patt#: 1";
const std::string laue_job_line = "   1   0   0   0   0   0   0   0   0   0  10   0   0   1  !-> Patt#: 1";

// A reflection row of the end-of-run listing: h k l ivk cod, observed and
// calculated value, magnetic part, Dif/sig, correction, sin(theta)/lambda.
struct Row {
  int h = 0, k = 0, l = 0;
  double o = 0, c = 0, difsig = 0, y = 0, s = 0;
};

// The rows under every reflection header of the listing, in order.
std::vector<Row> listed_rows(const std::string& out) {
  std::vector<Row> rows;
  bool in = false;
  for (const std::string& line : klvr_test::split_lines(out)) {
    if (line.rfind("   h   k   l ivk   cod", 0) == 0) {
      in = true;
      continue;
    }
    if (!in) continue;
    std::istringstream s(line);
    Row r;
    int ivk = 0, cod = 0;
    double mag = 0;
    if (!(s >> r.h >> r.k >> r.l >> ivk >> cod >> r.o >> r.c >> mag >> r.difsig >> r.y >> r.s)) {
      in = false;
      continue;
    }
    rows.push_back(r);
  }
  return rows;
}

// The value that follows the last occurrence of label in text.
double last_value(const std::string& text, const std::string& label) {
  const std::size_t k = text.rfind(label);
  EXPECT_NE(k, std::string::npos) << label;
  if (k == std::string::npos) return NAN;
  return std::stod(text.substr(k + label.size(), 20));
}

run_text::Value scale_of(const run_text::Values& v) {
  for (const auto& [name, value] : v)
    if (name.rfind("Scale", 0) == 0) return value;
  ADD_FAILURE() << "no refined scale";
  return {};
}

struct Scheme {
  double a, b, c, d, e, f;
};

// q / w of an observation o of sigma sg, calculated value fc, at s.
double weight(const Scheme& w, double o, double sg, double fc, double s) {
  const double p = w.f * o + (1 - w.f) * fc;
  const double q = w.c > 0.0001 ? std::exp(w.c * s * s) : w.c < -0.0001 ? 1 - std::exp(w.c * s * s) : 1.0;
  return q / (sg * sg + w.d + w.e * s + (w.a * p) * (w.a * p) + w.b * p);
}

// The scale, Chi2 and esd of the scale of a fit of o = S u (u the
// calculated values at the listed scale, divided by it) with these
// weights, worked out here: S from the weighted normal equation at its own
// weights, Chi2 = sum w (o - S u)^2 / (N - 1), esd = sqrt(Chi2 / sum w u^2).
struct Fit {
  double scale, chi2, esd;
};
using Weight = std::function<double(double o, double sigma, double fc, double s)>;
Fit own_fit(const Weight& weight, const std::vector<Row>& rows, const std::vector<Observation>& obs,
            double listed_scale) {
  auto sigma_of = [&](const Row& r) {
    for (const Observation& o : obs)
      if (o.h == r.h && o.k == r.k && o.l == r.l) return o.sigma;
    ADD_FAILURE() << "no observation " << r.h << r.k << r.l;
    return 1.0;
  };
  double s = listed_scale;
  for (int it = 0; it < 100; ++it) {
    double num = 0, den = 0;
    for (const Row& r : rows) {
      const double u = r.c / listed_scale, q = weight(r.o, sigma_of(r), s * u, r.s);
      num += q * r.o * u;
      den += q * u * u;
    }
    s = num / den;
  }
  double chi = 0, a = 0;
  for (const Row& r : rows) {
    const double u = r.c / listed_scale, q = weight(r.o, sigma_of(r), s * u, r.s);
    chi += q * (r.o - s * u) * (r.o - s * u);
    a += q * u * u;
  }
  chi /= static_cast<double>(rows.size()) - 1;
  return {s, chi, std::sqrt(chi / a)};
}

// Scheme 3 on monochromatic and Laue data: for c = 0, 3 and -3 the run
// ends at the scale, Chi2, Dif/sig and esd of the scheme's weights, and
// the three differ from one another and from scheme 0's (before, every
// scheme-3 run ended at scheme 0's Chi2 197.0 and scale: the coefficients
// were read and listed and never reached the weights).
TEST(WeightingRuns, SchemeThreeWeighsTheCrystalFitChi2AndEsds) {
  const fs::path dir = tof_example::fresh_dir("weighting_crystal");
  const std::vector<Observation> obs = five_observations();
  klvr_test::write_file(dir / "nacl.int", intensity_file(obs));
  klvr_test::write_file(dir / "nacl.dat", laue_file(obs));
  struct Path {
    const char *name, *fixture;
    const std::string& job_line;
  };
  for (const Path& path : {Path{"monochromatic", "mono_nacl.pcr", mono_job_line},
                           Path{"laue", "laue_nacl.pcr", laue_job_line}}) {
    SCOPED_TRACE(path.name);
    const std::string code0 = std::string(path.name) + "_iwg0";
    nacl_runs::refine(dir, code0, crystal_job(path.fixture, path.job_line, 0, ""));
    const std::string out0 = klvr_test::read_file(dir / (code0 + ".out"));
    const double chi0 = last_value(out0, " =>    Chi2(Intens): ");
    std::vector<double> chis;
    for (const double c : {0.0, 3.0, -3.0}) {
      SCOPED_TRACE("c = " + std::to_string(c));
      const Scheme w{0.05, 2, c, 100, 50, 0.3};
      const std::string code = std::string(path.name) + "_c" + std::to_string(static_cast<int>(c) + 3);
      const run_text::Values v = nacl_runs::refine(
          dir, code,
          crystal_job(path.fixture, path.job_line, 3, "WGHT 0.05 2 " + number("%.0f", c) + " 100 50 0.3 fixed"));
      const std::string out = klvr_test::read_file(dir / (code + ".out"));
      const std::vector<Row> rows = listed_rows(out);
      ASSERT_EQ(rows.size(), 5u);
      const run_text::Value scale = scale_of(v);
      const Fit own = own_fit([&](double o, double sg, double fc, double s) { return weight(w, o, sg, fc, s); }, rows,
                              obs, scale.value);
      const double chi2 = last_value(out, " =>    Chi2(Intens): ");
      EXPECT_NEAR(chi2, own.chi2, 0.006 * own.chi2);
      EXPECT_NEAR(scale.value, own.scale, 0.02 * scale.sigma);
      EXPECT_NEAR(scale.sigma, own.esd, 0.01 * own.esd);
      for (const Row& r : rows) {
        double sg = 0;
        for (const Observation& o : obs)
          if (o.h == r.h && o.k == r.k && o.l == r.l) sg = o.sigma;
        EXPECT_NEAR(r.difsig, (r.o - r.c) * std::sqrt(weight(w, r.o, sg, r.c, r.s)), 2e-4) << r.h << r.k << r.l;
      }
      EXPECT_GT(std::fabs(chi2 - chi0), 0.05 * chi0);
      chis.push_back(chi2);
    }
    EXPECT_GT(std::fabs(chis[1] - chis[0]), 0.05 * chis[0]);
    EXPECT_GT(std::fabs(chis[2] - chis[0]), 0.05 * chis[0]);
  }
}

// Scheme 3 on the powder example, started from the end of its scheme-0
// run: the profile Chi2 is that of w = 1 / [sigma^2 + (0.1 P)^2] over the
// points of the profile file, about half of scheme 0's (before: 1.07 and a
// profile file identical to scheme 0's).
TEST(WeightingRuns, SchemeThreeWeighsThePowderFitAndChi2) {
  const fs::path dir = tof_example::fresh_dir("weighting_powder");
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), dir / "nacl.dat");
  nacl_runs::refine(dir, "plain", nacl_runs::nacl({}));
  // The Chi2 of all points that the summary lists first.
  const auto chi2_of = [&](const std::string& code) {
    const std::string sum = klvr_test::read_file(dir / (code + ".sum"));
    const std::size_t c = sum.find("Chi2:", sum.find(" => Rp: "));
    return std::stod(sum.substr(c + 5, 12));
  };
  const double plain_chi2 = chi2_of("plain");
  const std::string start = klvr_test::read_file(dir / "plain.pcr");
  const std::string pcr = replace_once(
      start, "   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
      "   0   5   0   1   0   0   3   0   0   0   0   0   0   0  !-> Patt#: 1\nWGHT 0.1 0 0 0 0 0.3333 fixed");
  nacl_runs::refine(dir, "scheme", pcr);
  // The sum over the points after the first (20 degrees, the end of the
  // excluded 0 .. 20), the data counts their own variances.
  const std::vector<nacl_runs::Prf_Point> points = nacl_runs::prf_points(dir / "scheme.prf");
  ASSERT_EQ(points.size(), 5001u);
  double sum = 0;
  int n = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const nacl_runs::Prf_Point& q = points[k];
    const double p = 0.3333 * q.obs + (1 - 0.3333) * q.calc;
    sum += (q.obs - q.calc) * (q.obs - q.calc) / (q.obs + 0.01 * p * p);
    ++n;
  }
  const double own = sum / (n - 9);
  const double chi2 = chi2_of("scheme");
  EXPECT_NEAR(chi2, own, 0.006 * own);
  EXPECT_LT(chi2, 0.6 * plain_chi2);
}

}  // namespace

namespace {

// A crystal of two twin domains (fractions 0.4 and 0.6, N_Domains 2; the
// reflections of the intensity file alternate between them) or of one,
// observed in `files` (one pattern each, W_PAT `weights`), scale refined.
std::string twin_job(const std::vector<std::string>& files, const std::vector<double>& weights, bool domains) {
  const std::size_t n = files.size();
  std::string flags, wpat, contributions;
  for (std::size_t p = 0; p < n; ++p) {
    flags += " 1";
    wpat += number(" %.3f", weights[p]);
    contributions += " 1";
  }
  std::string t = "NaCl, a twinned crystal\nNPATT " + number("%6.0f", static_cast<double>(n)) + "      " + flags +
                  " <- Flags for patterns (1:refined, 0: excluded)\nW_PAT" + wpat +
                  "\n!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   0\n"
                  "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n";
  for (std::size_t p = 1; p <= n; ++p)
    t += "   1   0   0   0   0   0   0   0   0   0   0   0   0   1  !-> Patt#: " + std::to_string(p) + "\n";
  t += "!\n!File names of data(patterns) files\n";
  for (const std::string& f : files) t += f + "\n";
  t += "!\n!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0   0   0\n!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n";
  for (std::size_t p = 1; p <= n; ++p)
    t += "   0   0   1   0   0   0   1   0   0   0   0  !-> Patt#: " + std::to_string(p) + "\n";
  t += "!\n!NCY  Eps  R_at  R_an  R_pr  R_gl\n 60  0.001 1.00  1.00  1.00  1.00\n!\n!\n"
       "       1    !Number of refined parameters\n"
       "!-------------------------------------------------------------------------------\nNaCl\n!\n"
       "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n";
  t += domains ? "   2   0   0   0   0   0   0          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
                 "   0   0   0   0   0   0      2\n"
               : "   2   0   0   0   0   0   0          0.0000   0   0\n";
  t += "!Contributions (0/1) of this phase to the patterns\n" + contributions + "\n";
  for (std::size_t p = 1; p <= n; ++p)
    t += "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  " + std::to_string(p) +
         "\n   4   7    1      0      0\n! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc\n"
         "  0.000  0.000  1.000  1.000  1.000  0.000  0.000\n";
  t += "!\nF m -3 m                 <--Space group symbol\n"
       "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
       "Na1    NA      0.00000  0.00000  0.00000  0.00000   0.02083   0   0   0    0\n"
       "                  0.00     0.00     0.00     0.00      0.00\n"
       "Cl1    CL      0.50000  0.50000  0.50000  0.00000   0.02083   0   0   0    0\n"
       "                  0.00     0.00     0.00     0.00      0.00\n";
  for (std::size_t p = 1; p <= n; ++p)
    t += "!-------> Scale, Extinction and  Cell Parameters for Pattern #  " + std::to_string(p) +
         "\n!  Scale Factors\n   600.0       " + std::string(domains ? "0.400" : "0.000") +
         "       0.000       0.000       0.000       0.000\n"
         "       11.00        0.00        0.00        0.00        0.00        0.00\n"
         "!  Extinction Parameters\n"
         " 20.000      0.000      0.000      0.000      0.000      0.000      0.000       1\n"
         "       0.00       0.00       0.00       0.00       0.00       0.00       0.00\n"
         "!     a          b         c        alpha      beta       gamma\n"
         "   5.640000   5.640000   5.640000  90.000000  90.000000  90.000000\n"
         "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n"
         "! x-Lambda/2\n     0.00000     0.00000     0.00000     0.00000     0.00000\n"
         "        0.00        0.00        0.00        0.00        0.00\n";
  return t;
}

// The reflections of the F lattice up to sin(theta)/lambda 0.78, 700 times
// their |F|^2 (times the domain's fraction) with a noise of phase `seed`.
std::vector<Observation> crystal_observations(double seed, bool domains, std::vector<int>& codes) {
  std::vector<Observation> v;
  codes.clear();
  int n = 0;
  nacl_runs::for_each_reflection([&](int h, int k, int l, double) {
    if (h == 0) return;
    const int d = domains ? 1 + n % 2 : 1;
    const double fraction = domains ? (d == 1 ? 0.4 : 0.6) : 1.0;
    const double i = 700 * fraction * nacl_runs::f2(h) * (1 + 0.03 * std::sin(seed * ++n));
    v.push_back({h, k, l, i, 0.01 * i + 2});
    codes.push_back(d);
  });
  return v;
}

// The weighted scale of patterns, each of weight weights[p] with its listed
// rows (calculated at the listed scale) and observations: S = sum_p w_p
// sum o u / sigma^2 / sum_p w_p sum u^2 / sigma^2, u = c / S_listed.
double own_scale(const std::vector<std::vector<Row>>& rows, const std::vector<std::vector<Observation>>& obs,
                 const std::vector<double>& weights, double listed) {
  double num = 0, den = 0;
  for (std::size_t p = 0; p < rows.size(); ++p)
    for (const Row& r : rows[p])
      for (const Observation& o : obs[p])
        if (o.h == r.h && o.k == r.k && o.l == r.l) {
          const double u = r.c / listed, w = weights[p] / (o.sigma * o.sigma);
          num += w * o.o * u;
          den += w * u * u;
        }
  return num / den;
}

// Two patterns of one twinned crystal with W_PAT 1 and 3 end at the scale
// of the fit weighted 0.25 / 0.75, and one file entered twice gives every
// esd over sqrt(2), as without domains (before, twinned data left W_PAT
// out: the unweighted fit's scale, and esds halved).
TEST(WeightingRuns, TwinnedPatternsCarryTheirPatternWeights) {
  const fs::path dir = tof_example::fresh_dir("weighting_twins");
  for (const bool domains : {false, true}) {
    SCOPED_TRACE(domains ? "two domains" : "no domains");
    std::vector<int> codes_a, codes_b;
    const std::vector<Observation> a = crystal_observations(1.3, domains, codes_a),
                                   b = crystal_observations(2.9, domains, codes_b);
    klvr_test::write_file(dir / "a.int", intensity_file(a, codes_a));
    klvr_test::write_file(dir / "b.int", intensity_file(b, codes_b));
    const std::string tag = domains ? "_twin" : "_one";
    const run_text::Value one = scale_of(nacl_runs::refine(dir, "one" + tag, twin_job({"a.int"}, {1}, domains)));
    const run_text::Value same =
        scale_of(nacl_runs::refine(dir, "same" + tag, twin_job({"a.int", "a.int"}, {1, 1}, domains)));
    EXPECT_NEAR(same.value, one.value, 1e-5 * one.value);
    EXPECT_NEAR(same.sigma, one.sigma / std::sqrt(2.0), 0.002 * one.sigma);

    const run_text::Value two =
        scale_of(nacl_runs::refine(dir, "two" + tag, twin_job({"a.int", "b.int"}, {1, 3}, domains)));
    const std::vector<Row> rows = listed_rows(klvr_test::read_file(dir / ("two" + tag + ".out")));
    ASSERT_EQ(rows.size(), a.size() + b.size());
    const std::vector<std::vector<Row>> by_pattern = {{rows.begin(), rows.begin() + static_cast<long>(a.size())},
                                                      {rows.begin() + static_cast<long>(a.size()), rows.end()}};
    const double own = own_scale(by_pattern, {a, b}, {0.25, 0.75}, two.value);
    const double unweighted = own_scale(by_pattern, {a, b}, {0.5, 0.5}, two.value);
    EXPECT_NEAR(two.value, own, 0.02 * (std::fabs(own - unweighted) + 1e-3));
  }
}

// sigma(|Fo|) of the Fourier files: the sigma of o = S y |Fo|^2 carried
// to |Fo|, sigma(o) / (2 |Fo| S y), in the four-decimal layout 1 and in
// the two-decimal layout 2 (before: 0.01 to 0.2 of it, and the 0.1 %
// floor nearly everywhere, 0.00 in layout 2).
TEST(WeightingRuns, FourierSigmaIsThatOfTheObservationCarriedToTheAmplitude) {
  const fs::path dir = tof_example::fresh_dir("weighting_fourier");
  const std::vector<Observation> obs = five_observations();
  klvr_test::write_file(dir / "nacl.int", intensity_file(obs));
  for (const int fou : {1, 2}) {
    SCOPED_TRACE("Fou " + std::to_string(fou));
    const std::string code = "fou" + std::to_string(fou);
    std::string pcr = crystal_job("mono_nacl.pcr", mono_job_line, 0, "");
    pcr = replace_once(pcr, "   0   0   1   0   0   0   1   0   0   0   0  !-> Patt#: 1",
                       "   0   0   1   0   0   0   1   0   0" + number("%4.0f", fou) + "   0  !-> Patt#: 1");
    const run_text::Value scale = scale_of(nacl_runs::refine(dir, code, pcr));
    const std::vector<Row> rows = listed_rows(klvr_test::read_file(dir / (code + ".out")));
    ASSERT_EQ(rows.size(), 5u);
    int entries = 0;
    for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(dir / (code + ".fou")))) {
      std::istringstream s(line);
      int h = 0, k = 0, l = 0;
      double fc = 0, phase = 0, fo = 0, sigma = 0;
      if (!(s >> h >> k >> l)) continue;
      if (fou == 1) s >> fc >> phase >> fo >> sigma;
      else
        s >> fo >> sigma;
      ASSERT_TRUE(s) << line;
      for (const Row& r : rows)
        if (r.h == h && r.k == k && r.l == l)
          for (const Observation& o : obs)
            if (o.h == h && o.k == k && o.l == l) {
              ++entries;
              const double amplitude = std::sqrt(o.o / (scale.value * r.y));
              const double own = o.sigma / (2 * amplitude * scale.value * r.y);
              EXPECT_NEAR(fo, amplitude, fou == 1 ? 2e-4 : 0.006) << line;
              EXPECT_NEAR(sigma, own, fou == 1 ? 0.001 * own + 1e-4 : 0.006) << line;
            }
    }
    EXPECT_EQ(entries, 5);
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The options of a job, path by path
// ---------------------------------------------------------------------------

// q / w of a crystal observation by weighting scheme iwg (scheme 3 with
// the coefficients of the table's WGHT line), worked out here.
const Scheme table_scheme{0.05, 2, 3, 100, 50, 0.3};
const std::string table_wght = "WGHT 0.05 2 3 100 50 0.3 fixed";
Weight crystal_weight(int iwg, double mean_variance) {
  return [=](double o, double sg, double fc, double s) {
    switch (iwg) {
      case 1: return 1 / mean_variance;
      case 2: return 1 / (sg * sg + 0.01 * std::pow((2 * fc + o) / 3, 2));
      case 3: return weight(table_scheme, o, sg, fc, s);
      default: return 1 / (sg * sg);
    }
  };
}

// A crystal job of weighting scheme iwg ends at the scale, Chi2 and esd of
// the fit with its weights worked out here.
void crystal_weights_row(const fs::path& dir, bool laue, int iwg) {
  const std::vector<Observation> obs = five_observations();
  klvr_test::write_file(dir / "nacl.int", intensity_file(obs));
  klvr_test::write_file(dir / "nacl.dat", laue_file(obs));
  const std::string code = "crystal";
  const run_text::Values v =
      nacl_runs::refine(dir, code,
                        crystal_job(laue ? "laue_nacl.pcr" : "mono_nacl.pcr", laue ? laue_job_line : mono_job_line,
                                    iwg, table_wght));
  const std::string out = klvr_test::read_file(dir / (code + ".out"));
  const std::vector<Row> rows = listed_rows(out);
  ASSERT_EQ(rows.size(), 5u);
  double mean = 0;
  for (const Observation& o : obs) mean += o.sigma * o.sigma / 5;
  const run_text::Value scale = scale_of(v);
  const Fit own = own_fit(crystal_weight(iwg, mean), rows, obs, scale.value);
  EXPECT_NEAR(last_value(out, " =>    Chi2(Intens): "), own.chi2, 0.006 * own.chi2);
  EXPECT_NEAR(scale.value, own.scale, 0.02 * scale.sigma);
  EXPECT_NEAR(scale.sigma, own.esd, 0.01 * own.esd);
}

// The isotropic extinction of a monochromatic job (Ext-Model 1, E = 20
// kept): every listed y is (1 + E 0.001 lambda^3 |F|^2 / sin 2theta)^(-1/2)
// (|F|^2 of this test's scattering lengths, which the program's tables
// give to a few parts in 10^4).
void isotropic_extinction_row(const fs::path& dir) {
  const std::vector<Observation> obs = five_observations();
  klvr_test::write_file(dir / "nacl.int", intensity_file(obs));
  nacl_runs::refine(dir, "extinction", crystal_job("mono_nacl.pcr", mono_job_line, 0, ""));
  const std::vector<Row> rows = listed_rows(klvr_test::read_file(dir / "extinction.out"));
  ASSERT_EQ(rows.size(), 5u);
  for (const Row& r : rows)
    EXPECT_NEAR(r.y, nacl_runs::isotropic_extinction(20, nacl_runs::f2(r.h), 1.2, r.s), 1.5e-4) << r.h << r.k << r.l;
}

// The other extinction models of a monochromatic job, their parameters
// kept: every listed y is the model's factor at |F|^2 of this test's
// scattering lengths, theta = asin(s lambda), lambda 1.2 A. Model 4 (Ext1
// .. Ext6 2, 3, 1, 0.5, 0.2, 0.1): y = (1 + Q 0.001 lambda^3 |F|^2 / (4 s^2
// sin 2theta))^(-1/2), Q = Ext1 h^2 + Ext2 k^2 + Ext3 l^2 + Ext4 hk + Ext5 hl +
// Ext6 kl. Models 2 and 3 (r = Ext1 0.5, g = Ext2 1, the path term 1.00, A
// 0.20 and B 0.10 of the file's lines): a = 1.5 r sin 2theta / lambda,
// phi = (1 + a^2 / (2 g^2))^(-1/2) for a Gaussian mosaic and 1 / (1 + a / (1.5
// g)) for a Lorentzian, x = a phi |F|^2 / 1.5, y = (1 + 2x + A x^2 / (1 + B
// x))^(-1/2).
void extinction_model_row(const fs::path& dir, int model) {
  const std::vector<Observation> obs = five_observations();
  const double lambda = 1.2, path = 1.0, a_term = 0.2, b_term = 0.1, r = 0.5, g = 1;
  const double e[6] = {2, 3, 1, 0.5, 0.2, 0.1};
  klvr_test::write_file(dir / "nacl.int", intensity_file(obs, {}, "    1.00    0.20    0.10    0.00"));
  std::string line;
  for (int k = 0; k < 7; ++k)
    line += number(k == 0 ? "%7.3f" : "%11.3f", model == 4 ? (k < 6 ? e[k] : 0) : k == 0 ? r : k == 1 ? g : 0);
  line += number("%8.0f", model);
  const std::string pcr = replace_once(
      crystal_job("mono_nacl.pcr", mono_job_line, 0, ""),
      " 20.000      0.000      0.000      0.000      0.000      0.000      0.000       1", line);
  nacl_runs::refine(dir, "extinction", pcr);
  const std::vector<Row> rows = listed_rows(klvr_test::read_file(dir / "extinction.out"));
  ASSERT_EQ(rows.size(), 5u);
  for (const Row& w : rows) {
    const double f2 = nacl_runs::f2(w.h), sin2t = std::sin(2 * std::asin(w.s * lambda));
    double y = 1;
    if (model == 4) {
      const double q = e[0] * w.h * w.h + e[1] * w.k * w.k + e[2] * w.l * w.l + e[3] * w.h * w.k + e[4] * w.h * w.l +
                       e[5] * w.k * w.l;
      y = 1 / std::sqrt(1 + q * 0.001 * std::pow(lambda, 3) * f2 / (4 * w.s * w.s * sin2t));
    } else {
      const double a = 1.5 * r * sin2t / lambda;
      const double phi = model == 2 ? 1 / std::sqrt(1 + a * a / (2 * g * g)) : 1 / (1 + a / (1.5 * g));
      const double x = a * path * f2 / 1.5 * phi;
      y = 1 / std::sqrt(1 + 2 * x + a_term * x * x / (1 + b_term * x));
    }
    EXPECT_LT(y, 0.95) << w.h << w.k << w.l;
    EXPECT_NEAR(w.y, y, 1.5e-4) << w.h << w.k << w.l;
  }
}

// The incident spectrum of a Laue job (Det_Eff 0, extinction E = 20 kept):
// every listed correction is b y phi / cos(nu), b = 4 d^2 / lambda^2 the
// factor of a job with a spectrum, y the isotropic extinction, nu = 12
// degrees the detector angle of the file's lines and phi the spectrum at
// the observation's wavelength: for Inc_Spect 1 the Chebyshev series of
// coefficients 0.3, -0.2, 0.1 over 0.7 .. 2.6 A normalised at 1.6 A, phi
// = exp(-sum c_k (T_k(z) - T_k(z0))), z = 2 (lambda - 1.65) / 1.9; for
// Inc_Spect 4 the straight lines through (0.7, 1.0), (1.2, 1.5), (1.8, 0.8)
// and (2.6, 1.2).
void laue_spectrum_row(const fs::path& dir, int inc_spect) {
  const std::vector<Observation> obs = five_observations();
  klvr_test::write_file(dir / "nacl.dat", laue_file(obs));
  const double chebyshev[3] = {0.3, -0.2, 0.1};
  const double table[4][2] = {{0.7, 1.0}, {1.2, 1.5}, {1.8, 0.8}, {2.6, 1.2}};
  std::string block;
  if (inc_spect == 1) {
    block = "        0.70000        2.60000        1.60000\n";
    for (int line = 0; line < 10; ++line) {
      for (int k = 0; k < 6; ++k) block += number("%12.5f", line == 0 && k < 3 ? chebyshev[k] : 0);
      block += "\n";
    }
  } else {
    for (const auto& point : table) block += number("%15.5f", point[0]) + number("%15.5f", point[1]) + "           0.00\n";
  }
  std::string pcr = crystal_job("laue_nacl.pcr", laue_job_line, 0, "");
  pcr = replace_once(pcr, "         1         0         0         0",
                     "         1" + number("%10.0f", inc_spect) + "         0         0");
  pcr = replace_once(pcr, "     nacl.dat\n!NCY", "     nacl.dat\n" + block + "!NCY");
  nacl_runs::refine(dir, "spectrum", pcr);
  const std::vector<Row> rows = listed_rows(klvr_test::read_file(dir / "spectrum.out"));
  ASSERT_EQ(rows.size(), 5u);
  const auto chebyshev_t = [](int k, double z) { return std::cos(k * std::acos(z)); };
  double furthest = 0;  // the spectrum is felt
  for (const Row& r : rows) {
    double lambda = 0;
    for (std::size_t n = 0; n < obs.size(); ++n)
      if (obs[n].h == r.h && obs[n].k == r.k && obs[n].l == r.l) lambda = 0.8 + 0.3 * static_cast<double>(n);
    double phi = 1;
    if (inc_spect == 1) {
      const double z = 2 * (lambda - 1.65) / 1.9, z0 = 2 * (1.6 - 1.65) / 1.9;
      double sum = 0;
      for (int k = 1; k <= 3; ++k) sum += chebyshev[k - 1] * (chebyshev_t(k, z) - chebyshev_t(k, z0));
      phi = std::exp(-sum);
    } else {
      for (int j = 0; j < 3; ++j)
        if (lambda >= table[j][0] && lambda <= table[j + 1][0])
          phi = table[j][1] + (table[j + 1][1] - table[j][1]) * (lambda - table[j][0]) / (table[j + 1][0] - table[j][0]);
    }
    const double d = 1 / (2 * r.s);
    const double own = 4 * d * d / (lambda * lambda) * nacl_runs::isotropic_extinction(20, nacl_runs::f2(r.h), lambda, r.s) *
                       phi / std::cos(12 * 3.14159265358979 / 180);
    furthest = std::max(furthest, std::fabs(phi - 1));
    EXPECT_NEAR(r.y, own, 3e-4 * own) << r.h << r.k << r.l;
  }
  EXPECT_GT(furthest, 0.2);
}

// Two patterns weighted 1 and 3, with or without twin domains, end at the
// scale of the fit weighted 0.25 and 0.75.
void pattern_weight_row(const fs::path& dir, bool domains) {
  std::vector<int> codes_a, codes_b;
  const std::vector<Observation> a = crystal_observations(1.3, domains, codes_a),
                                 b = crystal_observations(2.9, domains, codes_b);
  klvr_test::write_file(dir / "a.int", intensity_file(a, codes_a));
  klvr_test::write_file(dir / "b.int", intensity_file(b, codes_b));
  const run_text::Value two = scale_of(nacl_runs::refine(dir, "two", twin_job({"a.int", "b.int"}, {1, 3}, domains)));
  const std::vector<Row> rows = listed_rows(klvr_test::read_file(dir / "two.out"));
  ASSERT_EQ(rows.size(), a.size() + b.size());
  const std::vector<std::vector<Row>> by_pattern = {{rows.begin(), rows.begin() + static_cast<long>(a.size())},
                                                    {rows.begin() + static_cast<long>(a.size()), rows.end()}};
  const double own = own_scale(by_pattern, {a, b}, {0.25, 0.75}, two.value);
  const double unweighted = own_scale(by_pattern, {a, b}, {0.5, 0.5}, two.value);
  EXPECT_GT(std::fabs(own - unweighted), 0.1);
  EXPECT_NEAR(two.value, own, 0.02 * std::fabs(own - unweighted));
}

// A bundled powder example, started from the end of its own run, with
// weighting scheme iwg: the profile Chi2 of all points is that of the
// scheme's weights over the points of the profile file (the counts their
// variances): 1 / y for scheme 0, 1 / y_c (the calculated counts) for 1,
// 1 / [1 + (0.2 (2 y_c + y) / 3)^2] for 2 (unit variances) and
// 1 / [y + (0.1 P)^2], P = y / 3 + 2 y_c / 3, for 3.
struct Powder_Example {
  const char *data, *code, *job_line;
  int excluded, refined;  // points at the start in an excluded region, parameters
};
const Powder_Example nacl_cw{"examples/nacl/nacl.dat", "nacl",
                             "   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1", 1, 9};
const Powder_Example caf2_tof{"examples/tof/caf2_tof.dat", "caf2_tof",
                              "  -1   9   0   0   0   0   0   0   0   0   1   0   0   0  !-> Patt#: 1", 0, 3};
void expect_powder_chi2(const fs::path& dir, int excluded, int refined, int iwg);
void powder_weights_row(const fs::path& dir, const Powder_Example& e, int iwg) {
  const fs::path data = klvr_test::source_path(e.data);
  fs::copy_file(data, dir / data.filename(), fs::copy_options::overwrite_existing);
  // The first run writes its control file at its end (Pcr 1).
  std::string pcr = klvr_test::read_file(
      klvr_test::source_path(std::string(e.data).substr(0, std::string(e.data).rfind('.')) + ".pcr"));
  const std::string pcr_flag = "!Mat Pcr NLI Rpa Sym Sho\n   0   0";
  if (pcr.find(pcr_flag) != std::string::npos) pcr = replace_once(pcr, pcr_flag, "!Mat Pcr NLI Rpa Sym Sho\n   0   1");
  nacl_runs::refine(dir, e.code, pcr);
  std::string job = e.job_line;
  job.replace(26, 4, number("%4.0f", iwg));
  if (iwg == 3) job += "\nWGHT 0.1 0 0 0 0 0.3333 fixed";
  nacl_runs::refine(dir, "powder", replace_once(klvr_test::read_file(dir / (std::string(e.code) + ".pcr")), e.job_line, job));
  expect_powder_chi2(dir, e.excluded, e.refined, iwg);
}

// The profile Chi2 of all points of the run "powder" in dir is that of
// weighting scheme iwg over the points of its profile file (above).
void expect_powder_chi2(const fs::path& dir, int excluded, int refined, int iwg) {
  const std::vector<nacl_runs::Prf_Point> points = nacl_runs::prf_points(dir / "powder.prf");
  ASSERT_GT(points.size(), 1000u);
  double sum = 0;
  for (std::size_t k = static_cast<std::size_t>(excluded); k < points.size(); ++k) {
    const double yo = points[k].obs, yc = points[k].calc, p = 0.3333 * yo + (1 - 0.3333) * yc;
    const double v = iwg == 1 ? yc : iwg == 2 ? 1 + std::pow(0.2 * (2 * yc + yo) / 3, 2) : iwg == 3 ? yo + 0.01 * p * p : yo;
    sum += (yo - yc) * (yo - yc) / v;
  }
  const double own = sum / (static_cast<double>(points.size()) - excluded - refined);
  const std::string summary = klvr_test::read_file(dir / "powder.sum");
  const double chi2 = std::stod(summary.substr(summary.find("Chi2:", summary.find(" => Rp: ")) + 5, 12));
  EXPECT_NEAR(chi2, own, 0.006 * own);
}

// The energy-dispersive X-ray fixture of the cycle tests, its counts
// calculated by the program from its own model with a little noise, its
// scale, background and cell refined from that model with weighting
// scheme iwg: the profile Chi2 is that of the scheme's weights (above).
void energy_dispersive_weights_row(const fs::path& dir, int iwg) {
  const std::string fixture =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/cycles/data/whole_profile_codes/caf2_x_ed.pcr"));
  const std::string range = "10.0000 0.020000 90.0000\n";
  const int points = 4001;
  std::string flat = "Flat counts\n" + range;
  for (int i = 1; i <= points; ++i) flat += std::string("     100") + (i % 10 == 0 || i == points ? "\n" : "");
  klvr_test::write_file(dir / "caf2_x_ed.dat", flat);
  const std::string no_output = "   0   0   0   0   0   0   0   0   0   0   0  !";
  nacl_runs::refine(dir, "calc", replace_once(fixture, no_output, "   0   0   0   0   0   0   3   0   0   0   0  !"));
  const std::vector<nacl_runs::Prf_Point> model = nacl_runs::prf_points(dir / "calc.prf");
  ASSERT_GE(model.size(), static_cast<std::size_t>(points));
  std::string data = "Counts of the model\n" + range;
  for (int i = 0; i < points; ++i) {
    const double y = model[static_cast<std::size_t>(i)].calc;
    data += number(" %.0f", std::max(0.0, std::round(y + std::sqrt(y) * std::sin(1.3 * (i + 1)))));
    if ((i + 1) % 10 == 0 || i + 1 == points) data += "\n";
  }
  klvr_test::write_file(dir / "caf2_x_ed.dat", data);
  std::string pcr = replace_once(fixture, "   2   5   0   0   2   0   0   0   0   0   2   0   0   0  !-> Patt#: 1",
                                 "   0   5   0   0   2   0" + number("%4.0f", iwg) + "   0   0   0   2   0   0   0  !-> Patt#: 1" +
                                     (iwg == 3 ? "\nWGHT 0.1 0 0 0 0 0.3333 fixed" : ""));
  pcr = replace_once(pcr, no_output, "   0   0   0   0   0   0   3   0   0   0   0  !");
  pcr = replace_once(pcr, "       0    !Number of refined parameters", "       3    !Number of refined parameters");
  pcr = replace_once(pcr, "!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10", "!NCY  Eps  R_at  R_an  R_pr  R_gl\n 40  0.01");
  pcr = replace_once(pcr, "      30.000      10.000       0.000       0.000\n        0.00",
                     "      30.000      10.000       0.000       0.000\n       11.00");
  pcr = replace_once(pcr, "   0.00000       0\n     0.00000", "   0.00000       0\n    21.00000");
  pcr = replace_once(pcr, "90.000000  90.000000  90.000000\n    0.00000    0.00000    0.00000",
                     "90.000000  90.000000  90.000000\n   31.00000   31.00000   31.00000");
  nacl_runs::refine(dir, "powder", pcr);
  expect_powder_chi2(dir, 0, 3, iwg);
}

// The flipping-ratio example with weighting scheme iwg (scheme 3: a 0.02,
// c 1, f 0.3): Chi2(I+/I-) is sum q (o - c)^2 / w over its ratios, less
// the refined moment, with the weights worked out here from the sigmas of
// its file.
void flipping_weights_row(const fs::path& dir, int iwg) {
  for (const char* f : {"feal.int", "feal.pcr"})
    fs::copy_file(klvr_test::source_path(std::string("examples/flipping/") + f), dir / f,
                  fs::copy_options::overwrite_existing);
  std::string job = mono_job_line;
  job.replace(26, 4, number("%4.0f", iwg));
  if (iwg == 3) job += "\nWGHT 0.02 0 1 0 0 0.3 fixed";
  nacl_runs::refine(dir, "flipping", replace_once(klvr_test::read_file(dir / "feal.pcr"), mono_job_line, job));
  std::map<std::array<int, 3>, double> sigma;
  int line_number = 0;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(dir / "feal.int"))) {
    if (++line_number <= 7 || line.size() < 32) continue;
    sigma[{std::stoi(line.substr(0, 4)), std::stoi(line.substr(4, 4)), std::stoi(line.substr(8, 4))}] =
        std::stod(line.substr(22, 10));
  }
  const std::string out = klvr_test::read_file(dir / "flipping.out");
  std::vector<std::vector<double>> rows;
  bool in = false;
  for (const std::string& line : klvr_test::split_lines(out)) {
    if (line.rfind("   h   k   l ivk   cod  (I+/I-)obs", 0) == 0) {
      in = true;
      continue;
    }
    if (!in) continue;
    std::istringstream f(line);
    std::vector<double> v(15);
    for (double& x : v) f >> x;
    if (!f) break;
    rows.push_back(v);
  }
  ASSERT_GT(rows.size(), 20u);
  double mean = 0;
  for (const auto& [hkl, sg] : sigma) mean += sg * sg / static_cast<double>(sigma.size());
  const Scheme flipping_scheme{0.02, 0, 1, 0, 0, 0.3};
  double sum = 0;
  for (const std::vector<double>& r : rows) {
    const std::array<int, 3> hkl{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2])};
    ASSERT_TRUE(sigma.count(hkl)) << r[0] << r[1] << r[2];
    const double o = r[5], c = r[6], sg = sigma[hkl], s = r[13];
    const double w = iwg == 3 ? weight(flipping_scheme, o, sg, c, s) : crystal_weight(iwg, mean)(o, sg, c, s);
    sum += w * (o - c) * (o - c);
  }
  const double own = sum / (static_cast<double>(rows.size()) - 1);
  EXPECT_NEAR(last_value(out, "(Sum{w|Flipobs-Flipcalc|^2})/(N-P)                  = "), own, 0.002 * own + 1e-4);
}

// An absorption model of Laue data (Abs_Model 1, exponential and
// Chebyshev; 2, pseudo-spherical) switches on the geometric factor of the
// observations, 4 d^2 / lambda^2 times the extinction and 1 / cos(nu); the
// absorption itself is not modelled, so a job that gives a coefficient (or
// a code) that is not 0 is refused at the set-up, naming the model.
void laue_absorption_row(const fs::path& dir, int model, bool coefficient) {
  const std::vector<Observation> obs = five_observations();
  klvr_test::write_file(dir / "nacl.dat", laue_file(obs));
  const std::string a = coefficient ? "     0.50000" : "     0.00000";
  std::string block;
  if (model == 1) {
    block = a + "     0.00000     0.00000     0.00000\n" + "        0.00        0.00        0.00        0.00\n";
    for (int line = 0; line < 4; ++line) block += std::string(6 * 12 - 8, ' ') + " 0.00000\n";
  } else {
    block = a + "     0.00000     0.00000     0.00000     0.00000     0.00000\n" +
            "        0.00        0.00        0.00        0.00        0.00        0.00\n";
  }
  std::string pcr = crystal_job("laue_nacl.pcr", laue_job_line, 0, "");
  pcr = replace_once(pcr, "         1         0         0         0",
                     "         1         0" + number("%10.0f", model) + "         0");
  pcr = replace_once(pcr, "     nacl.dat\n!NCY", "     nacl.dat\n" + block + "!NCY");
  klvr_test::write_file(dir / "absorption.pcr", pcr);
  const klvr_test::ProcessResult r = tof_example::run(dir, "absorption");
  if (coefficient) {
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" => Abs_Model " + std::to_string(model) +
                         " of pattern 1: the absorption correction of Laue data is not modelled"),
              std::string::npos)
        << r.out;
    return;
  }
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<Row> rows = listed_rows(klvr_test::read_file(dir / "absorption.out"));
  ASSERT_EQ(rows.size(), 5u);
  for (const Row& row : rows) {
    double lambda = 0;
    for (std::size_t n = 0; n < obs.size(); ++n)
      if (obs[n].h == row.h && obs[n].k == row.k && obs[n].l == row.l) lambda = 0.8 + 0.3 * static_cast<double>(n);
    const double d = 1 / (2 * row.s);
    const double own = 4 * d * d / (lambda * lambda) *
                       nacl_runs::isotropic_extinction(20, nacl_runs::f2(row.h), lambda, row.s) /
                       std::cos(12 * 3.14159265358979 / 180);
    EXPECT_NEAR(row.y, own, 3e-4 * own) << row.h << row.k << row.l;
  }
}

// A powder Gaussian width whose square is not above zero at the start (W
// below zero, kept) is said with its range before the cycles.
void negative_width_row(const fs::path& dir) {
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), dir / "nacl.dat",
                fs::copy_options::overwrite_existing);
  nacl_runs::refine(dir, "negative_w",
                    nacl_runs::nacl({{"   0.020000  -0.010000   0.005000", "   0.020000  -0.010000  -0.005000"},
                                     {"     61.000     71.000     81.000", "     61.000     71.000      0.000"},
                                     {"       9    !Number", "       8    !Number"}}));
  const std::string out = klvr_test::read_file(dir / "negative_w.out");
  EXPECT_NE(out.find(" => At the start the square of the Gaussian FWHM of phase no.    1 in pattern  1 is <= 0"),
            std::string::npos);
}

// A time-of-flight rise or decay constant not above zero stops the run at
// the set-up, naming the reflection.
void tof_constant_row(const fs::path& dir, const std::string& constants, const std::string& named) {
  klvr_test::write_file(dir / "caf2_tof.dat", klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.dat")));
  klvr_test::write_file(
      dir / "caf2_tof.pcr",
      tof_example::control_file(
          {{"    0.000000    0.000000    0.000000    0.030000    0.200000    0.005000", constants}}));
  const klvr_test::ProcessResult r = tof_example::run(dir, "caf2_tof");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" =>  The rise or decay constant of reflection" + named + " of phase  1 is not above zero"),
            std::string::npos)
      << r.out;
}

// Every option of the table on each path either changes the result as
// its formula says, checked against a calculation of this test's own, or
// is refused (or said) at the set-up by name.
TEST(WeightingRuns, EveryOptionChangesTheResultByItsFormulaOrIsRefused) {
  struct Option_Row {
    const char *path, *option;
    std::function<void(const fs::path&)> check;
  };
  const Option_Row table[] = {
      {"monochromatic", "Iwg 0", [](const fs::path& d) { crystal_weights_row(d, false, 0); }},
      {"monochromatic", "Iwg 1", [](const fs::path& d) { crystal_weights_row(d, false, 1); }},
      {"monochromatic", "Iwg 2", [](const fs::path& d) { crystal_weights_row(d, false, 2); }},
      {"monochromatic", "Iwg 3", [](const fs::path& d) { crystal_weights_row(d, false, 3); }},
      {"monochromatic", "Ext-Model 1", [](const fs::path& d) { isotropic_extinction_row(d); }},
      {"monochromatic", "Ext-Model 2", [](const fs::path& d) { extinction_model_row(d, 2); }},
      {"monochromatic", "Ext-Model 3", [](const fs::path& d) { extinction_model_row(d, 3); }},
      {"monochromatic", "Ext-Model 4", [](const fs::path& d) { extinction_model_row(d, 4); }},
      {"monochromatic, two patterns", "W_PAT 1 3", [](const fs::path& d) { pattern_weight_row(d, false); }},
      {"monochromatic, two patterns", "W_PAT 1 3, N_Domains 2", [](const fs::path& d) { pattern_weight_row(d, true); }},
      {"Laue", "Iwg 0", [](const fs::path& d) { crystal_weights_row(d, true, 0); }},
      {"Laue", "Iwg 1", [](const fs::path& d) { crystal_weights_row(d, true, 1); }},
      {"Laue", "Iwg 2", [](const fs::path& d) { crystal_weights_row(d, true, 2); }},
      {"Laue", "Iwg 3", [](const fs::path& d) { crystal_weights_row(d, true, 3); }},
      {"Laue", "Inc_Spect 1", [](const fs::path& d) { laue_spectrum_row(d, 1); }},
      {"Laue", "Inc_Spect 4", [](const fs::path& d) { laue_spectrum_row(d, 4); }},
      {"Laue", "Abs_Model 1", [](const fs::path& d) { laue_absorption_row(d, 1, false); }},
      {"Laue", "Abs_Model 1, a coefficient", [](const fs::path& d) { laue_absorption_row(d, 1, true); }},
      {"Laue", "Abs_Model 2", [](const fs::path& d) { laue_absorption_row(d, 2, false); }},
      {"Laue", "Abs_Model 2, a coefficient", [](const fs::path& d) { laue_absorption_row(d, 2, true); }},
      {"flipping ratios", "Iwg 0", [](const fs::path& d) { flipping_weights_row(d, 0); }},
      {"flipping ratios", "Iwg 1", [](const fs::path& d) { flipping_weights_row(d, 1); }},
      {"flipping ratios", "Iwg 2", [](const fs::path& d) { flipping_weights_row(d, 2); }},
      {"flipping ratios", "Iwg 3", [](const fs::path& d) { flipping_weights_row(d, 3); }},
      {"powder CW", "Iwg 0", [](const fs::path& d) { powder_weights_row(d, nacl_cw, 0); }},
      {"powder CW", "Iwg 1", [](const fs::path& d) { powder_weights_row(d, nacl_cw, 1); }},
      {"powder CW", "Iwg 2", [](const fs::path& d) { powder_weights_row(d, nacl_cw, 2); }},
      {"powder CW", "Iwg 3", [](const fs::path& d) { powder_weights_row(d, nacl_cw, 3); }},
      {"powder TOF", "Iwg 0", [](const fs::path& d) { powder_weights_row(d, caf2_tof, 0); }},
      {"powder TOF", "Iwg 1", [](const fs::path& d) { powder_weights_row(d, caf2_tof, 1); }},
      {"powder TOF", "Iwg 2", [](const fs::path& d) { powder_weights_row(d, caf2_tof, 2); }},
      {"powder TOF", "Iwg 3", [](const fs::path& d) { powder_weights_row(d, caf2_tof, 3); }},
      {"powder ED", "Iwg 0", [](const fs::path& d) { energy_dispersive_weights_row(d, 0); }},
      {"powder ED", "Iwg 1", [](const fs::path& d) { energy_dispersive_weights_row(d, 1); }},
      {"powder ED", "Iwg 2", [](const fs::path& d) { energy_dispersive_weights_row(d, 2); }},
      {"powder ED", "Iwg 3", [](const fs::path& d) { energy_dispersive_weights_row(d, 3); }},
      {"powder CW", "W below zero", [](const fs::path& d) { negative_width_row(d); }},
      {"powder TOF", "beta0 below zero",
       [](const fs::path& d) {
         tof_constant_row(d, "    0.000000    0.000000    0.000000   -0.010000    0.200000    0.005000",
                          "   6   2   0");
       }},
      {"powder TOF", "alph0 below zero",
       [](const fs::path& d) {
         tof_constant_row(d, "    0.000000    0.000000   -0.100000    0.030000    0.200000    0.005000",
                          "   2   0   0");
       }},
      {"powder TOF", "beta0 and beta1 zero",
       [](const fs::path& d) {
         tof_constant_row(d, "    0.000000    0.000000    0.000000    0.000000    0.200000    0.000000",
                          "   9   3   1");
       }},
  };
  int n = 0;
  for (const Option_Row& row : table) {
    SCOPED_TRACE(std::string(row.path) + ": " + row.option);
    row.check(tof_example::fresh_dir("options_" + std::to_string(++n)));
  }
}

}  // namespace
