// Classification without construction: the lattice, centrosymmetry and
// crystal system of a complete operator list, the character check of a
// Hermann-Mauguin symbol, the crystal system of a set of rotations and the
// lattice letter of a set of centring vectors.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystallographic_symmetry {

namespace {

// Reference centring vectors in twelfths: A, B, C, I, R, R.
constexpr std::array<std::array<int32_t, 3>, 6> reference_twelfths = {
    {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}}};
// Flag index of each reference vector: A 0, B 1, C 2, I 3, R 4.
constexpr std::array<int, 6> reference_flag = {0, 1, 2, 3, 4, 4};

// Lattice-system letters by crystal-system code 1 .. 7.
constexpr std::string_view lattice_system_letters = "amothhc";

// nint(12 v), halves away from zero.
std::array<int32_t, 3> twelfths(const Vec3f& v) {
  std::array<int32_t, 3> r{};
  for (int i = 1; i <= 3; ++i) r[static_cast<std::size_t>(i - 1)] = static_cast<int32_t>(std::lround(12.0f * v(i)));
  return r;
}

// Index 0 .. 5 of the matching reference vector, -1 when none matches.
int reference_index(const std::array<int32_t, 3>& t) {
  for (std::size_t k = 0; k < reference_twelfths.size(); ++k) {
    if (t == reference_twelfths[k]) return static_cast<int>(k);
  }
  return -1;
}

const Mat3i identity3 = Mat3i::identity();
const Mat3i minus_identity3 = Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1);

}  // namespace

// ---------------------------------------------------------------------------
// check_symbol_hm
// ---------------------------------------------------------------------------

void check_symbol_hm(rt::View2<const char> directions) {
  constexpr std::string_view allowed = "123456ABCDMNP/- ";
  constexpr std::string_view rotation_digits = "123456";
  constexpr std::string_view plane_letters = "ABCDMN";
  auto in = [](std::string_view set, char c) { return set.find(c) != std::string_view::npos; };
  auto at = [&](int d, int p) { return directions(d, p); };
  auto fail = [](const std::string& text) { rt::set_error(symm_error, symm_error_message, text); };

  rt::clear_error(symm_error, symm_error_message);
  for (int d = 1; d <= 3; ++d) {
    for (int p = 1; p <= 4; ++p) {
      const char c = at(d, p);
      if (!in(allowed, c)) {
        fail(std::string(" The symbol: ") + c + " is not allowed");
        return;
      }
      if (p == 1 && c == '5') {
        fail(" The fivefold axis is not allowed");
        return;
      }
    }
  }
  for (int d = 1; d <= 3; ++d) {
    for (int p = 1; p <= 3; ++p) {
      const char c = at(d, p);
      if (c == ' ') continue;
      for (int q = p + 1; q <= 4; ++q) {
        if (at(d, q) == c) {
          fail(std::string(" The symbol: ") + c + " has been repeated within the same symmetry direction");
          return;
        }
      }
      const char next = at(d, p + 1);
      if (in(rotation_digits, c) && in(plane_letters, next)) {
        fail(std::string(" A rotation axis cannot be immediately followed by a plane") + '\r' +
             " within the same symmetry direction");
        return;
      }
      if (in(plane_letters, c) && in(rotation_digits, next)) {
        fail(std::string(" A mirror plane cannot be immediately followed by a rotation axis") + '\r' +
             " within the same symmetry direction");
        return;
      }
    }
  }
  for (int d = 1; d <= 3; ++d) {
    int planes = 0;
    for (int p = 1; p <= 4; ++p) planes += in(plane_letters, at(d, p)) ? 1 : 0;
    if (planes > 1) {
      fail(" There is more than one plane within the same symmetry direction");
      return;
    }
  }
  for (int d = 1; d <= 3; ++d) {
    int digits = 0;
    for (int p = 1; p <= 4; ++p) digits += in(rotation_digits, at(d, p)) ? 1 : 0;
    if (digits > 1 && static_cast<unsigned char>(at(d, 1)) < static_cast<unsigned char>(at(d, 2))) {
      fail(std::string(" Screw axis: ") + at(d, 1) + " " + at(d, 2) + " not allowed");
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// get_crystal_system_r_op / get_crystal_system_r_st
// ---------------------------------------------------------------------------

void get_crystal_system_r_op(int32_t n, rt::View1<const Mat3i> rotations, int32_t& crystal_system,
                             std::string& letter) {
  const int m = n < rotations.size() ? n : rotations.size();
  for (int k = 1; k <= m; ++k) {
    if (axes_rotation(rotations(k)) == 0) {
      rt::set_error(symm_error, symm_error_message, " Axes rotation wrong");
      return;
    }
  }
  // The rules count one rotation per coset of the centring and the
  // inversion. A list may hold the whole group (centring copies, inversion
  // partners), so the rotations are counted once each and, when the
  // inversion is among them, only the proper ones: P 2/m then counts one
  // twofold axis and is monoclinic, 4/m m m counts the two fourfold axes of
  // 4 2 2 and is tetragonal.
  std::vector<Mat3i> distinct;
  distinct.reserve(static_cast<std::size_t>(m > 0 ? m : 0));
  bool has_inversion = false;
  for (int k = 1; k <= m; ++k) {
    const Mat3i& w = rotations(k);
    if (w == minus_identity3) has_inversion = true;
    bool seen = false;
    for (const Mat3i& d : distinct) {
      if (d == w) {
        seen = true;
        break;
      }
    }
    if (!seen) distinct.push_back(w);
  }
  std::array<int, 13> count{};  // kinds -6 .. 6 at index kind + 6
  for (const Mat3i& w : distinct) {
    const int kind = axes_rotation(w);
    if (kind == 1 || kind == -1) continue;
    if (has_inversion && kind < 0) continue;
    ++count[static_cast<std::size_t>(kind + 6)];
  }
  auto c = [&](int kind) { return count[static_cast<std::size_t>(kind + 6)]; };
  int32_t code = 1;
  if (c(3) + c(-3) == 8) {
    code = 7;
  } else if (c(6) + c(-6) == 2) {
    code = 6;
  } else if (c(3) + c(-3) == 2) {
    code = 5;
  } else if (c(4) + c(-4) == 2) {
    code = 4;
  } else if (c(2) + c(-2) == 3) {
    code = 3;
  } else if (c(2) + c(-2) == 1) {
    code = 2;
  }
  crystal_system = code;
  if (!letter.empty()) letter[0] = lattice_system_letters[static_cast<std::size_t>(code - 1)];
}

void get_crystal_system_r_st(int32_t n, rt::View1<const std::string> operators, int32_t& crystal_system,
                             std::string& letter) {
  const int m = n < operators.size() ? n : operators.size();
  std::vector<Mat3i> rotations(static_cast<std::size_t>(m > 0 ? m : 0));
  for (int k = 1; k <= m; ++k) read_xsym(operators(k), 1, rotations[static_cast<std::size_t>(k - 1)]);
  get_crystal_system_r_op(m, rt::View1<const Mat3i>(rotations.data(), m), crystal_system, letter);
}

// ---------------------------------------------------------------------------
// get_lattice_type
// ---------------------------------------------------------------------------

void get_lattice_type(int32_t n, rt::View1<const Vec3f> vectors, std::string& letter) {
  // Lattice translations (the null vector among them) centre nothing and
  // are passed over, so a list may or may not hold the null vector; a vector
  // that is no conventional centring makes the lattice unconventional.
  const int m = n < vectors.size() ? n : vectors.size();
  std::array<bool, 5> flag{};  // A B C I R
  int centrings = 0;
  for (int k = 1; k <= m; ++k) {
    const std::array<int32_t, 3> t = twelfths(vectors(k));
    if (t[0] % 12 == 0 && t[1] % 12 == 0 && t[2] % 12 == 0) continue;
    const int r = reference_index(t);
    if (r < 0 || ++centrings > 3) {
      rt::assign(letter, "Z");
      return;
    }
    flag[static_cast<std::size_t>(reference_flag[static_cast<std::size_t>(r)])] = true;
  }
  const bool f = (flag[0] ? 1 : 0) + (flag[1] ? 1 : 0) + (flag[2] ? 1 : 0) >= 2;
  char l = 'P';
  if (f) {
    l = 'F';
  } else if (flag[4]) {
    l = 'R';
  } else if (flag[3]) {
    l = 'I';
  } else if (flag[2]) {
    l = 'C';
  } else if (flag[1]) {
    l = 'B';
  } else if (flag[0]) {
    l = 'A';
  }
  rt::assign(letter, std::string(1, l));
}

// ---------------------------------------------------------------------------
// get_so_from_fix
// ---------------------------------------------------------------------------

void get_so_from_fix(int32_t& crystal_system, int32_t& centre_code, int32_t& lattice_number, int32_t n,
                     rt::View1<const Mat3i> rotations, rt::View1<const Vec3f> translations, std::string& lattice_symbol,
                     Vec3f& centre_origin, std::string& lattice_letter) {
  crystal_system = 0;
  centre_code = 1;
  lattice_number = 0;
  rt::assign(lattice_symbol, "  ");
  centre_origin = Vec3f(0.0f, 0.0f, 0.0f);
  if (!lattice_letter.empty()) lattice_letter[0] = ' ';

  int m = n < rotations.size() ? n : rotations.size();
  if (m > translations.size()) m = translations.size();

  // Pure translations: the centring vectors of the list.
  std::array<Vec3f, max_centring> centring{};
  int count = 0;
  std::array<bool, 6> flag{};  // A B C I R Z
  for (int k = 1; k <= m; ++k) {
    if (!klvr_math_general::equal_matrix_i(rotations(k), identity3, 3)) continue;
    const std::array<int32_t, 3> t = twelfths(translations(k));
    if (t[0] == 0 && t[1] == 0 && t[2] == 0) continue;
    if (count == max_centring - 1) {
      rt::set_error(symm_error, symm_error_message,
                    " More than 11 pure translations in the operator list: too many centring vectors");
      return;
    }
    centring[static_cast<std::size_t>(count)] = translations(k);
    ++count;
    const int r = reference_index(t);
    flag[r < 0 ? 5 : static_cast<std::size_t>(reference_flag[static_cast<std::size_t>(r)])] = true;
  }

  // Lattice letter: the last that applies of P, A, B, C, I, R, F, Z.
  bool f = (flag[0] ? 1 : 0) + (flag[1] ? 1 : 0) + (flag[2] ? 1 : 0) >= 2;
  if (f) flag[0] = flag[1] = flag[2] = flag[3] = false;
  lattice_number = 1;
  if (flag[0]) lattice_number = 2;
  if (flag[1]) lattice_number = 3;
  if (flag[2]) lattice_number = 4;
  if (flag[3]) lattice_number = 5;
  if (flag[4]) lattice_number = 6;
  if (f) lattice_number = 7;
  if (flag[5]) lattice_number = 8;
  const char letter = lattice_letters[static_cast<std::size_t>(lattice_number - 1)];
  if (!lattice_letter.empty()) lattice_letter[0] = letter;

  latsym(std::string_view(&letter, 1), count, rt::View1<const Vec3f>(centring.data(), count));

  // Inversion: at the origin when its translation is a null vector of
  // twelfths, else the centre lies at half its translation. A list of a
  // centred group also holds the inversion combined with the centring
  // vectors; once the inversion at the origin is found it is kept, so such
  // a group is not reported with its centre off the origin.
  for (int k = 1; k <= m; ++k) {
    if (!klvr_math_general::equal_matrix_i(rotations(k), minus_identity3, 3)) continue;
    const std::array<int32_t, 3> t = twelfths(translations(k));
    if (t[0] == 0 && t[1] == 0 && t[2] == 0) {
      centre_code = 2;
      centre_origin = Vec3f(0.0f, 0.0f, 0.0f);
    } else if (centre_code != 2) {
      centre_code = 0;
      const Vec3f& w = translations(k);
      centre_origin = Vec3f(0.5f * w(1), 0.5f * w(2), 0.5f * w(3));
    }
  }

  std::string system_letter = " ";
  get_crystal_system_r_op(m, rotations.section(1, m), crystal_system, system_letter);
  if (lattice_symbol.size() >= 1) lattice_symbol[0] = system_letter[0];
  if (lattice_symbol.size() >= 2) lattice_symbol[1] = letter;
}

}  // namespace klvr_crystallographic_symmetry
