// Site-symmetry constraints on coordinates and anisotropic displacement
// parameters, and the betas of an isotropic B.
#include <algorithm>
#include <cmath>
#include <string>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"
#include "refinement/symmetry_constraints.h"

namespace tessaro {

namespace {

namespace cs = klvr_crystallographic_symmetry;

// Works out from the operators that leave a site in place which coordinates and betas are free,
// tied to another or zero, and rewrites their refinement codes to match. Both constraint routines
// take a stabilizer from the caller or compute one here, and go through its operators from the
// second on. Coordinates are read from the text of each operator's symmetry symbol, while betas
// come from summing a test matrix over the operators and matching its pattern to a table. A code
// is ten times the parameter number plus the size of the multiplier, with the multiplier's sign.
// The isotropic conversion prepares betas and codes in the form the beta routine accepts.
Site_Stabilizer stabilizer_of(const Vec3f& x, const Spg_Type& spg) {
  Site_Stabilizer s;
  cs::get_stabilizer(x, spg, s.order, rt::View1<std::int32_t>(s.ptr.data(), 48), rt::View1<Vec3f>(s.atr.data(), 48));
  return s;
}

bool holds(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }
bool holds(std::string_view s, std::string_view t) { return s.find(t) != std::string_view::npos; }

// Cleans one part of a locus: every character but blank, "-", "2", x, y, z
// becomes a blank; a trailing "2" and then a trailing "-" are cut (a constant
// term), and the part is left-adjusted. Empty when no x, y or z remains.
std::string clean_part(std::string_view part) {
  std::string p(part);
  for (char& ch : p)
    if (ch != ' ' && ch != '-' && ch != '2' && ch != 'x' && ch != 'y' && ch != 'z') ch = ' ';
  if (rt::trim(p).empty() || p.find_first_of("xyz") == std::string::npos) return {};
  // Cuts only when the first such character is also the last one that is not blank, so the factor
  // in "2x" survives. The "2" goes before the "-": "x-1/2" is reduced to "x-  2", then "x-", then
  // "x".
  auto cut_trailing = [&](char ch) {
    const std::size_t first = p.find(ch);
    const int last = rt::len_trim(p);
    if (first != std::string::npos && static_cast<int>(first) + 1 == last) p.resize(first);
  };
  cut_trailing('2');
  cut_trailing('-');
  return std::string(rt::trim(rt::adjustl(p)));
}

// First three characters, right-adjusted in three.
std::string label_of(const std::string& part) {
  // Right alignment puts the letter in the third place, where the renaming and the label
  // comparisons expect it: "x" gives "  x" and "2x" gives " 2x".
  std::string t = rt::ftext(3, part.substr(0, std::min<std::size_t>(3, part.size())));
  return rt::adjustr(t);
}

bool is_one_of(const std::string& label, std::initializer_list<const char*> set) {
  for (const char* s : set)
    if (label == s) return true;
  return false;
}

}  // namespace

// Rewrites the three position codes for the site x and leaves the labels in position_codes_string.
// A stabilizer passed in must belong to this x and this group. For a mirror with locus x,x,z the
// labels become "  a", "  a", "  c", and codes 11, 21, 31 become 11, 11, 31.
void Get_atompos_ctr(const Vec3f& x, const Spg_Type& spg, std::int32_t& ipar, std::array<float, 3>& codes,
                     const Site_Stabilizer* given) {
  const Site_Stabilizer stab = given ? *given : stabilizer_of(x, spg);
  std::array<std::int32_t, 3> n{};
  std::array<float, 3> m{};
  for (int i = 0; i < 3; ++i) {
    const Decoded_Code d = decode_codeword(codes[i]);
    n[i] = d.n;
    m[i] = d.m;
    // A multiplier without a parameter number asks for a new parameter. Numbers are drawn before
    // the ties are known, so one drawn for a coordinate that turns out tied or fixed is replaced
    // below.
    if (n[i] < 1 && std::fabs(m[i]) > 0.001f) n[i] = next_parameter_number(ipar);
  }
  auto& lab = position_codes_string;
  lab = {"  x", "  y", "  z"};
  if (stab.order < 2) {
    lab = {"  a", "  b", "  c"};
  } else {
    for (int j = 2; j <= stab.order; ++j) {
      // The entries of ptr count from 1, hence the second subtraction.
      const cs::Symop_Type& op = spg.operators[static_cast<std::size_t>(stab.ptr[static_cast<std::size_t>(j - 1)] - 1)];
      Vec3f t = op.translation;
      // The operator's own translation and the stabilizer's extra one are added, so that the
      // symbol describes the element through this site.
      for (int k = 1; k <= 3; ++k) t(k) += stab.atr[static_cast<std::size_t>(j - 1)](k);
      std::string text = rt::ftext(40), symbol = rt::ftext(40);
      cs::get_symsymbi(op.rotation, t, text);
      cs::symmetry_symbol_xyz(text, symbol);
      const std::size_t semi = symbol.find(';');
      if (semi != std::string::npos) {
        cs::Mat3i r;
        Vec3f p;
        // The reader counts positions from 1, so semi + 2 is the character just after the
        // semicolon.
        cs::read_xsym(symbol, static_cast<std::int32_t>(semi) + 2, r, p.view(), false);
        if (std::fabs(x(1) - p(1)) + std::fabs(x(2) - p(2)) + std::fabs(x(3) - p(3)) < 0.001f) {
          // The site sits on the point given after the semicolon, so nothing is free. The tests
          // below leave a "  0" label alone, so later operators cannot free it again.
          lab = {"  0", "  0", "  0"};
          continue;
        }
        symbol.resize(semi);
      }
      // The locus: after the first ")" (or from the start), from the first
      // blank to the end, split at its first two commas.
      const std::size_t paren = symbol.find(')');
      // Skipping the first ")" passes over a translation part that has blanks or commas of its
      // own: "2 (0,0,1/2) 0,0,z" yields the locus "0,0,z".
      const std::size_t from = paren == std::string::npos ? 0 : paren + 1;
      const std::size_t blank = symbol.find(' ', from);
      const std::string locus = blank == std::string::npos ? std::string() : symbol.substr(blank + 1);
      const std::size_t c1 = locus.find(',');
      const std::size_t c2 = c1 == std::string::npos ? std::string::npos : locus.find(',', c1 + 1);
      std::array<std::string, 3> parts;
      parts[0] = locus.substr(0, c1 == std::string::npos ? locus.size() : c1);
      if (c1 != std::string::npos)
        parts[1] = locus.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
      if (c2 != std::string::npos) parts[2] = locus.substr(c2 + 1);
      for (auto& p : parts) p = p.substr(0, std::min<std::size_t>(10, p.size()));
      std::array<std::string, 3> cleaned;
      std::array<bool, 3> constant{};
      for (int k = 0; k < 3; ++k) {
        cleaned[k] = clean_part(parts[k]);
        if (cleaned[k].empty()) {
          constant[k] = true;
          lab[k] = "  0";
        }
      }
      // Labels that are already zero or settled are kept, so a later operator can add a tie but
      // not undo one.
      if (!constant[0] && !is_one_of(lab[0], {"  0", "  a"})) lab[0] = label_of(cleaned[0]);
      // A coordinate that is still free ("  b" for y, "  c" for z) takes a
      // later locus that ties it to another coordinate, whatever the order
      // of the stabilizer's operators.
      if (!constant[1] && !is_one_of(lab[1], {"  0", "  a", " -a", " 2a"})) lab[1] = label_of(cleaned[1]);
      if (!constant[2] && !is_one_of(lab[2], {"  0", "  a", "  b", " -a", " -b", " 2a", " 2b"}))
        lab[2] = label_of(cleaned[2]);
      // Letters are renamed after each operator because the tests for the next one compare against
      // a, b and c.
      for (auto& l : lab) {
        if (l[2] == 'x') l[2] = 'a';
        else if (l[2] == 'y')
          l[2] = 'b';
        else if (l[2] == 'z')
          l[2] = 'c';
      }
    }
  }
  for (int k = 0; k < 3; ++k)
    if (lab[k] == "  0") {
      n[k] = 0;
      m[k] = 0.0f;
    }
  // Coordinates tied to x take its number and a multiplier scaled from its own. With x code 11 and
  // label " 2a", y gets 12. A zero code on x therefore also fixes the coordinates tied to it.
  if (holds(lab[0], 'a')) {
    for (int k = 1; k <= 2; ++k) {
      // Tested before the plain letter, which "-a" contains as well.
      if (holds(lab[k], "-a")) {
        n[k] = n[0];
        m[k] = -m[0];
      } else if (holds(lab[k], 'a')) {
        n[k] = n[0];
        m[k] = m[0];
        if (holds(lab[k], '2')) m[k] = 2.0f * m[0];
        else if (holds(lab[0], '2'))
          m[k] = m[0] / 2.0f;
      }
    }
  }
  if (holds(lab[1], 'b') && holds(lab[2], 'b')) {
    n[2] = n[1];
    if (lab[1] == lab[2]) m[2] = m[1];
    else if ((lab[1] == "  b" && lab[2] == " -b") || (lab[1] == " -b" && lab[2] == "  b"))
      m[2] = -m[1];
  }
  for (int k = 0; k < 3; ++k)
    codes[k] =
        std::fabs(m[k]) < 0.001f ? 0.0f : std::copysign(10.0f * static_cast<float>(n[k]) + std::fabs(m[k]), m[k]);
}

namespace {

// One pattern in the order b11, b22, b33, b12, b13, b23. A letter names the element that leads,
// "a" for the first up to "f" for the sixth, and "0" means zero by symmetry. An element whose
// letter is its own place is free. pm is the factor applied to the leader, so "aaca00" with 0.5 in
// fourth place means b12 is half of b11.
struct Beta_Rule {
  const char* codes;
  float pm[6];
};

// Picks the pattern by exact integer comparison. The order of the tests matters: special cases
// come before the general ones that would also match, for example b12 equal to half of b11 before
// "abcd00". When no line fits, all six stay free.
Beta_Rule beta_rule(int b11, int b22, int b33, int b12, int b13, int b23) {
  const Beta_Rule free_rule{"abcdef", {1, 1, 1, 1, 1, 1}};
  if (b11 == b22 && b22 == b33) {
    if (b12 == 0 && b13 == 0 && b23 == 0) return {"aaa000", {1, 1, 1, 0, 0, 0}};
    if (b12 == b13 && b13 == b23) return {"aaaddd", {1, 1, 1, 1, 1, 1}};
    if (b13 == -b12 && b23 == -b12) return {"aaaddd", {1, 1, 1, 1, -1, -1}};
    if (b13 == -b12 && b23 == b12) return {"aaaddd", {1, 1, 1, 1, -1, 1}};
    if (b13 == b12 && b23 == -b12) return {"aaaddd", {1, 1, 1, 1, 1, -1}};
    return free_rule;
  }
  if (b11 == b22) {
    if (b12 == 0 && b13 == 0 && b23 == 0) return {"aac000", {1, 1, 1, 0, 0, 0}};
    if (b13 == b23 && b13 != 0) return {"aacdee", {1, 1, 1, 1, 1, 1}};
    if (b13 == 0 && b23 == 0 && b12 == b11 / 2) return {"aaca00", {1, 1, 1, 0.5f, 0, 0}};
    if (b13 == 0 && b23 == 0) return {"aacd00", {1, 1, 1, 1, 0, 0}};
    if (b23 == -b13) return {"aacdee", {1, 1, 1, 1, 1, -1}};
    return free_rule;
  }
  if (b11 == b33) {
    if (b12 == 0 && b23 == 0 && b13 == 0) return {"aba000", {1, 1, 1, 0, 0, 0}};
    if (b12 == 0 && b23 == 0) return {"aba0e0", {1, 1, 1, 0, 1, 0}};
    if (b12 == b23 && b12 != 0) return {"abaded", {1, 1, 1, 1, 1, 1}};
    if (b23 == -b12) return {"abaded", {1, 1, 1, 1, 1, -1}};
    return free_rule;
  }
  if (b22 == b33) {
    if (b12 == 0 && b13 == 0 && b23 == 0) return {"abb000", {1, 1, 1, 0, 0, 0}};
    if (b12 == 0 && b13 == 0) return {"abb00f", {1, 1, 1, 0, 0, 1}};
    if (b12 == b13 && b12 != 0) return {"abbddf", {1, 1, 1, 1, 1, 1}};
    if (b13 == -b12) return {"abbddf", {1, 1, 1, 1, -1, 1}};
    return free_rule;
  }
  if (b12 == 0 && b13 == 0 && b23 == 0) return {"abc000", {1, 1, 1, 0, 0, 0}};
  if (b12 == 0 && b13 == 0) return {"abc00f", {1, 1, 1, 0, 0, 1}};
  if (b13 == 0 && b23 == 0 && b12 == b11 / 2) return {"abca00", {1, 1, 1, 0.5f, 0, 0}};
  if (b13 == 0 && b23 == 0 && b12 == b22 / 2) return {"abcb00", {1, 1, 1, 0.5f, 0, 0}};
  if (b13 == 0 && b23 == 0) return {"abcd00", {1, 1, 1, 1, 0, 0}};
  if (b12 == 0 && b23 == 0) return {"abc0e0", {1, 1, 1, 0, 1, 0}};
  if (b12 == b11 / 2 && b13 == 0) return {"abca0f", {1, 1, 1, 0.5f, 0, 1}};
  if (b12 == b22 / 2 && b23 == 0) return {"abcbe0", {1, 1, 1, 0.5f, 1, 0}};
  if (b12 == b22 / 2 && b23 != 0 && b23 / 2 == b13) return {"abcbff", {1, 1, 1, 0.5f, 0.5f, 1}};
  if (b12 == b11 / 2 && b13 / 2 == b23) return {"abcaee", {1, 1, 1, 0.5f, 1, 0.5f}};
  return free_rule;
}

}  // namespace

// Rewrites betas and codes to obey the site symmetry, and leaves the summed matrix in beta_tot and
// the pattern in beta_codes_string.
void get_atombet_ctr(const Vec3f& x, std::array<float, 6>& betas, const Spg_Type& spg, std::int32_t& ipar,
                     std::array<float, 6>& codes, const Site_Stabilizer* given) {
  std::array<std::int32_t, 6> n{};
  std::array<float, 6> m{};
  float sum = 0.0f;
  for (int i = 0; i < 6; ++i) {
    const float c = codes[i];
    n[i] = decode_codeword(c).n;
    // The signed rest after the tens are removed: 21 gives 1 and -20.5 gives -0.5. Later only its
    // size is used, to tell whether the element is refined.
    m[i] = c - 10.0f * std::trunc(c / 10.0f);
    if (n[i] < 1 && std::fabs(m[i]) > 0.01f) n[i] = next_parameter_number(ipar);
    sum += std::fabs(c);
  }
  // With all codes zero nothing is refined, so the betas are left untouched, even where symmetry
  // would tie them.
  if (sum < 0.01f) return;
  const Site_Stabilizer stab = given ? *given : stabilizer_of(x, spg);
  // The six elements all differ and fit none of the special patterns, so an equality, a zero or a
  // half in the sum comes from the operators. The matrix itself stands for the first operator.
  // Adding a twofold axis along z gives 34, 26, 22, 14, 0, 0, which selects "abcd00".
  rt::Mat3<float> b0 = rt::Mat3<float>::rows(17, 7, 3, 7, 13, 5, 3, 5, 11);
  rt::Mat3<float> tot = b0;
  for (int j = 2; j <= stab.order; ++j) {
    const auto& r = spg.operators[static_cast<std::size_t>(stab.ptr[static_cast<std::size_t>(j - 1)] - 1)].rotation;
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= 3; ++k) {
        float s = 0.0f;
        for (int p = 1; p <= 3; ++p)
          for (int q = 1; q <= 3; ++q) s += static_cast<float>(r(i, p)) * b0(p, q) * static_cast<float>(r(k, q));
        tot(i, k) += s;
      }
  }
  beta_tot = tot;
  // Rotations and test matrix are whole numbers, so their thousandths are multiples of 1000 and
  // the halves compared in beta_rule are exact.
  auto nint = [](float v) { return static_cast<int>(std::lround(v * 1000.0f)); };
  const Beta_Rule rule =
      beta_rule(nint(tot(1, 1)), nint(tot(2, 2)), nint(tot(3, 3)), nint(tot(1, 2)), nint(tot(1, 3)), nint(tot(2, 3)));
  beta_codes_string = rule.codes;
  const std::array<float, 6> old = betas;
  for (int k = 0; k < 6; ++k) {
    const char l = rule.codes[k];
    if (l == '0') {
      betas[k] = 0.0f;
      n[k] = 0;
      continue;
    }
    // In each pattern the leader stands at its own letter, so this loop does not change its number
    // or value. That holds even when it comes later, as in "abcbff", where b13 follows b23.
    const int leader = l - 'a';
    if (leader != k) {
      n[k] = n[static_cast<std::size_t>(leader)];
      betas[k] = rule.pm[k] * old[static_cast<std::size_t>(leader)];
    }
  }
  for (int k = 0; k < 6; ++k) {
    if (std::fabs(m[k]) < 0.01f || rule.codes[k] == '0') codes[k] = 0.0f;
    else
      codes[k] = std::copysign(10.0f * static_cast<float>(n[k]) + std::fabs(rule.pm[k]), rule.pm[k]);
  }
}

// Each beta is a quarter of biso times an element of the cell matrix multiplied by its transpose;
// with biso 2 and an element of 0.04 the beta is 0.02. A phase outside the valid range is clamped
// to the nearest one.
void biso_to_betas(std::int32_t phase, float biso, float biso_code, std::array<float, 6>& betas,
                   std::array<float, 6>& codes) {
  const auto& mm = phase_cells(std::clamp(phase, 1, limits::npht)).Orth_Cr_cel;
  auto mmt = [&](int i, int j) {
    float s = 0.0f;
    for (int k = 1; k <= 3; ++k) s += mm(i, k) * mm(j, k);
    return s;
  };
  const float f = biso / 4.0f;
  betas = {f * mmt(1, 1), f * mmt(2, 2), f * mmt(3, 3), f * mmt(1, 2), f * mmt(1, 3), f * mmt(2, 3)};
  // Only b11 carries the isotropic code. The 1.0 of the others is a multiplier without a number,
  // so get_atombet_ctr gives them new parameters or ties them to their leader.
  codes = {biso_code, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace tessaro
