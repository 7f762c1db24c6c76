// Hall symbol of a built space group, written from its own reduced
// operators: the operators whose rotation is one of the reference rotations
// below (or its negative) are given an order, an axis and translation
// symbols; at most four of them are chosen as generators, put in order and
// written; the symbol is then looked up in the space-group information
// table.
//
// Translations are counted in twelfths of the cell edges. Before the record
// takes the symbol, the symbol is decoded again and its group compared with
// the record's: a group the writer cannot express (an origin shift, a
// translation finer than a twelfth, an unconventional centring) is refused
// with a message instead of being given the symbol of another group.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"
#include "library/tables/symmetry_tables.h"

namespace klvr_crystallographic_symmetry {

namespace {

namespace tab = klvr_symmetry_tables;

constexpr int max_examined = 24;  // reduced operators examined
constexpr int max_entries = 4;    // generator entries

using Twelfths = std::array<int32_t, 3>;

struct Reference {
  int order;
  std::string_view axis;  // two characters, the second often blank
  Mat3i rotation;
};

// The reference rotations, by order, in the order they are tested.
const std::array<Reference, 19>& references() {
  static const std::array<Reference, 19> r = {{
      {2, "x ", Mat3i::rows(1, 0, 0, 0, -1, 0, 0, 0, -1)},  {2, "y ", Mat3i::rows(-1, 0, 0, 0, 1, 0, 0, 0, -1)},
      {2, "z ", Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1)},  {2, "'x", Mat3i::rows(-1, 0, 0, 0, 0, -1, 0, -1, 0)},
      {2, "'y", Mat3i::rows(0, 0, -1, 0, -1, 0, -1, 0, 0)}, {2, "'z", Mat3i::rows(0, -1, 0, -1, 0, 0, 0, 0, -1)},
      {2, "\"x", Mat3i::rows(-1, 0, 0, 0, 0, 1, 0, 1, 0)},  {2, "\"y", Mat3i::rows(0, 0, 1, 0, -1, 0, 1, 0, 0)},
      {2, "\"z", Mat3i::rows(0, 1, 0, 1, 0, 0, 0, 0, -1)},  {3, "x ", Mat3i::rows(1, 0, 0, 0, 0, -1, 0, 1, -1)},
      {3, "y ", Mat3i::rows(-1, 0, 1, 0, 1, 0, -1, 0, 0)},  {3, "z ", Mat3i::rows(0, -1, 0, 1, -1, 0, 0, 0, 1)},
      {3, "* ", Mat3i::rows(0, 0, 1, 1, 0, 0, 0, 1, 0)},    {4, "x ", Mat3i::rows(1, 0, 0, 0, 0, -1, 0, 1, 0)},
      {4, "y ", Mat3i::rows(0, 0, 1, 0, 1, 0, -1, 0, 0)},   {4, "z ", Mat3i::rows(0, -1, 0, 1, 0, 0, 0, 0, 1)},
      {6, "x ", Mat3i::rows(1, 0, 0, 0, 1, -1, 0, 1, 0)},   {6, "y ", Mat3i::rows(0, 0, 1, 0, 1, 0, -1, 0, 1)},
      {6, "z ", Mat3i::rows(1, -1, 0, 1, 0, 0, 0, 0, 1)},
  }};
  return r;
}

// Translation symbols in the order they are tried, with their vectors.
constexpr std::string_view translation_letters = "nabcduvw";
constexpr std::array<Twelfths, 8> translation_vectors = {
    {{6, 6, 6}, {6, 0, 0}, {0, 6, 0}, {0, 0, 6}, {3, 3, 3}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}}};

Mat3i negated(const Mat3i& r) {
  Mat3i m;
  for (int q = 0; q < 9; ++q) m.m[q] = -r.m[q];
  return m;
}

bool is_zero(const Mat3i& r) {
  return std::all_of(r.m, r.m + 9, [](int32_t v) { return v == 0; });
}

// Nearest integer, halves away from zero.
int32_t nint(float x) { return static_cast<int32_t>(std::lround(x)); }

// Into 0 .. 11.
int32_t reduce12(int32_t x) {
  const int32_t m = x % 12;
  return m < 0 ? m + 12 : m;
}

// Centring vectors of a lattice letter, in twelfths, in the order tried.
std::vector<Twelfths> centring_of(char letter) {
  switch (letter) {
    case 'A': return {{0, 6, 6}};
    case 'B': return {{6, 0, 6}};
    case 'C': return {{6, 6, 0}};
    case 'I': return {{6, 6, 6}};
    case 'R': return {{8, 4, 4}, {4, 8, 8}};
    case 'F': return {{6, 6, 0}, {6, 0, 6}, {0, 6, 6}};
    default: return {};
  }
}

// A translation replaced by its equivalent under the centring of smallest
// component sum, each candidate tried against the current vector.
void shorten(Twelfths& t, char letter) {
  for (const Twelfths& l : centring_of(letter)) {
    Twelfths c;
    for (int i = 0; i < 3; ++i)
      c[static_cast<std::size_t>(i)] = reduce12(t[static_cast<std::size_t>(i)] - l[static_cast<std::size_t>(i)]);
    if (c[0] + c[1] + c[2] < t[0] + t[1] + t[2]) t = c;
  }
}

// Up to three translation letters taken off the vector, appended to symbols.
void split_translation(Twelfths t, std::string& symbols) {
  for (int pass = 0; pass < 3 && (t[0] != 0 || t[1] != 0 || t[2] != 0); ++pass) {
    for (std::size_t s = 0; s < translation_vectors.size(); ++s) {
      const Twelfths& v = translation_vectors[s];
      if (t[0] - v[0] >= 0 && t[1] - v[1] >= 0 && t[2] - v[2] >= 0) {
        for (int i = 0; i < 3; ++i) t[static_cast<std::size_t>(i)] -= v[static_cast<std::size_t>(i)];
        symbols += translation_letters[s];
        break;
      }
    }
  }
}

struct Entry {
  int order = 0;            // signed order N
  std::string axis = "  ";  // axis symbol, two characters
  std::string symbols;      // translation symbols, at most three
};

// Key of an operator for set comparisons: rotation and translation in 24ths
// reduced into 0 .. 23.
std::array<int32_t, 12> key_of(const Mat3i& r, const Vec3f& t) {
  std::array<int32_t, 12> k{};
  for (int q = 0; q < 9; ++q) k[static_cast<std::size_t>(q)] = r.m[q];
  for (int i = 0; i < 3; ++i) {
    const int32_t u = nint(24.0f * t.v[i]) % 24;
    k[static_cast<std::size_t>(9 + i)] = u < 0 ? u + 24 : u;
  }
  return k;
}

// True when the symbol decodes to exactly the operators of the record
// (inversion and centring copies included). The module's error state and
// current lattice are left as they were.
bool symbol_gives_group(const std::string& text, const Spg_Type& spg) {
  const bool saved_error = symm_error;
  const std::string saved_message = symm_error_message;
  const std::string saved_letter = current_lattice_letter;
  const int32_t saved_code = current_lattice_code;
  const int32_t saved_count = current_lattice_count;
  const auto saved_vectors = current_lattice_vectors;

  int32_t system = 0, centre = 1, lattice = 0, n = 0, generators = 0;
  std::array<Mat3i, 48> rot{};
  std::array<Vec3f, 48> tra{};
  std::string lattice_symbol(2, ' ');
  Vec3f origin(0.0f, 0.0f, 0.0f);
  get_so_from_hall(system, centre, lattice, n, rt::View1<Mat3i>(rot.data(), 48), rt::View1<Vec3f>(tra.data(), 48),
                   lattice_symbol, origin, generators, rt::ftext(20, text));
  bool same = !symm_error && n >= 1 && n <= 48;
  if (same) {
    std::set<std::array<int32_t, 12>> decoded;
    std::vector<std::pair<Mat3i, Vec3f>> base;
    for (int k = 0; k < n; ++k) base.emplace_back(rot[static_cast<std::size_t>(k)], tra[static_cast<std::size_t>(k)]);
    if (centre == 0 || centre == 2) {
      for (int k = 0; k < n; ++k) {
        Vec3f w;
        for (int i = 0; i < 3; ++i)
          w.v[i] = (centre == 0 ? 2.0f * origin.v[i] : 0.0f) - tra[static_cast<std::size_t>(k)].v[i];
        base.emplace_back(negated(rot[static_cast<std::size_t>(k)]), w);
      }
    }
    const int32_t lattice_count = std::clamp(current_lattice_count, 1, max_centring);
    for (int32_t l = 1; l <= lattice_count; ++l) {
      const Vec3f& c = current_lattice_vectors[static_cast<std::size_t>(l - 1)];
      for (const auto& [r, t] : base) {
        Vec3f w;
        for (int i = 0; i < 3; ++i) w.v[i] = t.v[i] + c.v[i];
        decoded.insert(key_of(r, w));
      }
    }
    std::set<std::array<int32_t, 12>> held;
    const int32_t m = std::min(spg.multiplicity, max_operators);
    for (int32_t k = 0; k < m; ++k)
      held.insert(key_of(spg.operators[static_cast<std::size_t>(k)].rotation,
                         spg.operators[static_cast<std::size_t>(k)].translation));
    same = m >= 1 && held == decoded;
  }

  symm_error = saved_error;
  symm_error_message = saved_message;
  current_lattice_letter = saved_letter;
  current_lattice_code = saved_code;
  current_lattice_count = saved_count;
  current_lattice_vectors = saved_vectors;
  return same;
}

void fail(std::string_view text) { rt::set_error(symm_error, symm_error_message, text); }

}  // namespace

void get_hallsymb_from_gener(Spg_Type& spg, std::string* hall) {
  const int32_t n = spg.reduced_count;
  if (n < 1 || spg.multiplicity < 1) {
    fail(" Error in generators: the space group holds no operators");
    return;
  }
  if (n > max_examined) {
    fail(" Error in generators: more than 24 reduced operators");
    return;
  }
  const char letter = spg.lattice_letter.view()[0];

  // Working copies of the reduced operators.
  std::array<Mat3i, max_examined> rot{};
  std::array<Vec3f, max_examined> tra{};
  for (int32_t k = 0; k < n; ++k) {
    rot[static_cast<std::size_t>(k)] = spg.operators[static_cast<std::size_t>(k)].rotation;
    tra[static_cast<std::size_t>(k)] = spg.operators[static_cast<std::size_t>(k)].translation;
  }
  std::vector<Entry> entries;

  // Lattice part.
  std::string text;
  if (spg.centre_code == 2) {
    text = std::string("-") + letter;
  } else if (spg.centre_code == 0 || spg.centre_code == 1) {
    text = std::string(1, letter);
  }

  // An inversion off the origin: its translation, twice the centre, taken
  // modulo the cell so that a centre at negative coordinates is written too.
  if (spg.centre_code == 0) {
    Twelfths v;
    for (int i = 0; i < 3; ++i) v[static_cast<std::size_t>(i)] = reduce12(nint(24.0f * spg.centre_origin.v[i]));
    shorten(v, letter);
    Entry e;
    e.order = -1;
    e.axis = "z ";
    split_translation(v, e.symbols);
    entries.push_back(e);
  }

  // Filter: only the reference rotations and their negatives take part.
  for (int32_t k = 0; k < n; ++k) {
    const Mat3i& r = rot[static_cast<std::size_t>(k)];
    const bool known = std::any_of(references().begin(), references().end(), [&](const Reference& ref) {
      return r == ref.rotation || r == negated(ref.rotation);
    });
    if (!known) rot[static_cast<std::size_t>(k)] = Mat3i{};
  }

  // Sort the kept operators by decreasing order.
  std::array<int, 7> counts{};
  for (int32_t k = 0; k < n; ++k) {
    if (is_zero(rot[static_cast<std::size_t>(k)])) continue;
    const int a = std::abs(axes_rotation(rot[static_cast<std::size_t>(k)]));
    if (a >= 1 && a <= 6) ++counts[static_cast<std::size_t>(a)];
  }
  int32_t kept = 0;
  for (int j = 6; j >= 1; --j) {
    if (counts[static_cast<std::size_t>(j)] == 0) continue;
    for (int32_t m = 0; m < n; ++m) {
      if (is_zero(rot[static_cast<std::size_t>(m)])) continue;
      if (std::abs(axes_rotation(rot[static_cast<std::size_t>(m)])) != j) continue;
      std::swap(rot[static_cast<std::size_t>(m)], rot[static_cast<std::size_t>(kept)]);
      std::swap(tra[static_cast<std::size_t>(m)], tra[static_cast<std::size_t>(kept)]);
      ++kept;
    }
  }

  // Only the identity and the inversion (or nothing the table knows).
  bool extra_identity = false;
  if (kept == 0) {
    Entry e;
    e.order = 1;
    e.axis = "z ";
    entries.push_back(e);
    extra_identity = true;
  }

  int c6 = 0, c4 = 0, c3 = 0, c2 = 0;
  for (int32_t k = 0; k < kept; ++k) {
    switch (std::abs(axes_rotation(rot[static_cast<std::size_t>(k)]))) {
      case 6: ++c6; break;
      case 4: ++c4; break;
      case 3: ++c3; break;
      case 2: ++c2; break;
      default: break;
    }
  }
  if (c6 > 0) c3 = 0;
  auto count_of = [&](int a) {
    switch (a) {
      case 6: return c6;
      case 4: return c4;
      case 3: return c3;
      case 2: return c2;
      default: return 0;
    }
  };

  const std::size_t limit = max_entries + (extra_identity ? 1u : 0u);
  for (int32_t k = 0; k < kept; ++k) {
    const Mat3i& r = rot[static_cast<std::size_t>(k)];
    Entry e;
    e.order = axes_rotation(r);
    const int a = std::abs(e.order);
    if (count_of(a) == 0) continue;
    for (const Reference& ref : references()) {
      if (ref.order != a) continue;
      if ((e.order > 0 && r == ref.rotation) || (e.order < 0 && r == negated(ref.rotation))) {
        e.axis = std::string(ref.axis);
        break;
      }
    }

    Twelfths t;
    for (int i = 0; i < 3; ++i)
      t[static_cast<std::size_t>(i)] = reduce12(nint(12.0f * tra[static_cast<std::size_t>(k)].v[i]));
    shorten(t, letter);

    // Screw subscripts of three- and six-fold axes along x, y or z.
    const int ax = e.axis[0] == 'x' ? 0 : e.axis[0] == 'y' ? 1 : e.axis[0] == 'z' ? 2 : -1;
    if ((a == 3 || a == 6) && ax >= 0 && t[static_cast<std::size_t>((ax + 1) % 3)] == 0 &&
        t[static_cast<std::size_t>((ax + 2) % 3)] == 0) {
      int32_t& along = t[static_cast<std::size_t>(ax)];
      char sub = ' ';
      if (a == 3) {
        if (along == 4) sub = '1';
        if (along == 8) sub = '2';
      } else {
        if (along == 2) sub = '1';
        if (along == 4) sub = '2';
        if (along == 8) sub = '4';
        if (along == 10) sub = '5';
      }
      if (sub != ' ') {
        e.symbols += sub;
        along = 0;
      }
    }
    split_translation(t, e.symbols);

    // Choice of generators.
    const char first = e.axis[0];
    const std::string_view axis = e.axis;
    bool take = false;
    if (kept == 1) {
      take = true;
    } else if (c6 > 0) {
      take = (a == 6 && first == 'z') || (a == 2 && (axis == "'z" || axis == "\"z"));
    } else if (c4 > 0) {
      take = (a == 4 && first == 'z') || (a == 3 && first == '*') || (a == 2 && first == 'x');
    } else if (c3 > 0) {
      take = (a == 3 && (first == 'z' || first == '*')) ||
             (a == 2 && (first == 'z' || first == 'x' || first == '\'' || first == '"'));
    } else if (c2 > 0) {
      take = a == 2 && (first == 'z' || first == 'x');
    }
    if (!take) continue;
    if (entries.size() + 1 > limit) {
      fail(" Error in generators");
      return;
    }
    entries.push_back(e);
  }

  // Of the two kinds of face-diagonal two-folds, one goes.
  if (entries.size() >= 2) {
    int last_prime = -1, last_double = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].axis[0] == '\'') last_prime = static_cast<int>(i);
      if (entries[i].axis[0] == '"') last_double = static_cast<int>(i);
    }
    if (last_prime >= 0 && last_double >= 0) {
      const int drop = entries[static_cast<std::size_t>(last_prime)].axis[1] == 'z' ? last_double : last_prime;
      entries.erase(entries.begin() + drop);
    }
  }

  // Ordering.
  auto order_of = [&](std::size_t i) { return std::abs(entries[i].order); };
  auto swap_rule = [&]() {
    if (order_of(0) < order_of(1) || (order_of(0) == order_of(1) && entries[1].axis[0] == 'z'))
      std::swap(entries[0], entries[1]);
  };
  auto rotate_left = [&](std::size_t from, std::size_t to) {
    std::rotate(entries.begin() + static_cast<std::ptrdiff_t>(from),
                entries.begin() + static_cast<std::ptrdiff_t>(from + 1),
                entries.begin() + static_cast<std::ptrdiff_t>(to + 1));
  };
  if (entries.size() == 2) {
    swap_rule();
  } else if (entries.size() == 3) {
    if (order_of(0) == 1 || order_of(0) == 3) rotate_left(0, 2);
    if (order_of(1) == 1 || order_of(1) == 3) std::swap(entries[1], entries[2]);
    swap_rule();
  } else if (entries.size() == 4) {
    if (order_of(0) == 1) rotate_left(0, 3);
    if (order_of(1) == 1) rotate_left(1, 3);
    if (order_of(2) == 1) std::swap(entries[2], entries[3]);
    if (order_of(0) == 3) rotate_left(0, 2);
    if (order_of(1) == 3) std::swap(entries[1], entries[2]);
    swap_rule();
  }

  // Text.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    text += ' ';
    text += std::to_string(e.order);
    const char axis = e.axis[0];
    bool write_axis = false;
    const int a = std::abs(e.order);
    if (i == 0) {
      write_axis = axis != 'z';
    } else if (i == 1) {
      const int a1 = order_of(0);
      if (a == 2) {
        if (a1 == 2 || a1 == 4) write_axis = axis != 'x';
        else if (a1 == 3 || a1 == 6)
          write_axis = axis != '\'';
      } else if (a != 1) {
        write_axis = true;
      }
    } else if (i == 2) {
      write_axis = a != 1 && a != 3;
    }
    if (write_axis && axis != ' ') text += axis;
    text += e.symbols;
  }

  // A centrosymmetric group written with its inversion at the origin needs
  // no second sign; in an acentric group every sign belongs to an improper
  // generator and stays.
  if (!text.empty() && text[0] == '-' && std::count(text.begin(), text.end(), '-') > 1) text.erase(text.rfind('-'), 1);

  const std::string written = text[0] == '-' ? text : " " + text;
  if (rt::len_trim(written) > 16) {
    fail(" Error in generators: the Hall symbol " + std::string(rt::trim(text)) + " is longer than 16 characters");
    return;
  }
  if (!symbol_gives_group(text, spg)) {
    fail(" Error in generators: the operators admit no Hall symbol of this form (" + std::string(rt::trim(text)) +
         " generates another group)");
    return;
  }

  // Look-up in the table.
  if (!tab::spgr_info.allocated()) tab::set_spgr_info();
  int row = 0;
  for (int i = 1; i <= tab::spgr_info.size() && row == 0; ++i)
    if (rt::eq_padded(tab::spgr_info(i).hall.view(), text)) row = i;

  spg.hall_symbol = rt::ftext(16, written);
  if (row > 0) {
    const tab::Spgr_Entry_Type& e = tab::spgr_info(row);
    spg.number = e.num;
    spg.hm_symbol = e.hm.view();
    std::string laue(spg.laue_class.view()), pg(spg.point_group.view());
    get_laue_str(e.laue, laue);
    get_pointgroup_str(e.pg, pg);
    spg.laue_class = laue;
    spg.point_group = pg;
    spg.setting_code = e.setting.view();
    detail::set_asym_unit(spg, e);
  }
  if (hall != nullptr) rt::assign(*hall, rt::ftext(20, written));
}

}  // namespace klvr_crystallographic_symmetry
