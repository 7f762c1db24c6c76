// One reflection: powder and single-crystal modes, the derivatives of
// |F|^2 against central differences of the module's own |F|^2, the
// multiplier-sign and shared-code rules, the occupancy derivative at
// occupancy 0, the same derivatives from the list tables, the empty atom
// list and the electron factor at s = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/library/structure_factors/sf_test_support.h"

namespace {

using namespace sf_test;
using Vec3i = rt::Vec3<int32_t>;

// The acentric structure with anisotropic atoms, f' f'' of Cu K-alpha.
Built acentric() {
  Built b = build(structures()[2], 0.0f);
  sfc::setup_scattering_tables(b.atoms, "XRA", 1.5406f);
  EXPECT_FALSE(sfc::err_sf_calc);
  return b;
}

float sf2_of(const char* mode, const Vec3i& h, float s2, const Built& b, const char* rad = "X") {
  float sf2 = 0;
  sfc::compute_sf_list(mode, rad, h, s2, b.atoms, b.group, sf2);
  return sf2;
}

float s2_of(const Vec3i& h, const Built& b) {
  const float s = refl::hs_i(h, b.cell);
  return s * s;
}

const Vec3i reflections[] = {Vec3i(1, 2, 3), Vec3i(-2, 1, 4), Vec3i(3, -1, -2), Vec3i(0, 2, 5)};

TEST(LumnSfSingle, PowderIsTheMeanOfFriedelPairs) {
  Built b = acentric();
  for (const Vec3i& h : reflections) {
    const Vec3i mh(-h(1), -h(2), -h(3));
    const float s2 = s2_of(h, b);
    const float p = sf2_of("P", h, s2, b);
    EXPECT_NEAR(p, 0.5f * (sf2_of("S", h, s2, b) + sf2_of("S", mh, s2, b)), 1e-5f * p);
    EXPECT_EQ(sf2_of("p", h, s2, b), p) << "lower-case p is powder";
    // Outside the centric zone 0kl f'' breaks Friedel's law.
    if (h(1) != 0) {
      EXPECT_NE(sf2_of("S", h, s2, b), sf2_of("S", mh, s2, b)) << "f'' breaks Friedel's law";
    }
    EXPECT_EQ(sf2_of("x", h, s2, b), sf2_of("S", h, s2, b)) << "any other letter is single crystal";
  }
  // Without f'' the two modes agree, and so they do in a group with the
  // inversion at the origin.
  sfc::setup_scattering_tables(b.atoms, "XRA");
  for (const Vec3i& h : reflections)
    EXPECT_NEAR(sf2_of("P", h, s2_of(h, b), b), sf2_of("S", h, s2_of(h, b), b), 1e-5f * sf2_of("P", h, s2_of(h, b), b));
  Built r = build(structures()[1], 0.0f);
  sfc::setup_scattering_tables(r.atoms, "XRA", 0.7107f);
  for (const Vec3i& h : {Vec3i(1, 1, 0), Vec3i(2, 1, 1), Vec3i(3, 1, 2)}) {
    std::complex<float> f;
    float sf2 = 0;
    sfc::compute_sf_list("S", "X", h, s2_of(h, r), r.atoms, r.group, sf2, std::nullopt, &f);
    EXPECT_NEAR(sf2_of("P", h, s2_of(h, r), r), sf2, 1e-5f * sf2);
    EXPECT_NE(f.imag(), 0.0f) << "the imaginary part comes from f''";
  }
}

// Every parameter of atom 1 (anisotropic) and atom 3 (isotropic) gets its
// own code; each derivative equals the central difference of |F|^2 with
// step 1e-4 (in double from the single-precision values).
struct Param {
  const char* name;
  int atom;
  std::function<float&(Atom_Site_List_Type&, int)> value;
  std::function<void(Atom_Site_List_Type&, int, int)> set_code;
};

std::vector<Param> parameters() {
  std::vector<Param> p;
  for (int c = 1; c <= 3; ++c)
    p.push_back({c == 1 ? "x" : c == 2 ? "y" : "z", 0,
                 [c](Atom_Site_List_Type& l, int i) -> float& { return l.atoms(i).coords(c); },
                 [c](Atom_Site_List_Type& l, int i, int code) {
                   l.atoms(i).coords_code(c) = code;
                   l.atoms(i).coords_multiplier(c) = 1.0f;
                 }});
  p.push_back({"B", 0, [](Atom_Site_List_Type& l, int i) -> float& { return l.atoms(i).b_iso; },
               [](Atom_Site_List_Type& l, int i, int code) {
                 l.atoms(i).b_iso_code = code;
                 l.atoms(i).b_iso_multiplier = 1.0f;
               }});
  p.push_back({"occ", 0, [](Atom_Site_List_Type& l, int i) -> float& { return l.atoms(i).occupancy; },
               [](Atom_Site_List_Type& l, int i, int code) {
                 l.atoms(i).occupancy_code = code;
                 l.atoms(i).occupancy_multiplier = 1.0f;
               }});
  const char* betas[6] = {"b11", "b22", "b33", "b12", "b13", "b23"};
  for (std::size_t j = 0; j < 6; ++j)
    p.push_back({betas[j], 0, [j](Atom_Site_List_Type& l, int i) -> float& { return l.atoms(i).aniso[j]; },
                 [j](Atom_Site_List_Type& l, int i, int code) {
                   l.atoms(i).aniso_code[j] = code;
                   l.atoms(i).aniso_multiplier[j] = 1.0f;
                 }});
  return p;
}

void check_derivatives(Built& b, int atom, const char* mode, bool isotropic_only) {
  const auto params = parameters();
  int code = 0;
  for (const Param& p : params) p.set_code(b.atoms, atom, ++code);
  for (const Vec3i& h : reflections) {
    const float s2 = s2_of(h, b);
    rt::Array1<float> d(code, 0.0f);
    float sf2 = 0;
    sfc::compute_sf_list(mode, "X", h, s2, b.atoms, b.group, sf2, d.view());
    code = 0;
    for (const Param& p : params) {
      ++code;
      if (isotropic_only && code > 5) {
        EXPECT_TRUE(std::isfinite(d(code)));
        continue;
      }
      float& v = p.value(b.atoms, atom);
      const float keep = v;
      const float step = 1e-4f;
      // The step as the floats hold it.
      const float v_up = keep + step, v_down = keep - step;
      v = v_up;
      const double up = sf2_of(mode, h, s2, b);
      v = v_down;
      const double down = sf2_of(mode, h, s2, b);
      v = keep;
      const double fd = (up - down) / (static_cast<double>(v_up) - static_cast<double>(v_down));
      // The difference quotient of single-precision values carries a noise
      // of some 1e-3 of |F|^2 (the derivatives are of order 10 |F|^2).
      EXPECT_NEAR(d(code), fd, 2e-3 * std::fabs(fd) + 5e-3 * sf2 + 1e-3)
          << mode << " atom " << atom << " " << p.name << " at " << h(1) << " " << h(2) << " " << h(3);
    }
  }
  for (const Param& p : params) p.set_code(b.atoms, atom, 0);
}

TEST(LumnSfSingle, DerivativesAgreeWithCentralDifferences) {
  Built b = acentric();
  for (const char* mode : {"S", "P"}) {
    check_derivatives(b, 1, mode, false);
    check_derivatives(b, 3, mode, true);
  }
}

// At occupancy 0 the occupancy derivative is f exp(-B s^2) times the
// sums, finite, not 0/0; it equals the difference quotient there, and the
// other entries stay finite.
TEST(LumnSfSingle, OccupancyDerivativeAtZeroOccupancy) {
  Built b = acentric();
  b.atoms.atoms(1).occupancy = 0.0f;
  b.atoms.atoms(3).occupancy = 0.0f;
  for (const char* mode : {"S", "P"}) {
    check_derivatives(b, 1, mode, false);
    check_derivatives(b, 3, mode, true);
  }
  // Two atoms of occupancy 0 sharing a code with a third: the entry is the
  // sum of the three finite values.
  for (int i = 1; i <= 3; ++i) {
    b.atoms.atoms(i).occupancy_code = 1;
    b.atoms.atoms(i).occupancy_multiplier = 1.0f;
  }
  rt::Array1<float> d(1, 0.0f);
  float sf2 = 0;
  sfc::compute_sf_list("S", "X", reflections[0], s2_of(reflections[0], b), b.atoms, b.group, sf2, d.view());
  EXPECT_TRUE(std::isfinite(d(1)));
  EXPECT_NE(d(1), 0.0f);
}

// The sign of the multiplier, never its size, and codes shared or 0.
TEST(LumnSfSingle, MultiplierSignAndSharedCodes) {
  Built b = acentric();
  const Vec3i h = reflections[1];
  const float s2 = s2_of(h, b);
  auto& at = b.atoms.atoms(2);
  // The reference: x of atom 2 with multiplier 1 into entry 1, y into 2.
  at.coords_code = rt::Vec3<int32_t>(1, 2, 0);
  at.coords_multiplier = rt::Vec3<float>(1.0f, 1.0f, 0.0f);
  rt::Array1<float> ref(3, 0.0f);
  float sf2 = 0;
  sfc::compute_sf_list("S", "X", h, s2, b.atoms, b.group, sf2, ref.view());
  ASSERT_NE(ref(1), 0.0f);
  struct Case {
    const char* what;
    rt::Vec3<int32_t> codes;
    rt::Vec3<float> multipliers;
    float want1, want2, want3;  // in units of the reference derivatives
  };
  const float dx = ref(1), dy = ref(2);
  const Case cases[] = {
      {"negative multiplier subtracts", {1, 2, 0}, {-1.0f, 1.0f, 0.0f}, -dx, dy, 100.0f},
      {"0.5 and 3 act as +1", {1, 2, 0}, {0.5f, 3.0f, 0.0f}, dx, dy, 100.0f},
      {"-0.5 acts as -1", {1, 2, 0}, {1.0f, -0.5f, 0.0f}, dx, -dy, 100.0f},
      {"multiplier 0 acts as +1", {1, 2, 0}, {0.0f, 0.0f, 0.0f}, dx, dy, 100.0f},
      {"shared code adds", {1, 1, 0}, {1.0f, 1.0f, 0.0f}, dx + dy, 0.0f, 100.0f},
      {"shared code, opposite signs", {1, 1, 0}, {1.0f, -2.0f, 0.0f}, dx - dy, 0.0f, 100.0f},
      {"code 0 adds nothing", {0, 2, 0}, {1.0f, 1.0f, 0.0f}, 0.0f, dy, 100.0f},
  };
  for (const Case& c : cases) {
    at.coords_code = c.codes;
    at.coords_multiplier = c.multipliers;
    rt::Array1<float> d(3, 0.0f);
    d(3) = 100.0f;  // never cleared, never touched
    sfc::compute_sf_list("S", "X", h, s2, b.atoms, b.group, sf2, d.view());
    EXPECT_NEAR(d(1), c.want1, 1e-5f * std::fabs(dx) + 1e-5f) << c.what;
    EXPECT_NEAR(d(2), c.want2, 1e-5f * std::fabs(dy) + 1e-5f) << c.what;
    EXPECT_EQ(d(3), c.want3) << c.what;
  }
}

// The list tables give the same F and derivatives as the spot calculation.
TEST(LumnSfSingle, FromTablesEqualsOnTheSpot) {
  for (std::size_t k : {1u, 2u, 4u}) {
    Built b = build(structures()[k], 0.6f);
    sfc::alloc_sf_tables_otf(b.reflections, b.atoms, b.group, "XRA", 1.5406f);
    ASSERT_FALSE(sfc::err_sf_calc);
    const auto params = parameters();
    int code = 0;
    for (const Param& p : params) p.set_code(b.atoms, 1, ++code);
    rt::Array2<float> keep_af0 = sfc::af0;
    for (int32_t j = 1; j <= b.reflections.n_items; j += 7) {
      const auto& it = b.reflections.items(j);
      const float s2 = it.stl * it.stl;
      for (const char* mode : {"S", "P"}) {
        rt::Array1<float> d1(code, 0.0f), d2(code, 0.0f);
        float a = 0, c = 0;
        std::complex<float> fa, fc;
        sfc::compute_sf_from_tables(mode, "X", j, s2, b.atoms, b.group, a, d1.view(), &fa);
        // The spot calculation reads the coefficients of the single set-up.
        sfc::setup_scattering_tables(b.atoms, "XRA", 1.5406f);
        sfc::compute_sf_list(mode, "X", it.indices, s2, b.atoms, b.group, c, d2.view(), &fc);
        sfc::alloc_sf_tables_otf(b.reflections, b.atoms, b.group, "XRA", 1.5406f);
        const float tol = 1e-4f * (std::abs(fc) + 1.0f);
        EXPECT_NEAR(fa.real(), fc.real(), tol) << j;
        EXPECT_NEAR(fa.imag(), fc.imag(), tol) << j;
        EXPECT_NEAR(a, c, 1e-4f * (c + 1.0f));
        for (int L = 1; L <= code; ++L) EXPECT_NEAR(d1(L), d2(L), 2e-4f * (std::fabs(d2(L)) + c + 1.0f)) << L;
      }
    }
  }
}

// No atoms: |F|^2 = 0, F = 0, the derivatives untouched.
TEST(LumnSfSingle, EmptyAtomList) {
  Built b = build(structures()[0], 0.0f);
  klvr_atom_lists::alloc_atom_site_list(0, b.atoms);
  for (const char* rad : {"XRA", "NUC", "ELE"}) {
    sfc::setup_scattering_tables(b.atoms, rad);
    EXPECT_FALSE(sfc::err_sf_calc) << rad;
    rt::Array1<float> d(2, 7.0f);
    float sf2 = -1;
    std::complex<float> f(3, 3);
    sfc::compute_sf_list("S", rad, Vec3i(2, 0, 0), 0.03f, b.atoms, b.group, sf2, d.view(), &f);
    EXPECT_EQ(sf2, 0.0f);
    EXPECT_EQ(f, std::complex<float>(0, 0));
    EXPECT_EQ(d(1), 7.0f);
  }
}

// The electron factor at s = 0 is the limit 0.023934 sum(a b) of its
// species, finite.
TEST(LumnSfSingle, ElectronFactorAtTheOrigin) {
  Built b = build(structures()[0], 0.0f);
  sfc::setup_scattering_tables(b.atoms, "ELE");
  float sf2 = 0;
  std::complex<float> f;
  sfc::compute_sf_list("S", "E", Vec3i(0, 0, 0), 0.0f, b.atoms, b.group, sf2, std::nullopt, &f);
  double want = 0;
  for (int s = 1; s <= sfc::n_species; ++s) {
    double ab = 0;
    for (int j = 1; j <= 4; ++j) ab += static_cast<double>(sfc::coef_a(j, s)) * sfc::coef_b(j, s);
    want += 0.023934 * ab * 8.0 * 24.0 * (4.0 / 192.0);  // multiplier 8, 24 operators, occupancy
  }
  EXPECT_TRUE(std::isfinite(f.real()));
  EXPECT_NEAR(f.real(), want, 1e-4 * want);
  // The list tables give a reflection at the origin the same factor.
  refl::init_reflist(b.reflections, 1);
  sfc::alloc_sf_tables(b.reflections, b.atoms, b.group, "ELE");
  for (int32_t i = 1; i <= b.atoms.n_atoms; ++i) {
    EXPECT_TRUE(std::isfinite(sfc::af0(i, 1)));
    EXPECT_GT(sfc::af0(i, 1), 0.0f);
  }
}

}  // namespace
