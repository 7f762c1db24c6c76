// Relations among displacement coefficients under a rotation and operator
// products: documented cases, the tabulated site relations of the special
// positions of an independent library (cctbx) and the invariant tensors of
// each rotation (numpy).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/support/oracle.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

struct Relations {
  rt::Array1<int32_t> codes{rt::Array1<int32_t>(6)};
  rt::Array1<float> factors{rt::Array1<float>(6)};
  std::vector<int32_t> c() const { return codes.vec(); }
  std::vector<float> f() const { return factors.vec(); }
};

Relations of(const std::string& op) {
  Relations r;
  cs::sym_b_relations_st(op, r.codes, r.factors);
  return r;
}

struct Case {
  const char* op;
  std::vector<int32_t> codes;
  std::vector<float> factors;
};

TEST(SymmetryBetas, DocumentedRelations) {
  const Case cases[] = {
      {"x,y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
      {"-x,-y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
      {"-x,-y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}},
      {"x,-y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 0, 1, 0}},
      {"y,x,z", {1, 1, 3, 4, 5, 5}, {1, 1, 1, 1, 1, 1}},
      // Fourfold axis along c: b11 = b22, and b12, b13, b23 all vanish.
      {"-y,x,z", {1, 1, 3, 4, 5, 6}, {1, 1, 1, 0, 0, 0}},
      // Threefold axis on hexagonal axes: b22 = b11, b12 = b11/2 (as the
      // International Tables list it), b13 = b23 = 0.
      {"-y,x-y,z", {1, 1, 3, 1, 5, 6}, {1, 1, 1, 0.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    const Relations r = of(c.op);
    EXPECT_FALSE(cs::symm_error) << c.op;
    EXPECT_EQ(r.c(), c.codes) << c.op;
    EXPECT_EQ(r.f(), c.factors) << c.op;
  }
}

TEST(SymmetryBetas, ThreefoldAlongTheBodyDiagonal) {
  // z,x,y: all diagonal coefficients equal, all off-diagonal ones equal.
  const Relations r = of("z,x,y");
  EXPECT_FALSE(cs::symm_error);
  const std::vector<int32_t> codes = r.c();
  const std::vector<float> factors = r.f();
  // Follow the ties down to the free coefficient.
  auto root = [&](int k) {
    float f = 1.0f;
    while (codes[static_cast<std::size_t>(k - 1)] != k) {
      f *= factors[static_cast<std::size_t>(k - 1)];
      k = codes[static_cast<std::size_t>(k - 1)];
    }
    return std::pair<int, float>(k, f);
  };
  for (int k : {1, 2, 3}) EXPECT_EQ(root(k), (std::pair<int, float>(1, 1.0f))) << k;
  for (int k : {4, 5, 6}) EXPECT_EQ(root(k), (std::pair<int, float>(4, 1.0f))) << k;
}

TEST(SymmetryBetas, ClearsTheErrorStateAndIgnoresAReadingError) {
  rt::set_error(cs::symm_error, cs::symm_error_message, "earlier failure");
  const Relations r = of("x,y,z");
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(r.c(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // An unreadable text: the reader's error is cleared by the relation step.
  of("x,y,q");
  EXPECT_FALSE(cs::symm_error);
}

TEST(SymmetryBetas, RotationWhoseRelationsAreNoSingleTies) {
  // Not a crystallographic rotation: its invariant tensors tie three
  // coefficients at once, which the codes cannot express.
  Relations r;
  cs::sym_b_relations_op(cs::Mat3i::rows(0, 1, -1, 0, -1, 0, 1, 1, 1), r.codes, r.factors);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(rt::trim(cs::symm_error_message), "Symmetry relations in B Factors are wrong!");
  bool undetermined = false;
  for (int32_t c : r.c()) undetermined = undetermined || c == -1;
  EXPECT_TRUE(undetermined);
}

TEST(SymmetryBetas, OperatorProducts) {
  std::string p(40, '#');
  cs::sym_prod_st("-x,-y,z", "x+1/2,y,z", p);
  EXPECT_EQ(rt::trim(p), "-x+1/2,-y,z");
  cs::sym_prod_st("x+1/2,y,z", "x-1,y,z", p, false);
  EXPECT_EQ(rt::trim(p), "x-1/2,y,z");
  cs::sym_prod_st("-x,-y,z", "x-1,y,z", p, false);
  EXPECT_EQ(rt::trim(p), "-x+1,-y,z");
  cs::sym_prod_st("-x,-y,z", "x-1,y,z", p);
  EXPECT_EQ(rt::trim(p), "-x,-y,z");
  // The second operator is applied first.
  cs::sym_prod_st("-y,x,z", "x,y,z+1/4", p);
  EXPECT_EQ(rt::trim(p), "-y,x,z+1/4");
  cs::sym_prod_st("y,x,z", "x+1/4,y,z", p);
  EXPECT_EQ(rt::trim(p), "y,x+1/4,z");
  // The error state holds the outcome of reading the second text.
  cs::sym_prod_st("x,y,q", "x,y,z", p);
  EXPECT_FALSE(cs::symm_error);
  cs::sym_prod_st("x,y,z", "x,y,q", p);
  EXPECT_TRUE(cs::symm_error);
}

// The relations of every special position of trigonal, hexagonal and some
// other groups against the tabulated constraints of an independent library.
TEST(SymmetryBetas, AgreeWithTabulatedSiteRelations) {
  const std::string script = "tests/library/symmetry/oracles/symmetry_symbols_betas.py";
  const std::vector<std::string> groups = {
      "P 3",          "P -3",     "P 3 1 2",    "P 3 2 1",  "P 3 m 1",   "P 3 1 m",    "P -3 1 m",
      "P -3 m 1",     "R 3 m:H",  "R -3 m:H",   "R -3 m:R", "P 6",       "P -6",       "P 6/m",
      "P 6 2 2",      "P 6 m m",  "P -6 m 2",   "P -6 2 m", "P 6/m m m", "P 63/m m c", "P 4/m m m",
      "I 41/a m d:2", "P m -3 m", "F d -3 m:2", "P m m m",  "C 1 2/m 1", "P -1"};
  std::vector<std::string> args = {"sites"};
  args.insert(args.end(), groups.begin(), groups.end());
  const klvr_test::ProcessResult sites = klvr_test::run_python(script, args);
  ASSERT_EQ(sites.status, 0) << sites.err;
  std::string input;
  int count = 0;
  for (const std::string& line : klvr_test::split_lines(sites.out)) {
    if (line.empty()) continue;
    if (line.rfind("site ", 0) == 0) {
      input += line + "\n";
      continue;
    }
    std::istringstream in(line);
    cs::Mat3i r;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) in >> r(i, j);
    Relations rel;
    cs::sym_b_relations_op(r, rel.codes, rel.factors);
    EXPECT_FALSE(cs::symm_error) << line;
    std::ostringstream o;
    o << line << " |";
    for (int k = 1; k <= 6; ++k) o << ' ' << rel.codes(k);
    for (int k = 1; k <= 6; ++k) o << ' ' << rel.factors(k);
    input += o.str() + "\n";
    ++count;
  }
  ASSERT_GT(count, 500);
  const klvr_test::ProcessResult check = klvr_test::run_python(script, {"check"}, input);
  EXPECT_EQ(check.status, 0) << check.out.substr(0, 4000) << check.err;
  EXPECT_NE(check.out.find("checked " + std::to_string(count)), std::string::npos) << check.out.substr(0, 400);
}

}  // namespace
