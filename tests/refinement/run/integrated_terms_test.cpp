// Every kind of integrated data refined against its terms: monochromatic
// F^2 and |F|, Laue intensities and flipping ratios, under weak and strong
// extinction, and restraints of one and of two refined atoms. Each row's
// data are the values the program calculates at the row's truth, moved by
// a little noise (fixed seed, sigma 1 %, 10 % under a restraint); the row's parameters are refined
// from a displaced start by tessarun. The first shift is the Newton step of
// the weighted sums from central differences of the calculated values at
// the start (with the restraint's own term, weighted by the cycle's Chi2 /
// sigma^2), the esd that of the same sums at the end, and the run ends at
// the truth. (The structural derivatives once left out the extinction's
// dependence on the intensity: first shifts of 0.8 of the step, esds 20 %
// small under strong extinction; a restraint of two refined atoms had no
// block between them: shifts of twice the step, esds 30 % small; the
// flipping ratios had no derivative by a Biso or an occupancy: a singular
// matrix at cycle 1.)
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"
#include "tests/refinement/run/run_noise.h"

namespace {

namespace fs = std::filesystem;
using run_text::Values;
using tof_example::Edits;

std::string fixed(double v, int decimals = 6) {
  char t[48];
  std::snprintf(t, sizeof t, "%.*f", decimals, v);
  return t;
}

// A record of the data file: the text before and after the observation
// and its sigma, which the format writes.
struct Record {
  std::string key;  // "h k l"
  std::string before, after;
  const char* format;
};
struct Data_File {
  std::string name, head;
  std::vector<Record> records;
  bool amplitudes = false;  // the file holds |F| and sigma(|F|)
};

std::string key_of(int h, int k, int l) {
  return std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l);
}

std::string line_of(const char* format, int h, int k, int l) {
  char t[40];
  std::snprintf(t, sizeof t, format, h, k, l);
  return t;
}

// NaCl (F m -3 m) at 1.2 A, every reflection and an equivalent of other
// indices; with `amplitudes` the file holds |F| (Itypdata 1); with
// `geometry` its header asks for the extinction geometry of each
// reflection (iExt 1, for the Becker-Coppens models).
Data_File monochromatic(bool amplitudes, bool geometry = false) {
  Data_File d{"nacl.int",
              std::string("NaCl at 1.2 A\n(3i4,2f14.4,i5,4f8.2)\n  1.2000   ") + (amplitudes ? "1" : "0") + "   0" +
                  (geometry ? "  0.0000  0.0000   0   1" : "") + "\n",
              {},
              amplitudes};
  nacl_runs::for_each_reflection([&](int h, int k, int l, double) {
    for (const auto& [a, b, c] : {std::array<int, 3>{h, k, l}, std::array<int, 3>{k, -l, h}})
      d.records.push_back({key_of(a, b, c), line_of("%4d%4d%4d", a, b, c), "    1    0.00    0.00    0.00    0.00\n",
                           "%14.4f%14.4f"});
  });
  return d;
}

// The same crystal read as Laue data: each reflection once, at wavelengths
// of 0.8 to 2.5 A.
Data_File laue() {
  Data_File d{"nacl.dat", "NaCl read as Laue data\n", {}};
  int n = 0;
  nacl_runs::for_each_reflection([&](int h, int k, int l, double s) {
    ++n;
    double lambda = 0.8 + 1.7 * std::fmod(0.37 * n, 1.0);
    if (s * lambda >= 0.95) lambda = 0.9 / s;
    char after[120];
    std::snprintf(after, sizeof after, " 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", 1 / (2 * s), 10 + n % 20, lambda);
    d.records.push_back({key_of(h, k, l), line_of("%d %d %d ", h, k, l), after, "%.4f %.4f"});
  });
  return d;
}

// A triclinic crystal of two atoms in general positions of P -1, at 1.2 A:
// the reflections of half the sphere up to sin(theta)/lambda 0.3.
Data_File triclinic() {
  Data_File d{"nacl.int", "Two atoms in P -1 at 1.2 A\n(3i4,2f14.4,i5,4f8.2)\n  1.2000   0   0\n", {}};
  for (int h = 0; h <= 6; ++h)
    for (int k = -6; k <= 6; ++k)
      for (int l = -7; l <= 7; ++l) {
        if (h == 0 && (k < 0 || (k == 0 && l <= 0))) continue;
        const double s = std::sqrt(h * h / (5.1 * 5.1) + k * k / (6.2 * 6.2) + l * l / (7.3 * 7.3)) / 2;
        if (s > 0.3) continue;
        d.records.push_back({key_of(h, k, l), line_of("%4d%4d%4d", h, k, l),
                             "    1    0.00    0.00    0.00    0.00\n", "%14.4f%14.4f"});
      }
  return d;
}

// The flipping ratios of examples/flipping, its reflections.
Data_File flipping() {
  Data_File d{"feal.int", "", {}};
  int n = 0;
  for (const std::string& l :
       klvr_test::split_lines(klvr_test::read_file(klvr_test::source_path("examples/flipping/feal.int")))) {
    if (++n <= 7) {
      d.head += l + "\n";
      continue;
    }
    std::istringstream in(l);
    int h = 0, k = 0, ll = 0;
    if (l.size() < 32 || !(in >> h >> k >> ll)) continue;
    d.records.push_back({key_of(h, k, ll), l.substr(0, 12), l.substr(32) + "\n", "%10.4f%10.4f"});
  }
  return d;
}

// Writes the file with the observation and sigma of each record (as |F|
// when the file holds amplitudes); records without a value get 1 and 1.
struct Observation {
  double obs = 1.0, sigma = 1.0;
};
void write_data(const fs::path& dir, const Data_File& d, const std::map<std::string, Observation>& values) {
  std::string t = d.head;
  for (const Record& r : d.records) {
    const auto at = values.find(r.key);
    const Observation o = at == values.end() ? Observation{} : at->second;
    char v[80];
    std::snprintf(v, sizeof v, r.format, o.obs, o.sigma);
    t += r.before + v + r.after;
  }
  klvr_test::write_file(dir / d.name, t);
}

// The rows of the profile file of a run: observed, calculated and sigma by
// indices (the calculated values of the run's last pass).
struct Row_Values {
  double obs = 0, calc = 0, sigma = 0;
};
using Listed = std::map<std::string, Row_Values>;
Listed profile_rows(const fs::path& prf) {
  Listed rows;
  bool on = false;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(prf))) {
    if (line.rfind(" Sinthet/lamb", 0) == 0) {
      on = true;
      continue;
    }
    if (!on) continue;
    std::istringstream in(line);
    double s = 0, o = 0, c = 0, sg = 0, dif = 0;
    int h = 0, k = 0, l = 0;
    if (!(in >> s >> o >> c >> sg >> dif >> h >> k >> l)) continue;
    rows[key_of(h, k, l)] = {o, c, sg};
  }
  return rows;
}

// A soft distance restraint between the two atoms of the triclinic crystal
// (orthogonal cell 5.1 x 6.2 x 7.3), held at its distance at the truth.
struct Restraint {
  std::function<double(const std::vector<double>&)> distance;  // of the row's parameter values
  double sigma = 0.0;
};

// A row: the job at parameter values v (coded or not, with a number of
// cycles), the names the listing gives the parameters (their beginnings),
// truth, start and the steps of the differences.
struct Row {
  std::string name;
  Data_File data;
  std::function<std::string(const std::vector<double>& v, bool refined, int cycles)> job;
  std::vector<std::string> parameters;
  std::vector<double> truth, start, step;
  Restraint restraint{};
  double noise = 0.01;  // the sigma of the data, relative
};

// The job's marks: @V1, @V2 the values, @C1, @C2 the codes; the number of
// refined parameters and the cycles.
std::string marked(std::string pcr, const std::vector<double>& v, bool refined, int cycles) {
  const auto put = [&pcr](const std::string& mark, const std::string& text) {
    for (std::size_t at = pcr.find(mark); at != std::string::npos; at = pcr.find(mark, at + text.size()))
      pcr.replace(at, mark.size(), text);
  };
  for (std::size_t i = 0; i < v.size(); ++i) {
    put("@V" + std::to_string(i + 1), fixed(v[i], 7));
    put("@C" + std::to_string(i + 1), refined ? fixed(10.0 * static_cast<double>(i + 1) + 1.0, 2) : " 0.00");
  }
  const std::string number = "    !Number";
  const std::size_t at = pcr.find(number);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) {
    char field[16];
    std::snprintf(field, sizeof field, "%8zu", refined ? v.size() : std::size_t{0});
    pcr.replace(at - 8, 8, field);
  }
  const std::string ncy = "!NCY  Eps  R_at  R_an  R_pr  R_gl\n";
  const std::size_t c = pcr.find(ncy);
  EXPECT_NE(c, std::string::npos);
  if (c != std::string::npos) {
    const std::size_t end = pcr.find('\n', c + ncy.size());
    char line[80];
    std::snprintf(line, sizeof line, "%3d  0.01  1.00  1.00  1.00  1.00", cycles);
    pcr.replace(c + ncy.size(), end - c - ncy.size(), line);
  }
  return pcr;
}

// The calculated values of the job at v on the data file as it stands.
Listed calculated(const fs::path& dir, const Row& r, const std::vector<double>& v) {
  klvr_test::write_file(dir / "calc.pcr", r.job(v, false, 1));
  const klvr_test::ProcessResult p = tof_example::run(dir, "calc");
  EXPECT_EQ(p.status, 0) << p.out << p.err;
  return profile_rows(dir / "calc.prf");
}

// The weighted normal equations of the data at v: the Jacobian by central
// differences of the calculated values (steps r.step), the residuals and
// weights 1 / sigma^2 of the data as the file holds them (|F| and
// sigma(|F|) as F^2 and 2 |F| sigma(|F|)), and the restraint's term with
// weight chi2 / sigma^2 (chi2 that of the data at v). Returns A, b and
// chi2.
struct Equations {
  std::vector<std::vector<double>> a;
  std::vector<double> b;
  double chi2 = 0.0;
};
Equations equations(const fs::path& dir, const Row& r, const std::map<std::string, Observation>& data,
                    const std::vector<double>& v) {
  const std::size_t n = v.size();
  Equations e{std::vector<std::vector<double>>(n, std::vector<double>(n, 0.0)), std::vector<double>(n, 0.0), 0.0};
  const Listed at = calculated(dir, r, v);
  EXPECT_FALSE(at.empty());
  std::vector<Listed> up, down;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<double> w = v;
    w[i] = v[i] + r.step[i];
    up.push_back(calculated(dir, r, w));
    w[i] = v[i] - r.step[i];
    down.push_back(calculated(dir, r, w));
    EXPECT_EQ(up.back().size(), at.size());
    EXPECT_EQ(down.back().size(), at.size());
  }
  double sum = 0.0;
  for (const auto& [key, x] : at) {
    const Observation o = data.at(key);
    const double obs = r.data.amplitudes ? o.obs * o.obs : o.obs, sigma = r.data.amplitudes ? 2 * o.obs * o.sigma : o.sigma;
    const double w = 1.0 / (sigma * sigma), res = obs - x.calc;
    sum += w * res * res;
    std::vector<double> d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = (up[i][key].calc - down[i][key].calc) / (2 * r.step[i]);
    for (std::size_t i = 0; i < n; ++i) {
      e.b[i] += w * res * d[i];
      for (std::size_t j = 0; j < n; ++j) e.a[i][j] += w * d[i] * d[j];
    }
  }
  e.chi2 = sum / static_cast<double>(at.size() - n);
  if (r.restraint.distance) {
    const double target = r.restraint.distance(r.truth), dv = r.restraint.distance(v);
    std::vector<double> g(n);
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<double> w = v;
      w[i] = v[i] + 1e-6;
      const double dp = r.restraint.distance(w);
      w[i] = v[i] - 1e-6;
      g[i] = (dp - r.restraint.distance(w)) / 2e-6;
    }
    const double weight = e.chi2 / (r.restraint.sigma * r.restraint.sigma);
    for (std::size_t i = 0; i < n; ++i) {
      e.b[i] += weight * (target - dv) * g[i];
      for (std::size_t j = 0; j < n; ++j) e.a[i][j] += weight * g[i] * g[j];
    }
  }
  return e;
}

// A^-1 of a matrix of one or two rows.
std::vector<std::vector<double>> inverse(const std::vector<std::vector<double>>& a) {
  if (a.size() == 1) return {{1.0 / a[0][0]}};
  const double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  return {{a[1][1] / det, -a[0][1] / det}, {-a[1][0] / det, a[0][0] / det}};
}

// The refined value of parameter i of the row in the listing's ends.
Values::const_iterator find_parameter(const Values& v, const std::string& name) {
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->first.rfind(name, 0) == 0) return it;
  return v.end();
}

void check_row(const fs::path& dir, const Row& r) {
  SCOPED_TRACE(r.name);
  const std::size_t n = r.truth.size();
  // The data: the calculated values at the truth, moved by 1 % noise.
  write_data(dir, r.data, {});
  const Listed truth = calculated(dir, r, r.truth);
  ASSERT_EQ(truth.size(), r.data.records.size());
  run_noise::Noise noise(20270103);
  std::map<std::string, Observation> data;
  for (const Record& rec : r.data.records) {
    const double c = truth.at(rec.key).calc, e = noise.normal();
    // As the file holds them, to four decimals.
    const auto four = [](double x) { return std::round(x * 1e4) / 1e4; };
    const double f = std::sqrt(c), u = r.noise;
    data[rec.key] = r.data.amplitudes ? Observation{four(f * (1 + 0.5 * u * e)), four(0.5 * u * f)}
                                      : Observation{four(c * (1 + u * e)), four(u * c)};
  }
  write_data(dir, r.data, data);

  // The first cycle's shifts against the Newton step at the start.
  klvr_test::write_file(dir / "first.pcr", r.job(r.start, true, 1));
  ASSERT_EQ(tof_example::run(dir, "first").status, 0);
  EXPECT_EQ(klvr_test::read_file(dir / "first.out").find("Singular"), std::string::npos);
  const Values first = run_text::final_values(dir / "first.out");
  ASSERT_EQ(first.size(), n);
  const Equations at_start = equations(dir, r, data, r.start);
  const auto inv = inverse(at_start.a);
  for (std::size_t i = 0; i < n; ++i) {
    double newton = 0.0;
    for (std::size_t j = 0; j < n; ++j) newton += inv[i][j] * at_start.b[j];
    const auto it = find_parameter(first, r.parameters[i]);
    ASSERT_NE(it, first.end()) << r.parameters[i];
    EXPECT_NEAR(it->second.value - r.start[i], newton, 0.02 * std::fabs(newton))
        << r.parameters[i] << ": first shift against the Newton step";
  }

  // The end: at the truth, with the esds of the sums there.
  klvr_test::write_file(dir / "term.pcr", r.job(r.start, true, 40));
  ASSERT_EQ(tof_example::run(dir, "term").status, 0);
  EXPECT_EQ(klvr_test::read_file(dir / "term.out").find("Singular"), std::string::npos);
  const Values end = run_text::final_values(dir / "term.out");
  ASSERT_EQ(end.size(), n);
  std::vector<double> got(n), esd(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto it = find_parameter(end, r.parameters[i]);
    ASSERT_NE(it, end.end()) << r.parameters[i];
    got[i] = it->second.value;
    esd[i] = it->second.sigma;
    ASSERT_GT(esd[i], 0.0) << r.parameters[i];
    EXPECT_NEAR(got[i], r.truth[i], 4 * esd[i]) << r.parameters[i];
  }
  const Equations at_end = equations(dir, r, data, got);
  const auto cov = inverse(at_end.a);
  for (std::size_t i = 0; i < n; ++i)
    EXPECT_NEAR(esd[i], std::sqrt(std::max(1.0, at_end.chi2) * cov[i][i]), 0.02 * esd[i])
        << r.parameters[i] << ": esd against that of the sums";
}

// ---------------------------------------------------------------------------
// The jobs
// ---------------------------------------------------------------------------

// The atom lines of a control file of the single-crystal fixtures.
std::string atom_line(const std::string& label, const std::string& type, const std::array<std::string, 5>& values,
                      const std::array<std::string, 5>& codes) {
  char t[240];
  std::snprintf(t, sizeof t, "%-6s %-2s   %s %s %s %s %s   0   0   0    0\n                %s %s %s %s %s\n",
                label.c_str(), type.c_str(), values[0].c_str(), values[1].c_str(), values[2].c_str(),
                values[3].c_str(), values[4].c_str(), codes[0].c_str(), codes[1].c_str(), codes[2].c_str(),
                codes[3].c_str(), codes[4].c_str());
  return t;
}
const std::array<std::string, 5> no_codes = {"0.00", "0.00", "0.00", "0.00", "0.00"};

// Which term of the NaCl crystal a row refines.
// (betas: Na1 an atom of form-factor parameters, N_t 4, and the three
// diagonal betas of Cl1, N_t 2, as one term; betas_beside_betas the same
// beside Na1 of form-factor parameters and betas of its own, N_t 5.)
enum class Term { scale, extinction, biso, occupancy, betas, betas_beside_betas };

// The NaCl job of the single-crystal fixture `fixture` (Ext-Model `model`,
// Ext1 `ext`, Ext2 `ext2` for the Becker-Coppens models, scale 700, Biso of
// Na 0.5) with term t marked.
std::string nacl_job(const std::string& fixture, int model, double ext, double ext2, Term t) {
  const nacl_runs::Description& d = nacl_runs::descriptions().front();
  std::string pcr = nacl_runs::crystal_job(klvr_test::read_file(klvr_test::source_path(fixture)), d, model, 12345.0,
                                           t == Term::scale ? "@C1" : "0.00", t == Term::extinction ? "@C1" : "0.00");
  // (Model 4 holds Ext1 in its three diagonal terms.)
  const std::string e1 = t == Term::extinction ? " @V1" : " " + fixed(ext, 4);
  if (model == 2 || model == 3) pcr = run_text::replace_once(pcr, " 12345.0000     0.0000", e1 + "     " + fixed(ext2, 4));
  for (std::size_t at = pcr.find(" 12345.0000"); at != std::string::npos; at = pcr.find(" 12345.0000"))
    pcr.replace(at, 11, e1);
  pcr = run_text::replace_once(pcr, "   600.0       0.000", t == Term::scale ? "   @V1       0.000" : "   700.0       0.000");
  const std::string atoms = nacl_runs::atoms(d.sites);
  const std::string q48 = fixed(nacl_runs::general_site, 5);
  const std::string na = atom_line("Na1", "NA", {"0.00000", "0.00000", "0.00000", t == Term::biso ? "@V1" : "0.50000", q48},
                                   {"0.00", "0.00", "0.00", t == Term::biso ? "@C1" : "0.00", "0.00"});
  const std::string cl = atom_line("Cl1", "CL", {"0.50000", "0.50000", "0.50000", "0.00000", t == Term::occupancy ? "@V1" : q48},
                                   {"0.00", "0.00", "0.00", "0.00", t == Term::occupancy ? "@C1" : "0.00"});
  if (t != Term::betas && t != Term::betas_beside_betas) return run_text::replace_once(pcr, atoms, na + cl);
  const std::string ff = "   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
                         "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
  const bool five = t == Term::betas_beside_betas;
  std::string kinds = na + cl;
  kinds.replace(kinds.find("   0   0   0    0\n"), 18, five ? "   0   0   5    0\n" : "   0   0   4    0\n");
  kinds.replace(kinds.find("   0   0   0    0\n"), 18, "   0   0   2    0\n");
  kinds.insert(kinds.find("Cl1"), ff + ff +
                                      (five ? "   0.00300   0.00300   0.00300   0.00000   0.00000   0.00000\n"
                                              "   0.00   0.00   0.00   0.00   0.00   0.00\n"
                                            : ""));
  kinds += "   @V1   @V1   @V1   0.00000   0.00000   0.00000\n   @C1   @C1   @C1   0.00   0.00   0.00\n";
  return run_text::replace_once(pcr, atoms, kinds);
}

struct Term_Row {
  Term term;
  const char* name;
  double truth, start, step;
};
// The terms of NaCl: scale, Ext1 (its own truth per row), Biso of Na,
// occupancy of Cl.
const std::vector<Term_Row> nacl_terms = {{Term::scale, "Scale", 700.0, 770.0, 2.0},
                                          {Term::extinction, "Ext1", 0.0, 0.0, 0.0},
                                          {Term::biso, "Biso_Na1", 0.5, 0.8, 0.02},
                                          {Term::occupancy, "Occ_Cl1", nacl_runs::general_site,
                                           1.08 * nacl_runs::general_site, 2e-4}};
const Term_Row betas_beside_form_factors = {Term::betas, "bet11_Cl1", 0.004, 0.008, 2e-4};
const Term_Row betas_beside_betas = {Term::betas_beside_betas, "bet11_Cl1", 0.004, 0.008, 2e-4};

// A row of term t of NaCl on the data of `data` by `fixture` under
// Ext-Model `model` of Ext1 `ext` (and Ext2 `ext2`).
Row nacl_row(const std::string& kind, const Data_File& data, const std::string& fixture, int model, double ext,
             double ext2, const Term_Row& t) {
  Row r;
  r.name = kind + ", Ext-Model " + std::to_string(model) + " Ext1 " + fixed(ext, 2) + ": " + t.name;
  r.data = data;
  r.job = [=](const std::vector<double>& v, bool refined, int cycles) {
    return marked(nacl_job(fixture, model, ext, ext2, t.term), v, refined, cycles);
  };
  r.parameters = {t.name};
  if (t.term == Term::extinction) {
    r.truth = {ext};
    r.start = {ext * 1.3};
    r.step = {0.02 * ext};
  } else {
    r.truth = {t.truth};
    r.start = {t.start};
    r.step = {t.step};
  }
  return r;
}

// Which term of the flipping-ratio crystal a row refines.
enum class Flip_Term { moment, extinction, biso_al, biso_fe, occupancy_al, betas_al, moment_beside_betas };

// The job of examples/flipping (moment 1.8, Biso 0.35 and 0.55) under the
// isotropic extinction Ext1 `ext` with term t marked.
std::string flipping_job(double ext, Flip_Term t) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/flipping/feal.pcr"));
  const bool m = t == Flip_Term::moment || t == Flip_Term::moment_beside_betas;
  const Edits edits = {
      {"   1.50000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n     11.00",
       m ? "   @V1   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n     @C1"
         : "   1.80000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n      0.00"},
      {"  0.000      0.000      0.000      0.000      0.000      0.000      0.000       0\n       0.00",
       (t == Flip_Term::extinction ? "  @V1" : "  " + fixed(ext, 4)) +
           "      0.000      0.000      0.000      0.000      0.000      0.000       1\n       " +
           (t == Flip_Term::extinction ? "@C1" : "0.00")},
      {"0.35000   0.02083    4    0\n                          0.00      0.00      0.00      0.00      0.00",
       t == Flip_Term::biso_fe ? "@V1   0.02083    4    0\n                          0.00      0.00      0.00      @C1      0.00"
                               : "0.35000   0.02083    4    0\n                          0.00      0.00      0.00      0.00      0.00"},
      {"0.55000   0.02083    0    0\n                          0.00      0.00      0.00      0.00      0.00",
       t == Flip_Term::biso_al
           ? "@V1   0.02083    0    0\n                          0.00      0.00      0.00      @C1      0.00"
           : t == Flip_Term::occupancy_al
                 ? "0.55000   @V1    0    0\n                          0.00      0.00      0.00      0.00      @C1"
                 : "0.55000   0.02083    0    0\n                          0.00      0.00      0.00      0.00      0.00"}};
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  // Aluminium as an atom of betas (N_type 2) beside the form-factor atom:
  // its three diagonal betas as one term, or fixed beside the moment.
  if (t == Flip_Term::betas_al || t == Flip_Term::moment_beside_betas) {
    const bool b = t == Flip_Term::betas_al;
    pcr = run_text::replace_once(
        pcr, "0.55000   0.02083    0    0\n                          0.00      0.00      0.00      0.00      0.00\n",
        std::string("0.00000   0.02083    2    0\n                          0.00      0.00      0.00      0.00      0.00\n") +
            "  " + (b ? "@V1       @V1       @V1" : "0.00500   0.00500   0.00500") +
            "       0.00000   0.00000   0.00000\n  " + (b ? "@C1      @C1      @C1" : "0.00      0.00      0.00") +
            "       0.00      0.00      0.00\n");
  }
  return pcr;
}

Row flipping_row(double ext, Flip_Term t, const std::string& name, double truth, double start, double step) {
  Row r;
  r.name = "flipping ratios, Ext1 " + fixed(ext, 1) + ": " + name;
  r.data = flipping();
  r.job = [=](const std::vector<double>& v, bool refined, int cycles) {
    return marked(flipping_job(ext, t), v, refined, cycles);
  };
  r.parameters = {name};
  r.truth = {truth};
  r.start = {start};
  r.step = {step};
  return r;
}

const std::string mono_fixture = "tests/refinement/run/fixtures/mono_nacl.pcr";
const std::string laue_fixture = "tests/refinement/run/fixtures/laue_nacl.pcr";

// The triclinic crystal (Na at 0.1 0.2 0.3, Cl at 0.35 0.3 0.45 of P -1 in
// an orthogonal cell 5.1 x 6.2 x 7.3) with a soft distance Na-Cl of sigma
// 0.00005 held at its distance at the truth, on data of 10 % (the
// restraint holds the difference of the two coordinates much closer than
// the data do): x of Cl refined, or x of Na and x of Cl.
constexpr double na_x = 0.1, cl_x = 0.35;
double na_cl_distance(double xa, double xb) {
  const double dx = 5.1 * (xb - xa), dy = 6.2 * 0.1, dz = 7.3 * 0.15;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::string restrained_job(bool both) {
  const nacl_runs::Description d{"P -1", "P -1", {{"Na1", na_x, 0.2, 0.3, 1.0}, {"Cl1", cl_x, 0.3, 0.45, 1.0}}};
  std::string pcr = nacl_runs::crystal_job(klvr_test::read_file(klvr_test::source_path(mono_fixture)), d, 1, 0.3,
                                           "0.00", "0.00");
  const Edits edits = {
      {"   5.640000   5.640000   5.640000  90.000000  90.000000  90.000000",
       "   5.100000   6.200000   7.300000  90.000000  90.000000  90.000000"},
      {"   2   0   0   0   0   0   0          0.0000", "   2   1   0   0   0   0   0          0.0000"},
      {"   600.0       0.000", " 70000.0       0.000"},
      {nacl_runs::atoms(d.sites),
       atom_line("Na1", "NA", {both ? "@V1" : fixed(na_x, 5), "0.20000", "0.30000", "0.40000", "1.00000"},
                 {both ? "@C1" : "0.00", "0.00", "0.00", "0.00", "0.00"}) +
           atom_line("Cl1", "CL", {both ? "@V2" : "@V1", "0.30000", "0.45000", "0.60000", "1.00000"},
                     {both ? "@C2" : "@C1", "0.00", "0.00", "0.00", "0.00"})}};
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  return pcr + "! Soft distance constraints:\nNa1  Cl1    1    0.00000    0.00000    0.00000    " +
         fixed(na_cl_distance(na_x, cl_x), 5) + "    0.00005\n";
}

Row restrained_row(bool both) {
  Row r;
  r.name = both ? "a distance restraint of two refined atoms" : "a distance restraint of one refined atom";
  r.data = triclinic();
  r.noise = 0.1;
  r.job = [=](const std::vector<double>& v, bool refined, int cycles) {
    return marked(restrained_job(both), v, refined, cycles);
  };
  if (both) {
    r.parameters = {"X_Na1", "X_Cl1"};
    r.truth = {na_x, cl_x};
    r.start = {na_x + 0.0012, cl_x - 0.0015};
    r.step = {5e-4, 5e-4};
    r.restraint = {[](const std::vector<double>& v) { return na_cl_distance(v[0], v[1]); }, 0.00005};
  } else {
    r.parameters = {"X_Cl1"};
    r.truth = {cl_x};
    r.start = {cl_x - 0.0015};
    r.step = {5e-4};
    r.restraint = {[](const std::vector<double>& v) { return na_cl_distance(na_x, v[0]); }, 0.00005};
  }
  return r;
}


// Monochromatic F^2 and |F|, weak and strong isotropic extinction.
TEST(IntegratedTerms, MonochromaticIntensitiesAndAmplitudesUnderWeakAndStrongExtinction) {
  const fs::path dir = tof_example::fresh_dir("integrated_terms_mono");
  for (const bool amplitudes : {false, true})
    for (const double e : {0.3, 400.0})
      for (const Term_Row& t : nacl_terms)
        check_row(dir, nacl_row(amplitudes ? "|F|" : "F^2", monochromatic(amplitudes), mono_fixture, 1, e, 0.0, t));
  check_row(dir, nacl_row("F^2", monochromatic(false), mono_fixture, 1, 0.3, 0.0, betas_beside_form_factors));
  check_row(dir, nacl_row("F^2", monochromatic(false), mono_fixture, 1, 0.3, 0.0, betas_beside_betas));
  // The other models under strong extinction: Ext1 and Biso.
  for (const Term_Row& t : {nacl_terms[1], nacl_terms[2]}) {
    check_row(dir, nacl_row("F^2", monochromatic(false), mono_fixture, 4, 400.0 / (nacl_runs::edge * nacl_runs::edge), 0.0, t));
    for (const int model : {2, 3})
      check_row(dir, nacl_row("F^2", monochromatic(false, true), mono_fixture, model, 0.5, 0.2, t));
  }
}

// Laue intensities, weak and strong isotropic extinction, and the
// Becker-Coppens and anisotropic models under strong extinction.
TEST(IntegratedTerms, LaueIntensitiesUnderWeakAndStrongExtinction) {
  const fs::path dir = tof_example::fresh_dir("integrated_terms_laue");
  for (const double e : {0.3, 400.0})
    for (const Term_Row& t : nacl_terms) check_row(dir, nacl_row("Laue", laue(), laue_fixture, 1, e, 0.0, t));
  check_row(dir, nacl_row("Laue", laue(), laue_fixture, 1, 0.3, 0.0, betas_beside_form_factors));
  for (const Term_Row& t : {nacl_terms[2], nacl_terms[3]}) {
    check_row(dir, nacl_row("Laue", laue(), laue_fixture, 4, 400.0 / (nacl_runs::edge * nacl_runs::edge), 0.0, t));
    check_row(dir, nacl_row("Laue", laue(), laue_fixture, 2, 0.5, 0.2, t));
  }
}

// Flipping ratios: the moment, the extinction, Biso of each atom and the
// occupancy of aluminium, under weak and strong extinction.
TEST(IntegratedTerms, FlippingRatiosUnderWeakAndStrongExtinction) {
  const fs::path dir = tof_example::fresh_dir("integrated_terms_flipping");
  for (const double e : {0.0, 2000.0}) {
    check_row(dir, flipping_row(e, Flip_Term::moment, "FF1_Fe0", 1.8, 1.5, 0.01));
    if (e > 0) check_row(dir, flipping_row(e, Flip_Term::extinction, "Ext1", e, 1.3 * e, 0.02 * e));
    check_row(dir, flipping_row(e, Flip_Term::biso_al, "Biso_Al1", 0.55, 0.9, 0.02));
    check_row(dir, flipping_row(e, Flip_Term::biso_fe, "Biso_Fe0", 0.35, 0.6, 0.02));
    check_row(dir, flipping_row(e, Flip_Term::occupancy_al, "Occ_Al1", nacl_runs::general_site,
                                1.1 * nacl_runs::general_site, 2e-4));
    // (The betas of an atom of N_type 2 beside one of form-factor
    // parameters once stayed at their start, with esd 0.)
    check_row(dir, flipping_row(e, Flip_Term::betas_al, "bet11_Al1", 0.005, 0.008, 2e-4));
    check_row(dir, flipping_row(e, Flip_Term::moment_beside_betas, "FF1_Fe0", 1.8, 1.5, 0.01));
  }
}

// A soft distance of one refined atom and of two.
TEST(IntegratedTerms, RestraintsOfOneAndOfTwoRefinedAtoms) {
  const fs::path dir = tof_example::fresh_dir("integrated_terms_restraints");
  check_row(dir, restrained_row(false));
  check_row(dir, restrained_row(true));
}

}  // namespace
