// G_k and its irreps for k on lines and planes inside the zone, where the
// phases k.t of the non-symmorphic translations are not whole 24ths of a
// turn: the matrices multiply as the factor system of the translations says,
// satisfy the great orthogonality, and their characters are those of a
// table made from the cctbx operators alone (oracles/inside_zone_table.txt,
// written by make_inside_zone_table.py); a site's representation decomposes
// into counts whose dimensions add up to 3 per atom.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/normode/normode_run_fixture.h"
#include "tests/support/files.h"

namespace {

using Cd = std::complex<double>;
constexpr double two_pi = 6.283185307179586;

struct Op {
  std::array<int, 9> r{};
  std::array<double, 3> t{};
};

// One case of the table.
struct Table_Case {
  std::string symbol;
  std::array<double, 3> k{};
  std::vector<std::array<double, 3>> centring;
  std::vector<Op> ops;
  std::vector<int> dims;
  std::vector<std::vector<Cd>> chars;  // per irrep, on ops
};

std::vector<Table_Case> read_table() {
  std::ifstream in(klvr_test::source_path("tests/programs/normode/oracles/inside_zone_table.txt"));
  std::vector<Table_Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("case ", 0) != 0) continue;
    Table_Case c;
    std::istringstream head(line.substr(5));
    std::vector<std::string> words;
    for (std::string w; head >> w;) words.push_back(w);
    for (int i = 0; i < 3; ++i) c.k[size_t(i)] = std::stod(words[words.size() - 3 + size_t(i)]);
    for (size_t i = 0; i + 3 < words.size(); ++i) c.symbol += (i ? " " : "") + words[i];
    std::string word;
    int n = 0;
    in >> word >> n;
    c.centring.resize(size_t(n));
    for (auto& v : c.centring) in >> v[0] >> v[1] >> v[2];
    in >> word >> n;
    c.ops.resize(size_t(n));
    for (Op& op : c.ops) {
      for (int& x : op.r) in >> x;
      for (double& x : op.t) in >> x;
    }
    int m = 0;
    in >> word >> m;
    c.dims.resize(size_t(m));
    for (int& d : c.dims) in >> d;
    c.chars.assign(size_t(m), std::vector<Cd>(size_t(n)));
    for (auto& ch : c.chars)
      for (Cd& z : ch) {
        double re = 0, im = 0;
        in >> re >> im;
        z = {re, im};
      }
    cases.push_back(c);
  }
  return cases;
}

std::string name(const Table_Case& c) {
  std::ostringstream s;
  s << c.symbol << " k=(" << c.k[0] << "," << c.k[1] << "," << c.k[2] << ")";
  return s.str();
}

bool in_lattice(const std::array<double, 3>& v, const Table_Case& c) {
  for (const auto& t : c.centring) {
    bool whole = true;
    for (int i = 0; i < 3; ++i)
      whole = whole && std::fabs(v[size_t(i)] - t[size_t(i)] - std::round(v[size_t(i)] - t[size_t(i)])) < 1e-4;
    if (whole) return true;
  }
  return false;
}

// The record of G_k as plain matrices: rotation, translation and, per
// irrep, the matrix of every element.
struct Gk {
  int n = 0;
  std::vector<Op> ops;
  std::vector<int> dims;
  std::vector<std::vector<std::vector<Cd>>> mats;  // [irrep][element][a * d + b]
};

Gk record() {
  normode::Little_Group_Irreps& g = normode::gk_data;
  Gk r;
  r.n = g.n_gk;
  for (int e = 1; e <= g.n_gk; ++e) {
    Op op;
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) op.r[size_t((i - 1) * 3 + j - 1)] = g.gk_rot[size_t(e - 1)](i, j);
      op.t[size_t(i - 1)] = g.gk_trans[size_t(e - 1)](i);
    }
    r.ops.push_back(op);
  }
  for (int i = 1; i <= g.n_irreps; ++i) {
    const int d = g.irrep_dim[size_t(i - 1)];
    r.dims.push_back(d);
    std::vector<std::vector<Cd>> per(size_t(r.n), std::vector<Cd>(size_t(d * d)));
    for (int e = 1; e <= r.n; ++e)
      for (int a = 1; a <= d; ++a)
        for (int b = 1; b <= d; ++b)
          per[size_t(e - 1)][size_t((a - 1) * d + b - 1)] =
              std::polar(double(g.irrep_mat_mod(a, b, i, e)), two_pi * double(g.irrep_mat_phase(a, b, i, e)));
    r.mats.push_back(per);
  }
  return r;
}

Cd character(const Gk& g, size_t i, int e) {
  Cd ch = 0.0;
  for (int a = 0; a < g.dims[i]; ++a) ch += g.mats[i][size_t(e)][size_t(a * g.dims[i] + a)];
  return ch;
}

std::array<int, 9> times(const std::array<int, 9>& a, const std::array<int, 9>& b) {
  std::array<int, 9> c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int l = 0; l < 3; ++l) c[size_t(i * 3 + j)] += a[size_t(i * 3 + l)] * b[size_t(l * 3 + j)];
  return c;
}

int find_rotation(const std::vector<Op>& ops, const std::array<int, 9>& r) {
  for (size_t e = 0; e < ops.size(); ++e)
    if (ops[e].r == r) return int(e);
  return -1;
}

// D(a) D(b) = exp(2 pi i k.L) D(ab), L = t_a + R_a t_b - t_ab a lattice
// vector; the great orthogonality of the matrices; the orthogonality of
// the characters; the sum of the squared dimensions. Empty when all hold.
std::string check_algebra(const Gk& g, const Table_Case& c) {
  std::ostringstream why;
  int sum_d2 = 0;
  for (int d : g.dims) sum_d2 += d * d;
  if (sum_d2 != g.n) why << "sum of squared dimensions " << sum_d2 << ", order " << g.n << "; ";
  for (size_t i = 0; i < g.dims.size() && why.str().empty(); ++i) {
    const int d = g.dims[i];
    for (int a = 0; a < g.n && why.str().empty(); ++a)
      for (int b = 0; b < g.n && why.str().empty(); ++b) {
        const Op& oa = g.ops[size_t(a)];
        const Op& ob = g.ops[size_t(b)];
        const int ab = find_rotation(g.ops, times(oa.r, ob.r));
        if (ab < 0) {
          why << "product of elements " << a + 1 << " and " << b + 1 << " not in G_k; ";
          break;
        }
        std::array<double, 3> l{};
        double kl = 0.0;
        for (int x = 0; x < 3; ++x) {
          l[size_t(x)] = oa.t[size_t(x)] - g.ops[size_t(ab)].t[size_t(x)];
          for (int y = 0; y < 3; ++y) l[size_t(x)] += oa.r[size_t(x * 3 + y)] * ob.t[size_t(y)];
          kl += c.k[size_t(x)] * l[size_t(x)];
        }
        if (!in_lattice(l, c)) why << "product of elements " << a + 1 << " and " << b + 1 << " off the lattice; ";
        const Cd w = std::polar(1.0, two_pi * kl);
        for (int x = 0; x < d; ++x)
          for (int y = 0; y < d; ++y) {
            Cd lhs = 0.0;
            for (int z = 0; z < d; ++z)
              lhs += g.mats[i][size_t(a)][size_t(x * d + z)] * g.mats[i][size_t(b)][size_t(z * d + y)];
            if (std::abs(lhs - w * g.mats[i][size_t(ab)][size_t(x * d + y)]) > 1e-3) {
              why << "irrep " << i + 1 << " is no representation on elements " << a + 1 << ", " << b + 1 << "; ";
              x = y = d;
            }
          }
      }
  }
  // Great orthogonality: sum_g D_i(g)_ab conj(D_j(g)_cd) = n / d_i when
  // i = j, a = c and b = d, else 0; the first pair that fails is named.
  bool great = true, chars = true;
  for (size_t i = 0; i < g.dims.size(); ++i)
    for (size_t j = 0; j < g.dims.size(); ++j) {
      const int di = g.dims[i], dj = g.dims[j];
      for (int ab = 0; ab < di * di && great; ++ab)
        for (int cd = 0; cd < dj * dj && great; ++cd) {
          Cd s = 0.0;
          for (int e = 0; e < g.n; ++e)
            s += g.mats[i][size_t(e)][size_t(ab)] * std::conj(g.mats[j][size_t(e)][size_t(cd)]);
          const double want = i == j && ab == cd ? double(g.n) / di : 0.0;
          if (std::abs(s - want) > 1e-3) {
            why << "great orthogonality fails for irreps " << i + 1 << ", " << j + 1 << "; ";
            great = false;
          }
        }
      Cd s = 0.0;
      for (int e = 0; e < g.n; ++e) s += std::conj(character(g, i, e)) * character(g, j, e);
      if (chars && std::abs(s - (i == j ? double(g.n) : 0.0)) > 1e-3) {
        why << "characters of irreps " << i + 1 << ", " << j + 1 << " not orthogonal; ";
        chars = false;
      }
    }
  return why.str();
}

// G_k against the table: the same rotations, translations that differ from
// cctbx's by lattice vectors L, the same dimensions, and every character
// equal to a character of the table times exp(2 pi i k.L), each table irrep
// matched once.
std::string check_against_table(const Gk& g, const Table_Case& c) {
  std::ostringstream why;
  if (g.n != int(c.ops.size())) {
    why << "order " << g.n << ", the table has " << c.ops.size();
    return why.str();
  }
  std::vector<Cd> gauge(size_t(g.n));
  std::vector<int> row(size_t(g.n));
  for (int e = 0; e < g.n; ++e) {
    const int t = find_rotation(c.ops, g.ops[size_t(e)].r);
    if (t < 0) return "a rotation of G_k is not in the table";
    std::array<double, 3> l{};
    double kl = 0.0;
    for (int x = 0; x < 3; ++x) {
      l[size_t(x)] = g.ops[size_t(e)].t[size_t(x)] - c.ops[size_t(t)].t[size_t(x)];
      kl += c.k[size_t(x)] * l[size_t(x)];
    }
    if (!in_lattice(l, c)) return "element " + std::to_string(e + 1) + " has another translation than cctbx's";
    row[size_t(e)] = t;
    gauge[size_t(e)] = std::polar(1.0, two_pi * kl);
  }
  std::vector<int> dims = g.dims, want = c.dims;
  std::sort(dims.begin(), dims.end());
  std::sort(want.begin(), want.end());
  if (dims != want) return "dimensions differ from the table";
  std::vector<bool> used(c.chars.size(), false);
  for (size_t i = 0; i < g.dims.size(); ++i) {
    bool found = false;
    for (size_t j = 0; j < c.chars.size() && !found; ++j) {
      if (used[j]) continue;
      bool same = true;
      for (int e = 0; e < g.n && same; ++e) {
        same = std::abs(character(g, i, e) - gauge[size_t(e)] * c.chars[j][size_t(row[size_t(e)])]) < 1e-3;
      }
      if (same) found = used[j] = true;
    }
    if (!found) why << "character of irrep " << i + 1 << " not in the table; ";
  }
  return why.str();
}

TEST(NormodeIrrepsInsideZone, FactorSystemOrthogonalityAndCharactersOfTheTable) {
  const std::vector<Table_Case> cases = read_table();
  ASSERT_FALSE(cases.empty());
  for (const Table_Case& c : cases) {
    ASSERT_TRUE(normode_test::build_gk(c.symbol, float(c.k[0]), float(c.k[1]), float(c.k[2])))
        << name(c) << ": " << normode::err_normode_mess;
    const Gk built = record();
    EXPECT_EQ(check_algebra(built, c), "") << name(c) << " (construction)";
    EXPECT_EQ(check_against_table(built, c), "") << name(c) << " (construction)";
    // The listing reduces the translations to [0, 1) and compensates the
    // matrices: the record the later steps read must hold all the same.
    rt::OpenOptions opt;
    opt.status = rt::OpenStatus::replace;
    opt.action = rt::OpenAction::write;
    rt::open_unit(normode_test::listing_unit, "gk.lis", opt);
    normode::list_little_group_irreps(normode_test::listing_unit);
    rt::close_unit(normode_test::listing_unit);
    const Gk listed = record();
    EXPECT_EQ(check_algebra(listed, c), "") << name(c) << " (after the listing)";
    EXPECT_EQ(check_against_table(listed, c), "") << name(c) << " (after the listing)";
  }
}

// A site through the whole run: every count is found without a warning and
// the dimensions add up to three per atom of the site.
TEST(NormodeIrrepsInsideZone, DecompositionOfASiteAddsUpToThreePerAtom) {
  struct Site_Case {
    const char* symbol;
    const char* k;
    const char* atom;
    const char* basir;
  };
  const std::vector<Site_Case> cases = {
      {"F d -3 m", "0.1 0 0", "0.125 0.125 0.125", "AXI"},
      {"F d -3 m", "0.125 0 0", "0.125 0.125 0.125", "AXI"},
      {"F d -3 m", "0.125 0 0", "0.5 0.5 0.5", ""},
      {"F d -3 m", "0.1 0.1 0.1", "0.1 0.2 0.3", "AXI"},
      {"F d -3 m", "1 0.1 0", "0.125 0.125 0.125", "AXI"},
      {"P 42/m n m", "0.1 0 0", "0.3 0.3 0", "AXI"},
      {"P 42/m n m", "0 0 0.1", "0 0 0", ""},
      {"P 63/m m c", "0 0 0.1", "0.333333 0.666667 0.25", "AXI"},
      {"P 63/m m c", "0.1 0 0.5", "0.1 0.2 0.3", ""},
      {"P n m a", "0.1 0 0", "0.1 0.25 0.3", "AXI"},
      {"P n m a", "0 0 0.125", "0 0 0", "AXI"},
      {"I 41/a m d", "0 0 0.1", "0 0 0", "AXI"},
      {"I 41/a m d", "0.1 0.1 0", "0 0 0", ""},
      {"P m -3 m", "0.1 0 0", "0.5 0 0", "AXI"},
  };
  for (const Site_Case& c : cases) {
    const std::string what = std::string(c.symbol) + " k=" + c.k + " at " + c.atom;
    normode_test::write_input("zs.smb", std::string("SPGR ") + c.symbol + "\nKVEC " + c.k + " DT\nBASIR " + c.basir +
                                            "\nATOM A1 Fe " + c.atom + "\n");
    ASSERT_EQ(normode_test::run_normode("zs"), 0) << what;
    const std::string listing = klvr_test::read_file("zs.nrbx");
    EXPECT_EQ(listing.find("Warning"), std::string::npos) << what;
    int sum = 0;
    for (int i = 0; i < normode::gk_data.n_irreps; ++i)
      sum += normode::run.irrep_count[size_t(i)] * normode::gk_data.irrep_dim[size_t(i)];
    // The counts left are those of the last site (a site that splits under
    // G_k gives more than one).
    EXPECT_EQ(sum, 3 * normode::run.sites[size_t(normode::run.n_sites)].natoms) << what;
  }
}

}  // namespace

// Every group (the settings the library gives for the number) on lines and
// planes inside the zone: the matrices obey the factor system of their own
// translations and the orthogonality relations.
TEST(NormodeIrrepsInsideZone, AlgebraOfAll230GroupsOnLinesAndPlanes) {
  const std::array<std::array<double, 3>, 7> ks = {{{0.1, 0.0, 0.0},
                                                    {0.0, 0.1, 0.0},
                                                    {0.0, 0.0, 0.1},
                                                    {0.1, 0.1, 0.0},
                                                    {0.1, 0.1, 0.1},
                                                    {0.1, 0.2, 0.0},
                                                    {0.5, 0.1, 0.0}}};
  for (int n = 1; n <= 230; ++n)
    for (const auto& k : ks) {
      Table_Case c;
      c.symbol = std::to_string(n);
      c.k = k;
      ASSERT_TRUE(normode_test::build_gk(c.symbol, float(k[0]), float(k[1]), float(k[2])))
          << n << ": " << normode::err_normode_mess;
      const auto& spg = normode::normode_spg;
      for (int l = 0; l < spg.centring_count; ++l) {
        const auto& v = spg.centring_vectors[size_t(l)];
        c.centring.push_back({v(1), v(2), v(3)});
      }
      EXPECT_EQ(check_algebra(record(), c), "") << name(c);
    }
}
