// Change of setting between the tabulated conventions of a space group:
// "IT" (the setting of the International Tables) and the four conventions
// of the setting-equivalence table, "ML", "KO", "BC" and "ZA". Each table
// text is the coordinate transformation (P, p) from the IT setting to its
// own; an operator W becomes C W C^-1 for the composed transformation C.
//
// Several table transformations lead to primitive cells of centred
// lattices (determinants 2, 3 and 4), so the arithmetic is done in exact
// fractions: an inverse rounded to integers would be a different
// transformation.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"

namespace klvr_crystallographic_symmetry {

namespace {

namespace tab = klvr_symmetry_tables;

// An exact fraction; the denominator is positive and the fraction reduced.
struct Fraction {
  int64_t num = 0;
  int64_t den = 1;
  Fraction() = default;
  Fraction(int64_t n, int64_t d = 1) : num(n), den(d) {  // NOLINT
    if (den < 0) {
      num = -num;
      den = -den;
    }
    const int64_t g = std::gcd(num < 0 ? -num : num, den);
    if (g > 1) {
      num /= g;
      den /= g;
    }
  }
  friend Fraction operator+(Fraction a, Fraction b) { return {a.num * b.den + b.num * a.den, a.den * b.den}; }
  friend Fraction operator-(Fraction a, Fraction b) { return {a.num * b.den - b.num * a.den, a.den * b.den}; }
  friend Fraction operator*(Fraction a, Fraction b) { return {a.num * b.num, a.den * b.den}; }
  friend Fraction operator/(Fraction a, Fraction b) { return {a.num * b.den, a.den * b.num}; }
  bool integral() const { return den == 1; }
};

// An affine map x -> r x + t in exact fractions; r(i, j) is r[i][j], 0-based.
struct Affine {
  std::array<std::array<Fraction, 3>, 3> r{};
  std::array<Fraction, 3> t{};
};

Affine identity_map() {
  Affine a;
  for (int i = 0; i < 3; ++i) a.r[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = Fraction(1);
  return a;
}

Affine compose(const Affine& a, const Affine& b) {  // a after b
  Affine c;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      Fraction s;
      for (std::size_t k = 0; k < 3; ++k) s = s + a.r[i][k] * b.r[k][j];
      c.r[i][j] = s;
    }
    Fraction s = a.t[i];
    for (std::size_t k = 0; k < 3; ++k) s = s + a.r[i][k] * b.t[k];
    c.t[i] = s;
  }
  return c;
}

// Exact inverse through the adjugate; false for a singular map.
bool invert(const Affine& a, Affine& inv) {
  const auto& m = a.r;
  auto cof = [&](std::size_t i, std::size_t j) {
    const std::size_t i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    return m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
  };
  Fraction det;
  for (std::size_t j = 0; j < 3; ++j) det = det + m[0][j] * cof(0, j);
  if (det.num == 0) return false;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) inv.r[i][j] = cof(j, i) / det;
  for (std::size_t i = 0; i < 3; ++i) {
    Fraction s;
    for (std::size_t k = 0; k < 3; ++k) s = s - inv.r[i][k] * a.t[k];
    inv.t[i] = s;
  }
  return true;
}

// A translation component as a fraction: in 24ths, the nearest integer
// (halves away from zero) reduced into 0 .. 23.
Fraction in_24ths(float t) {
  const int64_t v = std::lround(24.0f * t) % 24;
  return Fraction(v < 0 ? v + 24 : v, 24);
}

// The table transformation of one code, read from its text; false when the
// text gives no invertible map.
bool table_map(const std::string& text, Affine& a) {
  Mat3i rot;
  Vec3f tra(0.0f, 0.0f, 0.0f);
  read_xsym(rt::ftext(40, text), 1, rot, tra.view(), false);
  if (symm_error) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) a.r[i][j] = Fraction(rot(static_cast<int>(i) + 1, static_cast<int>(j) + 1));
    // Table shifts are fractions of at most two-digit denominators
    // (1/4, 5/8, 15/8): recovered exactly from the value read.
    const float v = tra.v[i];
    int64_t den = 1;
    while (den < 96 && std::fabs(v * static_cast<float>(den) - std::round(v * static_cast<float>(den))) > 1.0e-4f)
      ++den;
    a.t[i] = Fraction(std::llround(v * static_cast<float>(den)), den);
  }
  Affine inv;
  return invert(a, inv);
}

bool known_code(std::string_view code) {
  int first = 0, last = 0;
  return code == "IT" || tab::system_equiv_field(code, first, last);
}

void fail(std::string_view text) { rt::set_error(symm_error, symm_error_message, text); }

float to_float(Fraction f) { return static_cast<float>(static_cast<double>(f.num) / static_cast<double>(f.den)); }

}  // namespace

void setting_change(std::string_view present, std::string_view wanted, Spg_Type& spg, std::string& table_text,
                    std::string& matrix_text) {
  init_err_symm();
  if (!tab::system_equiv.allocated()) tab::set_system_equiv();
  rt::assign(table_text, "");
  rt::assign(matrix_text, "");
  const std::string from = klvr_string_utilities::u_case(rt::ftext(2, present));
  const std::string to = klvr_string_utilities::u_case(rt::ftext(2, wanted));

  if (rt::len_trim(from) == 0 || rt::len_trim(to) == 0) {
    fail(" Blank Option");
    return;
  }
  if (spg.number < 1 || spg.number > 230) {
    fail(" Space Group Not Defined...");
    return;
  }
  spg.setting_text = rt::ftext(80, "Changed from " + from + " to " + to);
  if (from == to) return;
  // A code outside the five names no convention: refuse it rather than
  // apply the identity under its name.
  if (!known_code(from) || !known_code(to)) {
    fail(" Unknown setting code (IT, ML, KO, BC or ZA expected): " + (known_code(from) ? to : from));
    return;
  }

  // The composed transformation C from the present setting to the wanted.
  const tab::System_Equiv_Row& row = tab::system_equiv(spg.number);
  auto text_of = [&](const std::string& code) {
    int first = 0, last = 0;
    tab::system_equiv_field(code, first, last);
    return std::string(rt::trim(rt::adjustl(rt::sub(row.view(), first, last))));
  };
  Affine c = identity_map();
  if (from != "IT") {
    const std::string t = text_of(from);
    rt::assign(table_text, t);
    Affine tx, tx_inv;
    if (!table_map(t, tx) || !invert(tx, tx_inv)) {
      rt::set_error(symm_error, symm_error_message, "Inversion Matrix Failed");
      return;
    }
    c = tx_inv;
  }
  if (to != "IT") {
    const std::string t = text_of(to);
    rt::assign(table_text, t);
    Affine ty;
    if (!table_map(t, ty)) {
      rt::set_error(symm_error, symm_error_message, "Inversion Matrix Failed");
      return;
    }
    c = compose(ty, c);
  }
  Affine c_inv;
  if (!invert(c, c_inv)) {
    rt::set_error(symm_error, symm_error_message, "Inversion Matrix Failed");
    return;
  }

  // Every operator conjugated; the record changes only when all rotations
  // stay integral (else the group was not in the stated setting).
  const int32_t m = std::min(std::max(spg.multiplicity, 0), max_operators);
  std::vector<Symop_Type> result(static_cast<std::size_t>(m));
  for (int32_t n = 0; n < m; ++n) {
    const Symop_Type& op = spg.operators[static_cast<std::size_t>(n)];
    Affine w;
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j)
        w.r[i][j] = Fraction(op.rotation(static_cast<int>(i) + 1, static_cast<int>(j) + 1));
      w.t[i] = in_24ths(op.translation.v[i]);
    }
    const Affine x = compose(compose(c, w), c_inv);
    Symop_Type& out = result[static_cast<std::size_t>(n)];
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        if (!x.r[i][j].integral()) {
          fail(" Setting change gives a non-integral rotation: the group is not in the setting " + from);
          return;
        }
        out.rotation(static_cast<int>(i) + 1, static_cast<int>(j) + 1) = static_cast<int32_t>(x.r[i][j].num);
      }
      // Into [0, 1), exactly, then to single precision.
      Fraction t = x.t[i];
      int64_t whole = t.num / t.den;
      if (t.num < 0 && t.num % t.den != 0) --whole;
      t = t - Fraction(whole);
      out.translation.v[i] = to_float(t);
    }
  }
  for (int32_t n = 0; n < m; ++n) spg.operators[static_cast<std::size_t>(n)] = result[static_cast<std::size_t>(n)];

  std::string text(operator_text_length, ' ');
  const int32_t nr = std::min(spg.reduced_count, m);
  for (int32_t n = 0; n < nr; ++n) {
    get_symsymbi(spg.operators[static_cast<std::size_t>(n)].rotation,
                 spg.operators[static_cast<std::size_t>(n)].translation, text);
    spg.operator_symbols[static_cast<std::size_t>(n)] = text;
  }

  // The inverse transformation, as an x,y,z text with fractional
  // coefficients.
  Mat3f r;
  Vec3f t;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) r(static_cast<int>(i) + 1, static_cast<int>(j) + 1) = to_float(c_inv.r[i][j]);
    t.v[i] = to_float(c_inv.t[i]);
  }
  std::string inverse(80, ' ');
  get_symsymbr(r, t, inverse);
  rt::assign(matrix_text, rt::trim(inverse));
}

}  // namespace klvr_crystallographic_symmetry
