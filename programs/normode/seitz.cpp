// Integer Seitz matrices, closure by cosets, space-group generators and
// coset representatives.
#include "programs/normode/seitz.h"

#include <algorithm>
#include <cmath>

#include "library/math/math_3d.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace normode {

namespace sym = klvr_crystallographic_symmetry;

void init_err_normode() { rt::clear_error(err_normode, err_normode_mess); }

// A new Seitz is all zeros, so setting the diagonal is enough.
Seitz seitz_identity() {
  Seitz s;
  for (int i = 1; i <= 4; ++i) s(i, i) = 1;
  return s;
}

// Rounding absorbs float error: 1/3 comes out near 8 and is stored as 8, where truncation could
// give 7. Nothing is reduced, so 3/2 becomes 36 and -1/2 becomes -12. Finer fractions are lost, as
// 1/48 rounds to 1.
Seitz seitz_from_operator(const Mat3i& rotation, const Vec3f& translation) {
  Seitz s;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) s(i, j) = rotation(i, j);
    s(i, 4) = static_cast<int32_t>(std::lround(24.0f * translation(i)));
  }
  s(4, 4) = 1;
  return s;
}

Mat3i seitz_rotation(const Seitz& s) {
  Mat3i r;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i, j) = s(i, j);
  return r;
}

Vec3f seitz_translation(const Seitz& s) {
  return Vec3f(float(s(1, 4)) / 24.0f, float(s(2, 4)) / 24.0f, float(s(3, 4)) / 24.0f);
}

// With row 4 = (0, 0, 0, 1) on both sides, column 4 of the product is Ra tb + ta. Two pure shifts
// of 12 and 18 along one axis give 30, not 6.
Seitz seitz_mul(const Seitz& a, const Seitz& b) {
  Seitz c;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      int32_t sum = 0;
      for (int l = 1; l <= 4; ++l) sum += a(i, l) * b(l, j);
      c(i, j) = sum;
    }
  return c;
}

// Callers here pass n = 3, which leaves column 4 out: operators differing only in translation
// count as equal, and this is what lets a closure end.
bool same_rotation(int n, const Seitz& a, const Seitz& b) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      if (a(i, j) != b(i, j)) return false;
  return true;
}

// The division is exact for the rotations of lattice operators, whose determinant is 1 or -1. A
// singular matrix gives a zero rotation and zero translation instead of a division by zero.
Seitz seitz_inverse(const Seitz& g) {
  const Mat3i r = seitz_rotation(g);
  const int32_t det = klvr_math_3d::determ_a_i(r);
  Seitz inv;
  // Adjugate: inv(i, j) = cofactor(j, i).
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      // Cyclic indices carry the cofactor's sign, so no separate factor of -1 is needed. For j = 2
      // they are j1 = 3 and j2 = 1.
      const int j1 = j % 3 + 1, j2 = (j + 1) % 3 + 1, i1 = i % 3 + 1, i2 = (i + 1) % 3 + 1;
      const int32_t cof = r(j1, i1) * r(j2, i2) - r(j1, i2) * r(j2, i1);
      inv(i, j) = det != 0 ? cof / det : 0;
    }
  for (int i = 1; i <= 3; ++i) {
    int32_t t = 0;
    // Uses the inverse rotation, so the loop above must be finished first. The result stays in
    // 24ths and is not reduced.
    for (int l = 1; l <= 3; ++l) t -= inv(i, l) * g(l, 4);
    inv(i, 4) = t;
  }
  inv(4, 4) = 1;
  return inv;
}

// With k = (1/2, 0, 0) and x translations 12 and 0 the phase is 6, a quarter turn; with a and b
// exchanged, -6 is moved up to 18.
float kt_phase24(const Vec3f& k, const Seitz& a, const Seitz& b) {
  float x = 0.0f;
  for (int m = 1; m <= 3; ++m) x += k(m) * (float(a(m, 4)) - float(b(m, 4)));
  x = std::fmod(x, 24.0f);
  // fmod keeps the sign of its first argument, so a negative remainder has to be shifted into the
  // range.
  if (x < 0.0f) x += 24.0f;
  // Rounding can leave a full turn just below 24; without this step it would not compare as equal
  // to 0.
  if (24.0f - x < 1.0e-4f) x = 0.0f;
  return x;
}

std::string seitz_xyz(const Seitz& s, int length) {
  std::string text(length, ' ');
  sym::get_symsymbi(seitz_rotation(s), seitz_translation(s), text);
  return text;
}

// The list must already hold a group with its identity at position 1, so first is at least 2: i
// advances by n, the order of that group. For example, identity and inversion (n = 2) extended by
// a fourfold rotation fill 3-4, 5-6 and 7-8; the fourth power, met at i = 9, equals element 1, so
// next becomes 9 and the order is 8.
void extend_group(Seitz generator, Seitz_List& list, int& next, int first) {
  const int s = first;
  const int n = s - 1;
  if (s > max_group_order) {
    // The group is full: only a generator already in it fits.
    for (int l = 1; l <= n; ++l)
      if (same_rotation(3, generator, at(list, l))) return;
    rt::set_error(err_normode, err_normode_mess, " => Too many elements in the group (more than 48)");
    return;
  }
  // Kept at s because later powers are formed as element s times the first element of the
  // preceding coset, at i - n.
  at(list, s) = generator;
  int i = s;
  for (;;) {
    // The first element of the next coset, g^m; the closing power may lie
    // beyond the list, so it is compared from scratch.
    const Seitz power = i > s ? seitz_mul(at(list, s), at(list, i - n)) : generator;
    // This test comes before the capacity test, so a group of exactly 48 can close: at i = 49 the
    // power is compared but not stored. A generator already in the list ends here on the first
    // pass and leaves next at s.
    for (int l = 1; l < i; ++l) {
      if (same_rotation(3, power, at(list, l))) {
        next = i;
        return;
      }
    }
    // The whole coset, positions i to i + n - 1, must fit before any of it is stored. Resetting
    // next to s drops the cosets already added, though their matrices stay in the array beyond the
    // valid part.
    if (i + n - 1 > max_group_order) {
      rt::set_error(err_normode, err_normode_mess, " => Too many elements in the group (more than 48)");
      next = s;
      return;
    }
    at(list, i) = power;
    // Starts at h = 2 because the product with the identity is the power itself, already at i.
    for (int h = 2; h <= n; ++h) at(list, i + h - 1) = seitz_mul(at(list, i), at(list, h));
    next = i + n;
    i += n;
  }
}

// Positions are 1-based and inclusive. A closing ";" still yields a last, blank piece, and a blank
// text yields one blank piece, so the result is never empty.
std::vector<std::string> split_generators(std::string_view text) {
  std::vector<std::string> pieces;
  const int l = rt::len_trim(text);
  int start = 1;
  for (int c = 1; c <= l; ++c) {
    if (text[c - 1] == ';') {
      pieces.push_back(rt::ftext(30, rt::sub(text, start, c - 1)));
      start = c + 1;
    }
  }
  // The last piece runs to the declared length of the text.
  pieces.push_back(rt::ftext(30, start <= int(text.size()) ? rt::sub(text, start, int(text.size())) : ""));
  return pieces;
}

void space_group_generators(int unit, std::string_view spg_text, bool gen_given,
                            std::optional<std::string_view> itc_symbol) {
  init_err_normode();
  // Zeroed before anything can fail, so each error return leaves no generators to close.
  n_spg_gens = 0;
  sym::Spg_Type& spg = normode_spg;
  spg = sym::Spg_Type{};
  if (gen_given) {
    std::vector<std::string> gens = split_generators(spg_text);
    if (int(gens.size()) > max_gen_texts) {
      rt::set_error(err_normode, err_normode_mess,
                    " => Too many generators (more than 48) in: " + std::string(rt::trim(spg_text)));
      return;
    }
    sym::set_spacegroup(spg_text, spg, rt::View1<const std::string>(gens.data(), int(gens.size())), int(gens.size()),
                        "gen");
  } else if (itc_symbol) {
    sym::set_spacegroup(*itc_symbol, spg, std::nullopt, std::nullopt, "ITC");
  } else {
    sym::set_spacegroup(spg_text, spg, std::nullopt, std::nullopt, std::nullopt, true);
  }
  if (sym::symm_error) {
    // The message quotes the text the group was built from; a generator list takes precedence over
    // an ITC symbol when both are given.
    rt::set_error(err_normode, err_normode_mess,
                  std::string(rt::trim(sym::symm_error_message)) + " -> " +
                      std::string(rt::trim(gen_given || !itc_symbol ? spg_text : *itc_symbol)));
    return;
  }
  // Generators follow the identity among the reduced operators; a count
  // that runs past them (the identity counted as a generator of P 1) is cut.
  const int n_gen = std::max(0, std::min(spg.generator_count, spg.reduced_count - 1));
  // The inversion is not among the reduced operators, so it is added as the last generator. Code 0
  // takes its translation from the operator just after the reduced ones; code 2 uses zero
  // translation.
  const bool add_inversion = spg.centre_code == 0 || spg.centre_code == 2;
  // Checked before the report is written and before spg_gens is filled, whose five places include
  // the inversion.
  if (n_gen + (add_inversion ? 1 : 0) > max_spg_gens) {
    rt::set_error(err_normode, err_normode_mess, " => Too many generators of the space group (more than 5)");
    return;
  }
  sym::write_spacegroup(spg, unit, true);
  for (int j = 1; j <= n_gen; ++j) {
    // operators counts from 0 with the identity first, so index j is the j-th generator.
    const auto& op = spg.operators[j];
    spg_gens[j - 1] = seitz_from_operator(op.rotation, op.translation);
  }
  n_spg_gens = n_gen;
  if (add_inversion) {
    Mat3i minus_one;
    for (int i = 1; i <= 3; ++i) minus_one(i, i) = -1;
    Vec3f t(0.0f, 0.0f, 0.0f);
    if (spg.centre_code == 0) t = spg.operators[spg.reduced_count].translation;
    spg_gens[n_gen] = seitz_from_operator(minus_one, t);
    n_spg_gens = n_gen + 1;
  }
  rt::write_record(unit, "");
  rt::write_formatted(unit, "(a,i3)",
                      rt::OutList(std::string_view(" => Number of generators of space group: "), int32_t(n_spg_gens)));
  rt::write_record(unit, "");
  for (int j = 1; j <= n_gen; ++j)
    rt::write_formatted(unit, "(a,i1,a,a)",
                        rt::OutList(std::string_view(" GEN("), int32_t(j), std::string_view("): "),
                                    std::string_view(spg.operator_symbols[j].str())));
  if (add_inversion)
    rt::write_formatted(unit, "(a,i1,a,a)",
                        rt::OutList(std::string_view(" GEN("), int32_t(n_gen + 1), std::string_view("): "),
                                    std::string_view(spg.operator_symbols[spg.reduced_count].str())));
}

void coset_representatives(int unit, std::string_view spg_text, bool gen_given,
                           std::optional<std::string_view> itc_symbol) {
  // This call also clears the error state, so the test below sees only errors of this run.
  space_group_generators(unit, spg_text, gen_given, itc_symbol);
  n_cosets = 0;
  if (err_normode) return;
  // Emptied so that no matrices of an earlier group remain beyond the new order.
  coset_ops = Seitz_List{};
  at(coset_ops, 1) = seitz_identity();
  int next = 2;
  for (int j = 1; j <= n_spg_gens; ++j) {
    coset_gen_pos[j - 1] = next;
    // next is passed both by reference and by value: first keeps the starting position while next
    // moves on. Each generator thus extends the group closed by those before it.
    extend_group(spg_gens[j - 1], coset_ops, next, next);
    if (err_normode) return;
  }
  // Set only after all the closures succeed; after an error the count stays 0.
  n_cosets = next - 1;
  for (int c = 1; c <= n_cosets; ++c) coset_xyz[c - 1] = seitz_xyz(at(coset_ops, c), 30);
  rt::write_record(unit, "");
  rt::write_record(unit, "  TRANSLATIONAL COSET REPRESENTATIVES OF SPACE GROUP: " + std::string(spg_text));
  rt::write_record(unit, "");
  rt::write_record(unit, "  Num          Symmetry-Element                  Eqv. Positions ");
  rt::write_record(unit, " -------------------------------------------------------------- ");
  for (int c = 1; c <= n_cosets; ++c) {
    std::string element(40, ' ');
    sym::symmetry_symbol_xyz(normode_spg.operator_symbols[c - 1].str(), element);
    rt::write_formatted(unit, "(a,i3,a,a40,a)",
                        rt::OutList(std::string_view(" ("), int32_t(c), std::string_view(")   "),
                                    std::string_view(element), std::string_view(rt::trim(coset_xyz[c - 1]))));
  }
  rt::write_record(unit, " ");
}

}  // namespace normode
