// The 58 reflection conditions: their texts and the tests of the integral,
// zonal and serial conditions of a space group.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/reflections/reflection_conditions.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_reflections_utilities {

namespace {

using klvr_crystallographic_symmetry::Spg_Type;
using klvr_crystallographic_symmetry::Vec3i;

// clang-format off
constexpr std::array<std::string_view, num_condition_texts> condition_rows = {
    "(h k l)    h+k=2n : xy0 centred face (C)",  // 1
    "(h k l)    k+l=2n : 0yz centred face (A)",  // 2
    "(h k l)    h+l=2n : x0z centred face (B)",  // 3
    "(h k l)  h+k+l=2n : body centred (I)",  // 4
    "(h k l)  h,k,l same parity: all-face centred (F)",  // 5
    "(h k l) -h+k+l=3n : rhombohedrally centred (R)",  // 6
    "(  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)",  // 7
    "(  0  k  l)     l=2n : (100) glide plane with c/2 translation (c)",  // 8
    "(  0  k  l)   k+l=2n : (100) glide plane with b/2 + c/2 translations (n)",  // 9
    "(  0  k  l)   k+l=4n : (100) glide plane with b/4 +- c/4 translations (d)",  // 10
    "(  h  0  l)     h=2n : (010) glide plane with a/2 translation (a)",  // 11
    "(  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)",  // 12
    "(  h  0  l)   l+h=2n : (010) glide plane with c/2 + a/2 translations (n)",  // 13
    "(  h  0  l)   l+h=4n : (010) glide plane with c/4 +- a/4 translations (d)",  // 14
    "(  h  k  0)     h=2n : (001) glide plane with a/2 translation (a)",  // 15
    "(  h  k  0)     k=2n : (001) glide plane with b/2 translation (b)",  // 16
    "(  h  k  0)   h+k=2n : (001) glide plane with a/2 + b/2 translations (n)",  // 17
    "(  h  k  0)   h+k=4n : (001) glide plane with a/4 +- b/4 translations (d)",  // 18
    "(  h  -h   0 l) l=2n : (11-20) glide plane with c/2 translation (c)",  // 19
    "(  0   k  -k l) l=2n : (-2110) glide plane with c/2 translation (c)",  // 20
    "( -h   0   h l) l=2n : (1-210) glide plane with c/2 translation (c)",  // 21
    "(  h   h -2h l) l=2n : (1-100) glide plane with c/2 translation (c)",  // 22
    "(-2h   h   h l) l=2n : (01-10) glide plane with c/2 translation (c)",  // 23
    "(  h -2h   h l) l=2n : (-1010) glide plane with c/2 translation (c)",  // 24
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",  // 25
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",  // 26
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",  // 27
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",  // 28
    "(  h  h  l)  2h+l=4n : (1-10) glide plane with a/4 +- b/4 +- c/4 translation (d)",  // 29
    "(  h -h  l)     l=2n : (110)  glide plane with c/2 translation (c,n)",  // 30
    "(  h -h  l)  2h+l=4n : (110)  glide plane with a/4 +- b/4 +- c/4 translation (d)",  // 31
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",  // 32
    "(  h  k  k)  2k+h=4n : (01-1) glide plane with +-a/4 + b/4 +- c/4 translation(d)",  // 33
    "(  h  k -k)     h=2n : (011)  glide plane with a/2 translation (a,n)",  // 34
    "(  h  k -k)  2k+h=4n : (011)  glide plane with +-a/4 + b/4 +- c/4 translation(d)",  // 35
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",  // 36
    "(  h  k  h)  2h+k=4n : (-101) glide plane with +-a/4 +- b/4 + c/4 translation(d)",  // 37
    "( -h  k  h)     k=2n : (101)  glide plane with b/2 translation (b,n)",  // 38
    "( -h  k  h)  2h+k=4n : (101)  glide plane with +-a/4 +- b/4 + c/4 translation(d)",  // 39
    "(h 0 0)      h=2n : screw axis // [100] with  a/2 translation (21)",  // 40
    "(h 0 0)      h=2n : screw axis // [100] with 2a/4 translation (42)",  // 41
    "(h 0 0)      h=4n : screw axis // [100] with  a/4 translation (41)",  // 42
    "(h 0 0)      h=4n : screw axis // [100] with 3a/4 translation (43)",  // 43
    "(0 k 0)      k=2n : screw axis // [010] with  b/2 translation (21)",  // 44
    "(0 k 0)      k=2n : screw axis // [010] with 2b/4 translation (42)",  // 45
    "(0 k 0)      k=4n : screw axis // [010] with  b/4 translation (41)",  // 46
    "(0 k 0)      k=4n : screw axis // [010] with 3b/4 translation (43)",  // 47
    "(0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)",  // 48
    "(0 0 l)      l=2n : screw axis // [00l] with 2c/4 translation (42)",  // 49
    "(0 0 l)      l=4n : screw axis // [00l] with  c/4 translation (41)",  // 50
    "(0 0 l)      l=4n : screw axis // [00l] with 3c/4 translation (43)",  // 51
    "(0 0 0 l)    l=2n : screw axis // [00l] axis with 3c/6 translation (63)",  // 52
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with  c/3 translation (31)",  // 53
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/3 translation (32)",  // 54
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/6 translation (62)",  // 55
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 4c/6 translation (64)",  // 56
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with  c/6 translation (61)",  // 57
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)",  // 58
};
// clang-format on

// Gates: the groups for which a row is tested.
enum Gate : unsigned {
  // Zero has no bit to share with a group's gates, so admitted has to compare for it by name.
  every = 0,
  // One bit per system, so that a row can name several at once with |, as mtoc does.
  gate_m = 1u << 0,    // monoclinic
  gate_o = 1u << 1,    // orthorhombic
  gate_t = 1u << 2,    // tetragonal
  gate_c = 1u << 3,    // cubic
  gate_h = 1u << 4,    // hexagonal family (trigonal and hexagonal groups)
  // Set in addition to gate_h, never alone, so groups of these Laue classes are also tested for
  // the plain hexagonal rows.
  gate_h_l6 = 1u << 5  // hexagonal family with Laue class 6/m or 6/mmm
};

// Turns the group's texts into bits. A system matched by none of the tests gives 0, and such a
// group is tested only for the rows marked every.
unsigned gates_of(const Spg_Type& spg) {
  unsigned g = 0;
  const std::string_view system = spg.crystal_system.view();
  if (system.substr(0, 10) == "Monoclinic") g |= gate_m;
  if (system.substr(0, 12) == "Orthorhombic") g |= gate_o;
  if (system.substr(0, 10) == "Tetragonal") g |= gate_t;
  if (system.substr(0, 5) == "Cubic") g |= gate_c;
  // Decided by the first letter of the lattice symbol and not by the system name, so trigonal and
  // hexagonal groups share one gate.
  const bool hex = spg.lattice_symbol[0] == 'h';
  if (hex) g |= gate_h;
  // Comparing three characters is enough to catch both 6/m and 6/mmm.
  if (hex && spg.laue_class.view().substr(0, 3) == "6/m") g |= gate_h_l6;
  return g;
}

// One common bit is enough: a row gated by tc is tested for a tetragonal group as well as for a
// cubic one.
bool admitted(unsigned row_gate, unsigned group_gates) { return row_gate == every || (row_gate & group_gates) != 0; }

// Families of tested reflections, the free indices a, b, c.
enum class Family { hkl, okl, hol, hko, h_mh_l, hhl, m2h_h_l, h_m2h_l, hkk, hkh, hk_mk, mh_k_h, hoo, oko, ool };

// Must agree with member. A family that uses two indices but reported one here would be tested
// only with b = 0, and a condition could then seem to hold on too few reflections.
int free_indices(Family f) {
  switch (f) {
    case Family::hkl: return 3;
    case Family::hoo:
    case Family::oko:
    case Family::ool: return 1;
    default: return 2;
  }
}

// Indices a family does not use are ignored; row_test passes them as 0. The hexagonal rows drop
// the third of their four indices: (-2h h h l) with h = 1, l = 3 becomes (-2, 1, 3).
Vec3i member(Family f, int a, int b, int c) {
  switch (f) {
    case Family::hkl: return {a, b, c};
    case Family::okl: return {0, a, b};
    case Family::hol: return {a, 0, b};
    case Family::hko: return {a, b, 0};
    case Family::h_mh_l: return {a, -a, b};
    case Family::hhl: return {a, a, b};
    case Family::m2h_h_l: return {-2 * a, a, b};
    case Family::h_m2h_l: return {a, -2 * a, b};
    case Family::hkk: return {a, b, b};
    case Family::hkh: return {a, b, a};
    case Family::hk_mk: return {a, b, -b};
    case Family::mh_k_h: return {-a, b, a};
    case Family::hoo: return {a, 0, 0};
    case Family::oko: return {0, a, 0};
    case Family::ool: return {0, 0, a};
  }
  return {};
}

// Criteria: the reflections the condition forbids (negative values obey
// the same parities and divisibilities as positive ones).
enum class Forbid {
  // The names ending in _odd forbid an odd index or sum; those ending in a number forbid what that
  // number does not divide.
  h_odd,
  k_odd,
  l_odd,
  hk_odd,
  kl_odd,
  hl_odd,
  hkl_odd,
  mixed_parity,
  rhombohedral,
  kl_4,
  hl_4,
  hk_4,
  h2l_4,
  h2k_4,
  k2h_4,
  h_4,
  k_4,
  l_4,
  l_3,
  l_6
};

// True means that the condition demands absence, not that the group shows it; row_test compares
// the two.
bool forbidden(Forbid c, const Vec3i& r) {
  const int h = r(1), k = r(2), l = r(3);
  // Compared with 0 and not with 1 because the remainder takes the sign of x: -3 % 2 is -1.
  const auto odd = [](int x) { return x % 2 != 0; };
  const auto off = [](int x, int m) { return x % m != 0; };
  switch (c) {
    case Forbid::h_odd: return odd(h);
    case Forbid::k_odd: return odd(k);
    case Forbid::l_odd: return odd(l);
    case Forbid::hk_odd: return odd(h + k);
    case Forbid::kl_odd: return odd(k + l);
    case Forbid::hl_odd: return odd(h + l);
    case Forbid::hkl_odd: return odd(h + k + l);
    case Forbid::mixed_parity: {
      // All even or all odd passes: (2, 0, 0) and (1, 1, 1) are allowed, (1, 1, 0) is forbidden.
      const int odds = int(odd(h)) + int(odd(k)) + int(odd(l));
      return odds != 0 && odds != 3;
    }
    // For (1, 0, 1) the sum is 0 and the reflection is allowed; for (1, 0, 0) it is -1 and the
    // reflection is forbidden.
    case Forbid::rhombohedral: return off(-h + k + l, 3);
    case Forbid::kl_4: return off(k + l, 4);
    case Forbid::hl_4: return off(h + l, 4);
    case Forbid::hk_4: return off(h + k, 4);
    // On (h h l), (1, 1, 2) gives 4 and is allowed, while (1, 1, 0) gives 2 and (1, 1, 1) gives 3,
    // both forbidden. Odd l is thus covered as well.
    case Forbid::h2l_4: return off(2 * h + l, 4);  // (h h l), (h -h l)
    // Here the repeated index is k, so it is the one doubled: (2, 1, 1) gives 4 and passes.
    case Forbid::h2k_4: return off(h + 2 * k, 4);  // (h k k), (h k -k)
    // The doubled index is h. For (-h k h) the sum uses the negative first index: (-1, 2, 1) gives
    // 0 and passes.
    case Forbid::k2h_4: return off(2 * h + k, 4);  // (h k h), (-h k h)
    case Forbid::h_4: return off(h, 4);
    case Forbid::k_4: return off(k, 4);
    case Forbid::l_4: return off(l, 4);
    case Forbid::l_3: return off(l, 3);
    case Forbid::l_6: return off(l, 6);
  }
  return false;
}

// One row: its gate, and either a test of its own or the number of the row
// whose test it shares (written directly after that row's line).
struct Row_Rule {
  // The gate applies to sharing rows too: run_rows checks it before it looks at follows.
  unsigned gate;
  Family family;
  Forbid forbid;
  int follows;  // 0: own test
};

// A 0 in follows can stand for "own test" because rows are numbered from 1.
constexpr Row_Rule own(unsigned gate, Family f, Forbid c) { return {gate, f, c, 0}; }
// Family and criterion are only fillers here, since run_rows does not test a sharing row. The row
// named must come earlier, lie in the same run and be admitted wherever this one is; otherwise its
// result would still be false when it is copied.
constexpr Row_Rule after(unsigned gate, int row) { return {gate, Family::hkl, Forbid::h_odd, row}; }

// The four systems with their own gate outside the hexagonal family, whose glide planes have rows
// of their own from 19 on.
constexpr unsigned mtoc = gate_m | gate_t | gate_o | gate_c;
constexpr unsigned oc = gate_o | gate_c;
constexpr unsigned tc = gate_t | gate_c;

// clang-format off
constexpr std::array<Row_Rule, num_condition_texts> rules = {
    own(every, Family::hkl, Forbid::hk_odd),         //  1
    own(every, Family::hkl, Forbid::kl_odd),         //  2
    own(every, Family::hkl, Forbid::hl_odd),         //  3
    own(every, Family::hkl, Forbid::hkl_odd),        //  4
    own(every, Family::hkl, Forbid::mixed_parity),   //  5
    own(every, Family::hkl, Forbid::rhombohedral),   //  6
    own(mtoc, Family::okl, Forbid::k_odd),           //  7
    own(mtoc, Family::okl, Forbid::l_odd),           //  8
    own(mtoc, Family::okl, Forbid::kl_odd),          //  9
    own(oc, Family::okl, Forbid::kl_4),              // 10
    own(mtoc, Family::hol, Forbid::h_odd),           // 11
    own(mtoc, Family::hol, Forbid::l_odd),           // 12
    own(mtoc, Family::hol, Forbid::hl_odd),          // 13
    own(oc, Family::hol, Forbid::hl_4),              // 14
    own(mtoc, Family::hko, Forbid::h_odd),           // 15
    own(mtoc, Family::hko, Forbid::k_odd),           // 16
    own(mtoc, Family::hko, Forbid::hk_odd),          // 17
    own(oc, Family::hko, Forbid::hk_4),              // 18
    own(gate_h, Family::h_mh_l, Forbid::l_odd),      // 19
    own(gate_h, Family::okl, Forbid::l_odd),         // 20
    own(gate_h, Family::hol, Forbid::l_odd),         // 21
    own(gate_h, Family::hhl, Forbid::l_odd),         // 22
    own(gate_h, Family::m2h_h_l, Forbid::l_odd),     // 23
    own(gate_h, Family::h_m2h_l, Forbid::l_odd),     // 24
    own(every, Family::hhl, Forbid::l_odd),          // 25
    own(every, Family::hkk, Forbid::h_odd),          // 26
    own(every, Family::hkh, Forbid::k_odd),          // 27
    own(tc, Family::hhl, Forbid::l_odd),             // 28
    own(tc, Family::hhl, Forbid::h2l_4),             // 29
    own(tc, Family::h_mh_l, Forbid::l_odd),          // 30
    own(tc, Family::h_mh_l, Forbid::h2l_4),          // 31
    own(gate_c, Family::hkk, Forbid::h_odd),         // 32
    own(gate_c, Family::hkk, Forbid::h2k_4),         // 33
    own(gate_c, Family::hk_mk, Forbid::h_odd),       // 34
    own(gate_c, Family::hk_mk, Forbid::h2k_4),       // 35
    own(gate_c, Family::hkh, Forbid::k_odd),         // 36
    own(gate_c, Family::hkh, Forbid::k2h_4),         // 37
    own(gate_c, Family::mh_k_h, Forbid::k_odd),      // 38
    own(gate_c, Family::mh_k_h, Forbid::k2h_4),      // 39
    own(mtoc, Family::hoo, Forbid::h_odd),           // 40
    own(gate_c, Family::hoo, Forbid::h_odd),         // 41
    own(gate_c, Family::hoo, Forbid::h_4),           // 42
    after(gate_c, 42),                               // 43
    own(mtoc, Family::oko, Forbid::k_odd),           // 44
    own(gate_c, Family::oko, Forbid::k_odd),         // 45
    own(gate_c, Family::oko, Forbid::k_4),           // 46
    after(gate_c, 46),                               // 47
    own(gate_m | gate_o | gate_c, Family::ool, Forbid::l_odd),  // 48
    own(tc, Family::ool, Forbid::l_odd),             // 49
    own(tc, Family::ool, Forbid::l_4),               // 50
    after(tc, 50),                                   // 51
    own(gate_h, Family::ool, Forbid::l_odd),         // 52
    own(gate_h, Family::ool, Forbid::l_3),           // 53
    after(gate_h, 53),                               // 54
    after(gate_h_l6, 53),                            // 55
    after(gate_h_l6, 53),                            // 56
    own(gate_h_l6, Family::ool, Forbid::l_6),        // 57
    after(gate_h_l6, 57),                            // 58
};
// clang-format on

constexpr int index_limit = 6;

// Every reflection of the row's family (indices -6 .. 6) that the condition
// forbids is absent in spg; there is always at least one such reflection.
bool row_test(const Row_Rule& rule, const Spg_Type& spg) {
  // Only forbidden reflections count as evidence. An allowed one may be absent for another reason
  // and would prove nothing, so it is skipped.
  const int free = free_indices(rule.family);
  // A limit of 0 makes the unused loop run once with index 0. One free index gives 13 reflections,
  // two give 169 and three give 2197.
  const int lim_b = free >= 2 ? index_limit : 0;
  const int lim_c = free >= 3 ? index_limit : 0;
  int tested = 0;
  for (int a = -index_limit; a <= index_limit; ++a) {
    for (int b = -lim_b; b <= lim_b; ++b) {
      for (int c = -lim_c; c <= lim_c; ++c) {
        const Vec3i h = member(rule.family, a, b, c);
        if (!forbidden(rule.forbid, h)) continue;
        // Counts the reflections that really put the condition to the test. For l=6n on (0 0 l)
        // these are 10 of the 13, all but -6, 0 and 6.
        ++tested;
        // One forbidden reflection that the group does not extinguish disproves the condition, so
        // the search ends there.
        if (!hkl_absenti(h, spg)) return false;
      }
    }
  }
  // Guards against a condition that would hold merely because nothing in the index range was
  // forbidden by it.
  return tested > 0;
}

struct Report_Texts {
  std::string_view title;
  // The number of dashes is given separately and is not taken from the title, so a changed title
  // needs this number looked at too.
  int underline;
  std::string_view none;
};

// A line written as a list-directed write of one text: a blank, then the text.
void list_line(int32_t unit, std::string_view text) {
  // The added blank comes on top of those already in the text, so a title that starts with one
  // blank is written with two.
  std::string s(" ");
  s.append(text);
  rt::write_record(unit, s);
}

// Runs rows first .. last of the table on spg and writes the report.
void run_rows(const Spg_Type& spg, std::optional<int32_t> unit, int first, int last, const Report_Texts& texts) {
  // Without a unit nothing is written, neither heading nor rows.
  if (unit) {
    list_line(*unit, " ");
    list_line(*unit, texts.title);
    list_line(*unit, std::string(static_cast<std::size_t>(texts.underline), '-'));
    list_line(*unit, " ");
  }
  const unsigned gates = gates_of(spg);
  // Indexed directly by row number, so element 0 stays unused. Results are kept for the whole run
  // because later rows may refer back to them.
  std::array<bool, num_condition_texts + 1> holds{};
  bool found = false;
  for (int row = first; row <= last; ++row) {
    const Row_Rule& rule = rules[static_cast<std::size_t>(row - 1)];
    // A row that is not admitted keeps false in holds, which is also what a row following it would
    // then copy.
    if (!admitted(rule.gate, gates)) continue;
    // Going through the rows upwards guarantees that a shared result is already there: row 53 is
    // tested once and serves rows 54, 55 and 56, which ask for the same l=3n.
    holds[static_cast<std::size_t>(row)] =
        rule.follows == 0 ? row_test(rule, spg) : holds[static_cast<std::size_t>(rule.follows)];
    if (!holds[static_cast<std::size_t>(row)]) continue;
    found = true;
    if (unit) {
      // The text comes from condition_texts, which run_rows does not fill itself; init_ref_cond
      // must have run before a report is asked for.
      rt::write_formatted(*unit, "(a,i2,a,a)",
                          rt::OutList("     #", static_cast<int32_t>(row), ": ", condition_texts(row).view()));
    }
  }
  // Written when no row of the range held, whether the rows were tested and failed or were not
  // admitted for this group.
  if (!found && unit) list_line(*unit, texts.none);
}

}  // namespace

// May be called again: the array is allocated only when its size is wrong, and the texts are
// copied anew on each call.
void init_ref_cond() {
  if (condition_texts.size() != num_condition_texts) {
    condition_texts = rt::Array1<rt::FixedText<condition_text_length>>(num_condition_texts);
  }
  for (int i = 1; i <= num_condition_texts; ++i) condition_texts(i) = condition_rows[static_cast<std::size_t>(i - 1)];
}

// These rows carry no gate, so they are tested for every group. More than one can hold: an
// all-face centred lattice also satisfies the conditions for C, A and B.
void integral_conditions(const Spg_Type& spg, std::optional<int32_t> unit) {
  run_rows(spg, unit, 1, 6,
           {" >>> Integral reflections conditions for centred lattices:", 58,
            "     =====>>> no general reflection condition"});
}

// Some rows make the same test under different gates: 25 and 28, 26 and 32, 27 and 36. A cubic
// group that meets such a condition therefore lists it twice.
void glide_planes_conditions(const Spg_Type& spg, std::optional<int32_t> unit) {
  run_rows(spg, unit, 7, 39,
           {" >>> Zonal reflections conditions for glide planes:", 51, "     =====>>> no zonal reflection condition"});
}

// Rows that hold are possibilities, not a choice of one axis. What l=2n forbids is also forbidden
// by l=4n, so a cubic group that meets l=4n lists rows 48 to 51 together.
void screw_axis_conditions(const Spg_Type& spg, std::optional<int32_t> unit) {
  run_rows(spg, unit, 40, 58,
           {" >>> Serial reflections conditions for screw axes:", 51, "     =====>>> no serial reflection condition"});
}

}  // namespace klvr_reflections_utilities
