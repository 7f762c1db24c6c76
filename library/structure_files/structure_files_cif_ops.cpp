// Operator lists handed to the space-group constructor by the CIF and
// SHELX readers. The constructor takes at most 48 generator texts; a CIF
// file may list every operator of a centred cubic group (up to 192). Such a
// list is cut down to the operators that are not products of the ones kept
// before them, which generate the same group, and its centring translations.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"

namespace klvr_structure_files {

namespace {

namespace cs = klvr_crystallographic_symmetry;
namespace tab = klvr_symmetry_tables;
using Mat3i = rt::Mat3<int32_t>;
using Vec3f = rt::Vec3<float>;

constexpr int max_generator_texts = 48;

struct Op {
  Mat3i r;
  Vec3f t;
};

float reduce(float x) {
  float y = x - std::floor(x);
  if (y > 0.9995f) y = 0.0f;
  return y;
}

Op product(const Op& a, const Op& b) {
  Op c;
  for (int i = 1; i <= 3; ++i) {
    float s = a.t(i);
    for (int j = 1; j <= 3; ++j) {
      int32_t v = 0;
      for (int k = 1; k <= 3; ++k) v += a.r(i, k) * b.r(k, j);
      c.r(i, j) = v;
      s += static_cast<float>(a.r(i, j)) * b.t(j);
    }
    c.t(i) = reduce(s);
  }
  return c;
}

int determinant(const Mat3i& r) {
  return r(1, 1) * (r(2, 2) * r(3, 3) - r(2, 3) * r(3, 2)) - r(1, 2) * (r(2, 1) * r(3, 3) - r(2, 3) * r(3, 1)) +
         r(1, 3) * (r(2, 1) * r(3, 2) - r(2, 2) * r(3, 1));
}

bool same(const Op& a, const Op& b) {
  if (!(a.r == b.r)) return false;
  for (int i = 1; i <= 3; ++i) {
    float d = std::fabs(a.t(i) - b.t(i));
    d = std::min(d, 1.0f - d);
    if (d > 1.0e-3f) return false;
  }
  return true;
}

bool contains(const std::vector<Op>& set, const Op& op) {
  for (const Op& s : set)
    if (same(s, op)) return true;
  return false;
}

// Closure of the set under products; false when it grows beyond the
// largest group the library holds.
bool close_set(std::vector<Op>& set) {
  for (std::size_t i = 0; i < set.size(); ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      for (const Op& p : {product(set[i], set[j]), product(set[j], set[i])}) {
        if (!contains(set, p)) {
          set.push_back(p);
          if (set.size() > static_cast<std::size_t>(cs::max_operators)) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

namespace detail {

std::vector<std::string> generator_texts(rt::View1<const std::string> texts, int n, std::string* unusable,
                                         bool inversion_apart) {
  std::vector<std::string> out;
  n = std::min(n, texts.size());
  std::vector<Op> ops;
  bool readable = true;
  for (int i = 1; i <= n; ++i) {
    out.emplace_back(texts(i));
    Op op;
    std::array<float, 3> t{};
    cs::read_xsym(texts(i), 1, op.r, rt::View1<float>(t.data(), 3));
    if (cs::symm_error) {
      readable = false;  // the constructor reports the bad text
      continue;
    }
    bool outside = false;
    for (int k = 1; k <= 3; ++k) {
      const float v = t[static_cast<std::size_t>(k - 1)];
      if (!std::isfinite(v) || std::fabs(v) > 1000.0f) {
        if (unusable != nullptr) *unusable = std::string(rt::trim(texts(i)));
        return {};
      }
      outside = outside || v < -1.0f || v > 1.0f;
      op.t(k) = reduce(v);
    }
    if (outside) {
      // Whole cell translations taken off, so that the constructor sees a
      // translation within the cell.
      rt::Mat3<float> m;
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) m(a, b) = static_cast<float>(op.r(a, b));
      std::string text(60, ' ');
      cs::get_symsymbr(m, op.t, text);
      out.back() = text;
    }
    ops.push_back(op);
  }
  cs::init_err_symm();
  if (n <= max_generator_texts || !readable) return out;

  Op identity;
  identity.r = Mat3i::identity();
  std::vector<Op> group{identity};
  std::vector<std::string> kept;
  // The inversion of a centrosymmetric list, first and alone among the
  // operators of determinant -1: the others are its products with the
  // proper ones.
  int inversion = 0;
  if (inversion_apart) {
    Mat3i minus;
    for (int a = 1; a <= 3; ++a) minus(a, a) = -1;
    for (int i = 1; i <= n && inversion == 0; ++i)
      if (ops[static_cast<std::size_t>(i - 1)].r == minus) inversion = i;
    if (inversion > 0) {
      kept.push_back(out[static_cast<std::size_t>(inversion - 1)]);
      group.push_back(ops[static_cast<std::size_t>(inversion - 1)]);
      if (!close_set(group)) return out;
    }
  }
  for (int i = 1; i <= n; ++i) {
    const Op& op = ops[static_cast<std::size_t>(i - 1)];
    if (inversion > 0 && determinant(op.r) < 0) continue;
    // Centring translations are always kept: the constructor takes the
    // centring vectors from the generators as given.
    const bool translation = op.r == Mat3i::identity() && !same(op, identity);
    if (!translation && contains(group, op)) continue;
    kept.push_back(out[static_cast<std::size_t>(i - 1)]);
    if (contains(group, op)) continue;
    group.push_back(op);
    if (!close_set(group)) return out;  // not a group: leave it to the constructor
  }
  return kept.empty() ? std::vector<std::string>{out[0]} : kept;
}

namespace {

std::vector<Op> group_operators(const Spg_Type& g) {
  std::vector<Op> v;
  const int m = std::min(g.multiplicity, cs::max_operators);
  for (int k = 0; k < m; ++k) {
    const cs::Symop_Type& s = g.operators[static_cast<std::size_t>(k)];
    Op op;
    op.r = s.rotation;
    for (int i = 1; i <= 3; ++i) op.t(i) = reduce(s.translation(i));
    v.push_back(op);
  }
  return v;
}

}  // namespace

bool same_operators(const Spg_Type& a, const Spg_Type& b) {
  if (a.multiplicity != b.multiplicity) return false;
  const std::vector<Op> va = group_operators(a), vb = group_operators(b);
  for (const Op& op : va)
    if (!contains(vb, op)) return false;
  return true;
}

bool complete_list(const std::vector<std::string>& texts, const Spg_Type& group) {
  std::vector<Op> distinct;
  for (const std::string& text : texts) {
    Op op;
    std::array<float, 3> t{};
    cs::read_xsym(text, 1, op.r, rt::View1<float>(t.data(), 3));
    if (cs::symm_error) {
      cs::init_err_symm();
      return false;
    }
    for (int k = 1; k <= 3; ++k) op.t(k) = reduce(t[static_cast<std::size_t>(k - 1)]);
    if (!contains(distinct, op)) distinct.push_back(op);
  }
  return static_cast<int>(distinct.size()) == group.multiplicity;
}

void name_group(Spg_Type& spg) {
  // The Hall symbol the writer gives the operators, with the table's
  // symbol when the table holds that Hall symbol as written.
  cs::get_hallsymb_from_gener(spg);
  cs::init_err_symm();
  const std::string hm(rt::trim(spg.hm_symbol.view()));
  if (!hm.empty() && hm != "unknown") return;
  // The rows of the table's crystal systems.
  struct Rows {
    std::string_view system;
    int first, last;
  };
  static constexpr std::array<Rows, 7> systems = {{{"Triclinic", 1, 14},
                                                   {"Monoclinic", 15, 162},
                                                   {"Orthorhombic", 163, 409},
                                                   {"Tetragonal", 410, 494},
                                                   {"Trigonal", 495, 526},
                                                   {"Hexagonal", 527, 553},
                                                   {"Cubic", 554, 612}}};
  if (!tab::spgr_info.allocated()) tab::set_spgr_info();
  int first = 1, last = tab::spgr_info.size();
  for (const Rows& r : systems)
    if (rt::trim(spg.crystal_system.view()) == r.system) {
      first = r.first;
      last = std::min(r.last, last);
    }
  // The candidates built on the way leave the module's lattice state as
  // the group had it.
  const std::string letter = cs::current_lattice_letter;
  const int32_t code = cs::current_lattice_code, count = cs::current_lattice_count;
  const auto vectors = cs::current_lattice_vectors;
  const bool hexagonal = cs::current_hexagonal;
  bool named = false;
  const char lattice = spg.lattice_letter.view()[0];
  for (int i = first; i <= last && !named; ++i) {
    const tab::Spgr_Entry_Type& row = tab::spgr_info(i);
    if (row.hm.view()[0] != lattice) continue;
    Spg_Type candidate;
    cs::set_spacegroup(row.hall.view(), candidate, std::nullopt, std::nullopt, "HAL");
    if (cs::symm_error || !same_operators(candidate, spg)) continue;
    // The row's own texts, as the Hall writer names a tabulated group.
    spg.number = row.num;
    spg.hm_symbol = row.hm.view();
    spg.hall_symbol = rt::ftext(16, row.hall.view()[0] == '-' ? std::string(row.hall.view())
                                                              : " " + std::string(row.hall.view()));
    named = true;
  }
  cs::current_lattice_letter = letter;
  cs::current_lattice_code = code;
  cs::current_lattice_count = count;
  cs::current_lattice_vectors = vectors;
  cs::current_hexagonal = hexagonal;
  // A setting outside the table keeps the Hall symbol the writer gave it,
  // if any.
  cs::init_err_symm();
}

}  // namespace detail

}  // namespace klvr_structure_files
