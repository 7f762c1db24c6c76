// A space group in another cell and origin: x_old = M x_new + o. The
// centring of the new cell is found from the old centring and the lattice
// points the new cell holds; the operators that stay crystallographic in
// the new basis, with translations the new crystal system allows, become
// the generators from which the constructor builds the new group.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace klvr_crystallographic_symmetry {

namespace {

namespace su = klvr_string_utilities;

constexpr int max_new_centrings = 48;
constexpr int max_generators = 60;
constexpr float tolerance = 2.0e-4f;

struct Limits {
  float low;
  float high;
};

// Translation limits by crystal-system name, the orthorhombic row by the
// lattice letter.
Limits limits_of_name(std::string_view system, char letter) {
  const std::string s(rt::trim(rt::adjustl(system)));
  if (s == "Triclinic") return {0.0f, 1.0f};
  if (s == "Monoclinic") return {0.5f, 0.5f};
  if (s == "Orthorhombic") return letter == 'F' ? Limits{0.25f, 0.75f} : Limits{0.5f, 0.5f};
  if (s == "Tetragonal" || s == "Cubic") return {0.25f, 0.75f};
  if (s == "Rhombohedral" || s == "Hexagonal" || s == "Trigonal") return {1.0f / 6.0f, 5.0f / 6.0f};
  return {0.5f, 0.5f};
}

// The same by crystal-system number 1 .. 7.
Limits limits_of_number(int32_t system, char letter) {
  switch (system) {
    case 1: return {0.0f, 1.0f};
    case 2: return {0.5f, 0.5f};
    case 3: return letter == 'F' ? Limits{0.25f, 0.75f} : Limits{0.5f, 0.5f};
    case 4: return {0.25f, 0.75f};
    case 5:
    case 6: return {1.0f / 6.0f, 5.0f / 6.0f};
    case 7: return {0.25f, 0.75f};
    default: return {0.0f, 1.0f};
  }
}

// Each component 0 (modulo 1) or within the limits; the comparisons allow
// the translation tolerance, so that 1/6 computed in single precision
// meets the limit 1/6.
bool acceptable(const Vec3f& t, Limits l) {
  for (int i = 0; i < 3; ++i) {
    const float c = t.v[i];
    if (std::fabs(c) < tolerance || std::fabs(c - 1.0f) < tolerance) continue;
    if (c < l.low - tolerance || c > l.high + tolerance) return false;
  }
  return true;
}

Vec3f reduced(const Vec3f& v) {
  const rt::Array1<float> r = klvr_math_general::modulo_lat(v.view());
  return Vec3f(r(1), r(2), r(3));
}

Vec3f times(const Mat3f& m, const Vec3f& v) {
  Vec3f r;
  for (int i = 1; i <= 3; ++i) {
    float s = 0.0f;
    for (int k = 1; k <= 3; ++k) s += m(i, k) * v(k);
    r(i) = s;
  }
  return r;
}

Mat3f times(const Mat3f& a, const Mat3f& b) {
  Mat3f r;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      float s = 0.0f;
      for (int k = 1; k <= 3; ++k) s += a(i, k) * b(k, j);
      r(i, j) = s;
    }
  return r;
}

Mat3f real_of(const Mat3i& r) {
  Mat3f m;
  for (int q = 0; q < 9; ++q) m.m[q] = static_cast<float>(r.m[q]);
  return m;
}

// The centring generators of a lattice letter.
std::vector<std::string> centring_generators(char letter) {
  switch (letter) {
    case 'A': return {"x,y+1/2,z+1/2"};
    case 'B': return {"x+1/2,y,z+1/2"};
    case 'C': return {"x+1/2,y+1/2,z"};
    case 'I': return {"x+1/2,y+1/2,z+1/2"};
    case 'F': return {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2"};
    case 'R': return {"x+2/3,y+1/3,z+1/3"};
    default: return {};
  }
}

// The axis rules of the new crystal system on an operator text: the
// components up to the first comma, between the commas, after the last.
bool keeps_axes(const std::string& text, int32_t system) {
  const std::size_t c1 = text.find(',');
  const std::size_t c2 = text.rfind(',');
  if (c1 == std::string::npos || c2 == c1) return true;
  const std::string first = text.substr(0, c1);
  const std::string second = text.substr(c1 + 1, c2 - c1 - 1);
  const std::string third = text.substr(c2 + 1);
  auto has = [](const std::string& s, std::string_view letters) {
    return s.find_first_of(letters) != std::string::npos;
  };
  if (system >= 1 && system <= 3) return !(has(first, "yz") || has(second, "xz") || has(third, "xy"));
  if (system >= 4 && system <= 6) return !(has(first, "z") || has(second, "z") || has(third, "xy"));
  return true;
}

std::string operator_text(const Mat3i& r, const Vec3f& t) {
  std::string text(operator_text_length, ' ');
  get_symsymbi(r, t, text);
  return text;
}

// "a'=a+b, b'=-a+b, c'=c -> Origin: (..)".
std::string setting_description(const Mat3f& m, const Vec3f& origin) {
  Mat3f mt;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) mt(i, j) = m(j, i);
  std::string text(80, ' ');
  get_symsymbr(mt, Vec3f(0.0f, 0.0f, 0.0f), text);
  std::string s(rt::trim(text));
  const std::size_t c1 = s.find(',');
  const std::size_t c2 = s.rfind(',');
  if (c1 != std::string::npos && c2 != c1) {
    s = "a'=" + s.substr(0, c1 + 1) + " b'=" + s.substr(c1 + 1, c2 - c1) + " c'=" + s.substr(c2 + 1);
  } else {
    s = "a'=" + s;
  }
  for (char& c : s) {
    if (c == 'x') c = 'a';
    else if (c == 'y')
      c = 'b';
    else if (c == 'z')
      c = 'c';
  }
  return s + " -> Origin: " + std::string(rt::trim(su::frac_trans_2dig(origin.view())));
}

}  // namespace

void similar_transf_sg(const Mat3f& matrix, const Vec3f& origin, const Spg_Type& spg, Spg_Type& new_spg,
                       std::optional<std::string_view> convention, std::optional<std::string_view> lattice) {
  init_err_symm();
  const bool it = convention.has_value() && convention->size() >= 2 &&
                  ((*convention)[0] == 'I' || (*convention)[0] == 'i') &&
                  ((*convention)[1] == 'T' || (*convention)[1] == 't');
  Mat3f m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = it ? matrix(i, j) : matrix(j, i);
  const std::string description = setting_description(m, origin);

  std::string old_symbol;
  for (char c : spg.hm_symbol.view())
    if (c != ' ') old_symbol += c;
  const std::string_view old_system = spg.crystal_system.view();

  // The number of lattice points of the old cell's integer lattice in the
  // new cell, whatever the handedness of the new axes.
  const int32_t d = static_cast<int32_t>(std::lround(std::fabs(klvr_math_3d::determ_a_r(matrix))));
  Mat3f minv;
  int ifail = 0;
  klvr_math_3d::matrix_inverse(m, minv, ifail);
  if (ifail != 0) {
    rt::set_error(symm_error, symm_error_message, "Inversion Matrix Failed on: similar_SG");
    return;
  }

  // Lattice letter of the new cell.
  char letter = 'P';
  if (lattice.has_value() && !lattice->empty()) {
    letter = (*lattice)[0];
  } else {
    std::vector<Vec3f> list;
    for (int32_t k = 2; k <= std::min(spg.centring_count, max_centring); ++k) {
      const Vec3f v = reduced(times(minv, spg.centring_vectors[static_cast<std::size_t>(k - 1)]));
      if (v.v[0] + v.v[1] + v.v[2] >= tolerance) list.push_back(v);
    }
    const std::size_t from_centring = list.size();
    if (d >= 2) {
      if (from_centring + static_cast<std::size_t>(d - 1) > static_cast<std::size_t>(max_new_centrings)) {
        rt::set_error(symm_error, symm_error_message,
                      " The new cell is too large: more than 48 centring vectors (similar_SG)");
        return;
      }
      bool full = false;
      for (int32_t i = 0; i < d && !full; ++i)
        for (int32_t j = 0; j < d && !full; ++j)
          for (int32_t k = 0; k < d && !full; ++k) {
            if (i == 0 && j == 0 && k == 0) continue;
            const Vec3f v =
                reduced(times(minv, Vec3f(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k))));
            if (v.v[0] + v.v[1] + v.v[2] < tolerance) continue;
            const bool known = std::any_of(list.begin(), list.end(), [&](const Vec3f& w) {
              return std::fabs(w.v[0] - v.v[0]) + std::fabs(w.v[1] - v.v[1]) + std::fabs(w.v[2] - v.v[2]) < tolerance;
            });
            if (known) continue;
            list.push_back(v);
            full = list.size() >= from_centring + static_cast<std::size_t>(d - 1);
          }
    }
    int32_t n = static_cast<int32_t>(list.size());
    if (n >= 2) {
      list.resize(max_new_centrings);
      get_centring_vectors(n, rt::View1<Vec3f>(list.data(), max_new_centrings));
    }
    if (n > 0) {
      std::string l(1, ' ');
      get_lattice_type(n, rt::View1<const Vec3f>(list.data(), n), l);
      letter = l[0];
    }
    // An unconventional centring has no generators here: the group is
    // built on the primitive lattice, and its translations are tested as
    // such.
    if (letter == 'Z') letter = 'P';
  }

  std::vector<std::string> generators = centring_generators(letter);
  Limits limits = limits_of_name(old_system, letter);

  // The old operators in the new basis.
  auto transform = [&](const Symop_Type& op, Mat3f& r, Vec3f& t) {
    r = times(times(minv, real_of(op.rotation)), m);
    const Vec3f ro = times(real_of(op.rotation), origin);
    Vec3f w;
    for (int i = 0; i < 3; ++i) w.v[i] = op.translation.v[i] + ro.v[i] - origin.v[i];
    t = reduced(times(minv, w));
  };
  auto integral = [](const Mat3f& r, Mat3i& ri) {
    bool small = true;
    for (int q = 0; q < 9; ++q) small = small && std::abs(std::lround(r.m[q])) < 2;
    if (!small || !klvr_math_general::zbelongm(r.view())) return false;
    for (int q = 0; q < 9; ++q) ri.m[q] = static_cast<int32_t>(std::lround(r.m[q]));
    return true;
  };
  // Besides the filtered generators, every operator that stays
  // crystallographic, for the case the filters lose part of the group.
  std::vector<std::string> complete = generators;
  for (int32_t k = 2; k <= std::min(spg.centring_count, max_centring); ++k) {
    const Vec3f v = reduced(times(minv, spg.centring_vectors[static_cast<std::size_t>(k - 1)]));
    if (!lattice_trans(v, "P")) complete.push_back(operator_text(Mat3i::identity(), v));
  }
  const int32_t n_ops = std::min(spg.reduced_count, max_operators);
  for (int32_t n = 2; n <= n_ops; ++n) {
    Mat3f r;
    Vec3f t;
    Mat3i ri;
    transform(spg.operators[static_cast<std::size_t>(n - 1)], r, t);
    if (!integral(r, ri)) continue;
    if (static_cast<int>(complete.size()) < max_generators) complete.push_back(operator_text(ri, t));
    if (!acceptable(t, limits)) continue;
    if (static_cast<int>(generators.size()) < max_generators) generators.push_back(operator_text(ri, t));
  }

  // The crystal system of the generators decides the limits and the axis
  // rules of the final list.
  {
    std::vector<Mat3i> rots(generators.size() + 1);
    int32_t count = 0;
    for (const std::string& g : generators) {
      read_xsym(rt::ftext(operator_text_length, g), 1, rots[static_cast<std::size_t>(count)]);
      ++count;
    }
    int32_t system = 0;
    std::string family(1, ' ');
    get_crystal_system_r_op(count, rt::View1<const Mat3i>(rots.data(), std::max(count, 1)), system, family);
    limits = limits_of_number(system, letter);
    std::vector<std::string> kept;
    for (const std::string& g : generators) {
      Mat3i r;
      Vec3f t(0.0f, 0.0f, 0.0f);
      read_xsym(rt::ftext(operator_text_length, g), 1, r, t.view());
      if (!acceptable(reduced(t), limits)) continue;
      if (!keeps_axes(std::string(rt::trim(g)), system)) continue;
      kept.push_back(g);
    }
    generators = kept;
  }

  // The inversion, with its translation in the new basis.
  if (spg.centre_code != 1 && spg.reduced_count >= 1 && spg.reduced_count < max_operators) {
    const Symop_Type& inv = spg.operators[static_cast<std::size_t>(spg.reduced_count)];
    Mat3f r;
    Vec3f t;
    transform(inv, r, t);
    if (lattice_trans(t, std::string(1, letter))) t = Vec3f(0.0f, 0.0f, 0.0f);
    if (acceptable(t, limits) && static_cast<int>(generators.size()) < max_generators)
      generators.push_back(operator_text(inv.rotation, t));
    if (static_cast<int>(complete.size()) < max_generators) complete.push_back(operator_text(inv.rotation, t));
  }

  // Build; a generator that brings in a translation the new lattice does
  // not hold is dropped, the last first.
  std::vector<std::string> texts;
  for (;;) {
    texts.clear();
    for (const std::string& g : generators) texts.push_back(rt::ftext(operator_text_length, g));
    set_spacegroup(std::string(20, ' '), new_spg,
                   rt::View1<const std::string>(texts.data(), static_cast<int>(texts.size())),
                   static_cast<int32_t>(texts.size()), std::string_view("GEN"));
    if (generators.empty()) break;
    bool stray = false;
    std::string symbol(80, ' ');
    const std::string new_letter(new_spg.lattice_letter.view());
    for (int32_t k = 0; k < std::min(new_spg.multiplicity, max_operators) && !stray; ++k) {
      const Symop_Type& op = new_spg.operators[static_cast<std::size_t>(k)];
      symmetry_symbol_str(op.rotation, op.translation, symbol);
      if (rt::adjustl(symbol)[0] == 't' && !lattice_trans(op.translation, new_letter)) stray = true;
    }
    if (!stray) break;
    generators.pop_back();
  }

  // The generators chosen by the crystal system and its axes assume the
  // axes of the conventional setting; in other orientations (a primitive
  // cell of a centred group, a unique axis along a diagonal) they can miss
  // operators of the old group. Then the group is built from every
  // operator that stays crystallographic. With an imposed letter the
  // caller chose the lattice, and the group is left as built.
  auto complete_in = [&](const Spg_Type& g) {
    const std::string letter_of_new(g.lattice_letter.view());
    for (int32_t k = 0; k < std::min(spg.multiplicity, max_operators); ++k) {
      Mat3f r;
      Vec3f t;
      Mat3i ri;
      transform(spg.operators[static_cast<std::size_t>(k)], r, t);
      if (!integral(r, ri)) continue;
      bool found = false;
      for (int32_t j = 0; j < std::min(g.multiplicity, max_operators) && !found; ++j) {
        const Symop_Type& op = g.operators[static_cast<std::size_t>(j)];
        if (!(op.rotation == ri)) continue;
        Vec3f diff;
        for (int i = 0; i < 3; ++i) diff.v[i] = op.translation.v[i] - t.v[i];
        found = lattice_trans(diff, letter_of_new);
      }
      if (!found) return false;
    }
    return true;
  };
  if (!lattice.has_value() && !complete_in(new_spg)) {
    texts.clear();
    for (const std::string& g : complete) texts.push_back(rt::ftext(operator_text_length, g));
    set_spacegroup(std::string(20, ' '), new_spg,
                   rt::View1<const std::string>(texts.data(), static_cast<int>(texts.size())),
                   static_cast<int32_t>(texts.size()), std::string_view("GEN"));
    if (!symm_error && !complete_in(new_spg))
      rt::set_error(symm_error, symm_error_message,
                    " The group in the new cell lacks operators of the old group (similar_SG)");
  }

  // The Hall symbol (with the table's names when the table knows it),
  // then the record of where the group came from, which the table's
  // symbol does not replace.
  get_hallsymb_from_gener(new_spg);
  std::string hm = "From(" + old_symbol + ")";
  if (lattice.has_value()) hm += " Lat:" + std::string(lattice->substr(0, std::min<std::size_t>(1, lattice->size())));
  new_spg.hm_symbol = rt::ftext(20, hm);
  new_spg.setting_text = rt::ftext(80, description);
}

}  // namespace klvr_crystallographic_symmetry
