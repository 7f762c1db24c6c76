// The space-group constructor: chooses how to read its input (number,
// Hermann-Mauguin or Hall symbol, generators, complete operator list), has
// one decoder find the reduced operators, takes the identity of the group
// from the space-group information table and completes the record: the
// inversion and centring copies, the operator texts, Laue class and point
// group, the centrosymmetry text and the Wyckoff orbits.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/listio.h"

namespace klvr_crystallographic_symmetry {

namespace {

namespace tab = klvr_symmetry_tables;
namespace su = klvr_string_utilities;

constexpr int max_given_operators = 48;

constexpr std::array<std::string_view, 8> lattice_descriptions = {
    "  P: { 000 }",
    "  A: { 000;  0  1/2 1/2 }+",
    "  B: { 000; 1/2  0  1/2 }+",
    "  C: { 000; 1/2 1/2  0  }+",
    "  I: { 000; 1/2 1/2 1/2 }+",
    "  R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3   }+",
    "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+",
    "  Z: { 000;  Unconventional Z-centering vectors  }+"};

constexpr std::array<std::string_view, 7> crystal_system_names = {
    "Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal", "Cubic"};

// By centre code 0, 1, 2.
constexpr std::array<std::string_view, 3> centre_stems = {"Centric (-1 not at origin)", "Acentric",
                                                          "Centric (-1 at origin)"};

// Tabulated symbols whose operators are taken from their Hall symbols even
// when the Hermann-Mauguin route would serve.
constexpr std::array<std::string_view, 7> hall_preferred = {"P N M 21", "P 21 N M", "P M 21 N", "B A M B",
                                                            "C 4 2 21", "C -4 B 2", "F -4 D 2"};

// Working storage of one construction: what the decoders read and write.
struct Decoded {
  int32_t crystal_system = 0;
  int32_t centre_code = 1;
  int32_t lattice_number = 0;
  int32_t count = 0;
  int32_t generators = 0;
  std::array<Mat3i, max_given_operators> rotations{};
  std::array<Vec3f, max_given_operators> translations{};
  std::string lattice_symbol = std::string(2, ' ');
  std::string lattice_letter = std::string(20, ' ');
  Vec3f centre_origin{0.0f, 0.0f, 0.0f};

  rt::View1<Mat3i> rot() { return rt::View1<Mat3i>(rotations.data(), max_given_operators); }
  rt::View1<Vec3f> tra() { return rt::View1<Vec3f>(translations.data(), max_given_operators); }
};

void fail(std::string_view text) { rt::set_error(symm_error, symm_error_message, text); }

// The longest Hall symbol the constructor takes, the longest
// Hermann-Mauguin symbol the decoder reads.
constexpr std::size_t hall_symbol_length = 20;
constexpr std::size_t hm_symbol_length = 20;

void fill_tables() {
  if (!tab::spgr_info.allocated()) tab::set_spgr_info();
  if (!tab::wyckoff_info.allocated()) tab::set_wyckoff_info();
}

// Row searches of the space-group information table (0: none).
// A text longer than the table's symbols is none of them (its first
// characters may be one: "P 2AC 2AC -1AC" begins as no table symbol, but
// a cut text could).
int entry_by_hm(std::string_view buffer) {
  if (rt::len_trim(buffer) > 12) return 0;
  const std::string_view key = buffer.substr(0, 12);
  for (int i = 1; i <= tab::spgr_info.size(); ++i)
    if (tab::spgr_info(i).hm.view() == key) return i;
  return 0;
}

int entry_by_hall(std::string_view buffer) {
  if (rt::len_trim(buffer) > 16) return 0;
  const std::string_view key = buffer.substr(0, 16);
  for (int i = 1; i <= tab::spgr_info.size(); ++i) {
    const std::string_view h = tab::spgr_info(i).hall.view();
    bool same = true;
    for (std::size_t k = 0; k < 16 && same; ++k) {
      char c = h[k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == key[k];
    }
    if (same) return i;
  }
  return 0;
}

// The row whose Hermann-Mauguin symbol, without its blanks, is the text
// without its blanks ("PM-3M", "P42/MNM", "P4/NMM:1"; upper case): the
// table's symbol the text spells. No two rows spell the same text.
int entry_by_compact_hm(std::string_view buffer) {
  const std::string key(rt::trim(su::pack_string(buffer)));
  if (key.empty()) return 0;
  for (int i = 1; i <= tab::spgr_info.size(); ++i)
    if (rt::trim(su::pack_string(tab::spgr_info(i).hm.view())) == key) return i;
  return 0;
}

// True when the text (upper case) is the table's symbol with some of its
// blanks left out ("I -43D", "P 32 1", "P 43 2" for "P 4 3 2"): its
// characters are the symbol's, and each of its blanks (or runs of blanks)
// stands where the symbol has one.
bool blanks_left_out(std::string_view text, std::string_view symbol) {
  const std::string adjusted = rt::adjustl(text);
  const std::string_view t = rt::trim(adjusted);
  const std::string_view s = rt::trim(symbol);
  std::size_t j = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == ' ') {
      if (j >= s.size() || s[j] != ' ') return false;
      while (i + 1 < t.size() && t[i + 1] == ' ') ++i;
      ++j;
      continue;
    }
    while (j < s.size() && s[j] == ' ') ++j;
    if (j >= s.size() || s[j] != t[i]) return false;
    ++j;
  }
  return j == s.size();
}

// True when the text is a Hall symbol of the grammar, every character
// read; the error state is left clear.
bool reads_as_hall(std::string_view buffer) {
  Decoded d;
  get_so_from_hall(d.crystal_system, d.centre_code, d.lattice_number, d.count, d.rot(), d.tra(), d.lattice_symbol,
                   d.centre_origin, d.generators, buffer);
  const bool read = !symm_error;
  init_err_symm();
  return read;
}

int entry_by_number(int32_t n) {
  for (int i = 1; i <= tab::spgr_info.size(); ++i)
    if (tab::spgr_info(i).num == n) return i;
  return 0;
}

// Reads gen_count operator texts into the decoder slots; stops at the first
// text that cannot be read, keeping its message.
bool read_operators(rt::View1<const std::string> texts, int32_t n, Decoded& d) {
  for (int32_t i = 1; i <= n; ++i) {
    Vec3f& t = d.translations[static_cast<std::size_t>(i - 1)];
    read_xsym(texts(i), 1, d.rotations[static_cast<std::size_t>(i - 1)], t.view());
    if (symm_error) return false;
  }
  return true;
}

// The identity of a tabulated group, taken from its table row. The Laue and
// point-group look-ups clear the error state, so an error of the decoder
// that ran before them is put back afterwards.
void take_entry(const tab::Spgr_Entry_Type& e, Spg_Type& g) {
  const bool err = symm_error;
  const std::string mess = symm_error_message;
  g.number = e.num;
  g.hm_symbol = e.hm.view();
  g.hall_symbol = e.hall.view();
  std::string laue(5, ' '), pg(5, ' ');
  laue = g.laue_class.view();
  pg = g.point_group.view();
  get_laue_str(e.laue, laue);
  const bool laue_err = symm_error;
  const std::string laue_mess = symm_error_message;
  get_pointgroup_str(e.pg, pg);
  g.laue_class = laue;
  g.point_group = pg;
  g.setting_code = e.setting.view();
  detail::set_asym_unit(g, e);
  if (err) {
    symm_error = true;
    symm_error_message = mess;
  } else if (laue_err && !symm_error) {
    symm_error = true;
    symm_error_message = laue_mess;
  }
}

void set_crystal_system(int32_t number, Spg_Type& g) {
  if (number >= 1 && number <= 7) g.crystal_system = crystal_system_names[static_cast<std::size_t>(number - 1)];
}

// Centring letter, lattice symbol, centring vectors (from the current
// lattice) and the description of the lattice.
void set_lattice(const Decoded& d, Spg_Type& g) {
  g.lattice_letter = std::string_view(current_lattice_letter).substr(0, 1);
  g.lattice_symbol = d.lattice_symbol;
  g.centring_count = std::clamp(current_lattice_count, 1, max_centring);
  for (int k = 0; k < max_centring; ++k)
    g.centring_vectors[static_cast<std::size_t>(k)] =
        k < g.centring_count ? current_lattice_vectors[static_cast<std::size_t>(k)] : Vec3f(0.0f, 0.0f, 0.0f);
  if (d.lattice_number >= 1 && d.lattice_number <= 8)
    g.lattice_text = lattice_descriptions[static_cast<std::size_t>(d.lattice_number - 1)];
}

void set_centre(int32_t code, Spg_Type& g) {
  g.centre_code = code;
  if (code >= 0 && code <= 2) g.centre_text = centre_stems[static_cast<std::size_t>(code)];
}

// Generators other than the inversion and the centrings of the standard
// Hermann-Mauguin symbols, by group number.
int32_t standard_generator_count(int32_t number) {
  if (number <= 2) return 0;
  if (number <= 15) return 1;
  if (number <= 74) return 2;
  if (number <= 88) return 1;
  if (number <= 142) return 2;
  if (number <= 148) return 1;
  if (number <= 167) return 2;
  if (number <= 176) return 1;
  if (number <= 194) return 2;
  return 3;
}

// The number of an ITC symbol: the first 12 characters read as one integer
// in free format.
bool read_group_number(std::string_view buffer, int32_t& n) {
  int32_t v = 0;
  if (rt::list_read(buffer.substr(0, 12), rt::InList(&v)) != 0) return false;
  n = v;
  return true;
}

// The tabulated generators of an ITC symbol, split at the ";" and read.
bool read_tabulated_generators(std::string_view buffer, Decoded& d) {
  std::string text(130, ' ');
  tab::get_generators(buffer, text);
  if (tab::err_symmetry_tables) {
    fail(std::string(" Problems in SpaceGroup: ") + std::string(rt::trim(buffer)) +
         " => the HM symbol or the number is incorrect ");
    return false;
  }
  const int n = rt::len_trim(text);
  std::vector<std::string> pieces;
  int start = 1;
  for (int i = 1; i <= n; ++i) {
    if (text[static_cast<std::size_t>(i - 1)] == ';') {
      pieces.push_back(rt::adjustl(rt::sub(text, start, i - 1)));
      start = i + 1;
    }
  }
  pieces.emplace_back(start <= n ? std::string(rt::sub(text, start, n)) : std::string());
  if (static_cast<int>(pieces.size()) > max_given_operators) {
    fail(" Problems in SpaceGroup: too many tabulated generators");
    return false;
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string piece = rt::ftext(20, pieces[i]);
    read_xsym(piece, 1, d.rotations[i], d.translations[i].view());
    if (symm_error) return false;
  }
  d.count = static_cast<int32_t>(pieces.size());
  return true;
}

// Checks the operator texts handed to the FIX and GEN routes.
bool given_texts_usable(const std::optional<rt::View1<const std::string>>& gen_list,
                        const std::optional<int32_t>& gen_count, std::string_view missing) {
  if (!gen_list.has_value() || !gen_count.has_value()) {
    fail(missing);
    return false;
  }
  if (*gen_count > max_given_operators) {
    fail(" Too many operators given to Set_SpaceGroup: at most 48 are accepted");
    return false;
  }
  if (*gen_count > gen_list->size()) {
    fail(" Fewer operator texts given to Set_SpaceGroup than their stated number");
    return false;
  }
  return true;
}

// Step 4: the operators, their texts, the classification of groups outside
// the table, the centrosymmetry text and the Wyckoff orbits.
void complete_group(Spg_Type& g, const Decoded& d, bool fixed_list, int entry) {
  const int32_t n = g.reduced_count;
  if (n < 1 || n > max_given_operators) {
    fail(" Problems in SpaceGroup: the decoder gave no usable operator list");
    return;
  }

  // Hexagonal axes: a first or second rotation column of more than unit
  // length (sum of absolute values).
  for (int32_t k = 2; k <= n && !g.hexagonal; ++k) {
    const Mat3i& r = d.rotations[static_cast<std::size_t>(k - 1)];
    for (int j = 1; j <= 2; ++j)
      if (std::abs(r(1, j)) + std::abs(r(2, j)) + std::abs(r(3, j)) > 1) g.hexagonal = true;
  }
  current_hexagonal = g.hexagonal;

  for (int32_t k = 0; k < n; ++k) {
    g.operators[static_cast<std::size_t>(k)].rotation = d.rotations[static_cast<std::size_t>(k)];
    g.operators[static_cast<std::size_t>(k)].translation = d.translations[static_cast<std::size_t>(k)];
  }

  if (fixed_list) {
    g.multiplicity = n;
  } else {
    int32_t m = n;
    if (g.centre_code == 0 || g.centre_code == 2) {
      if (static_cast<int64_t>(2) * n * g.centring_count > max_operators) {
        fail(" Problems in SpaceGroup: more than 192 operators with the inversion and centring copies");
        return;
      }
      for (int32_t k = 0; k < n; ++k) {
        const Symop_Type& op = g.operators[static_cast<std::size_t>(k)];
        Symop_Type& inv = g.operators[static_cast<std::size_t>(n + k)];
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) inv.rotation(i, j) = -op.rotation(i, j);
        Vec3f t;
        for (int i = 0; i < 3; ++i)
          t.v[i] = g.centre_code == 0 ? 2.0f * g.centre_origin.v[i] - op.translation.v[i] : -op.translation.v[i];
        inv.translation = detail::modulo_lat(t);
      }
      m = 2 * n;
    } else if (static_cast<int64_t>(n) * g.centring_count > max_operators) {
      fail(" Problems in SpaceGroup: more than 192 operators with the centring copies");
      return;
    }
    // One block of copies per further centring vector; every vector of the
    // lattice takes part, so that the multiplicity counts operators held.
    int32_t next = m;
    for (int32_t l = 2; l <= g.centring_count; ++l) {
      const Vec3f& c = g.centring_vectors[static_cast<std::size_t>(l - 1)];
      for (int32_t j = 0; j < m; ++j) {
        const Symop_Type& op = g.operators[static_cast<std::size_t>(j)];
        Symop_Type& cp = g.operators[static_cast<std::size_t>(next++)];
        cp.rotation = op.rotation;
        Vec3f t;
        for (int i = 0; i < 3; ++i) t.v[i] = op.translation.v[i] + c.v[i];
        cp.translation = detail::modulo_lat(t);
      }
    }
    if (g.centre_code == 1) {
      g.multiplicity = n * g.centring_count;
    } else if (g.centre_code == 0 || g.centre_code == 2) {
      g.multiplicity = 2 * n * g.centring_count;
    }
  }

  std::string text(operator_text_length, ' ');
  const int32_t nt = std::min(g.multiplicity, max_operators);
  for (int32_t i = 0; i < nt; ++i) {
    get_symsymbi(g.operators[static_cast<std::size_t>(i)].rotation,
                 g.operators[static_cast<std::size_t>(i)].translation, text);
    g.operator_symbols[static_cast<std::size_t>(i)] = text;
  }

  if (entry == 0) {
    std::string laue(5, ' '), pg(5, ' ');
    get_laue_pg(g, laue, pg);
    g.laue_class = laue;
    g.point_group = pg;
  }

  // The inversion that generates the centre: operator n + 1, or in a
  // complete list (which holds no copies after its own operators) the
  // first operator whose rotation is -1.
  int32_t inversion = n + 1;
  if (fixed_list) {
    inversion = 0;
    const Mat3i minus_one = Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1);
    for (int32_t k = 1; k <= nt && inversion == 0; ++k)
      if (g.operators[static_cast<std::size_t>(k - 1)].rotation == minus_one) inversion = k;
  }
  if (g.centre_code == 0 && inversion >= 1 && inversion <= nt) {
    std::string c(rt::trim(g.centre_text.view()));
    c += "  Gen(-1):";
    c += g.operator_symbols[static_cast<std::size_t>(inversion - 1)].view();
    g.centre_text = c;
  }

  if (rt::len_trim(g.hm_symbol.view()) == 0) return;

  int w = tab::wyckoff_entry_index(g.hm_symbol.view().substr(0, 12));
  if (w == 0 && entry > 0) {
    // The Wyckoff table keys one symbol per setting (the short monoclinic
    // symbols "P 21/C", not "P 1 21/C 1"): another row of the same setting,
    // with the same Hall symbol, may hold the key.
    const std::string_view hall = tab::spgr_info(entry).hall.view();
    for (int i = 1; i <= tab::spgr_info.size() && w == 0; ++i)
      if (i != entry && tab::spgr_info(i).hall.view() == hall)
        w = tab::wyckoff_entry_index(tab::spgr_info(i).hm.view());
  }
  if (w > 0 && tab::wyckoff_info(w).num_orbit > 0) {
    const tab::Wyckoff_Entry_Type& e = tab::wyckoff_info(w);
    g.wyckoff.orbit_count = std::min(e.num_orbit, max_wyckoff_orbits);
    for (int j = 0; j < g.wyckoff.orbit_count; ++j) {
      Wyckoff_Orbit_Type& o = g.wyckoff.orbits[static_cast<std::size_t>(j)];
      wyckoff_orbit(g, e.orbit[static_cast<std::size_t>(j)].view(), o.position_count,
                    rt::View1<rt::FixedText<40>>(o.positions.data(), max_orbit_positions));
      o.multiplicity = g.centring_count * o.position_count;
    }
  }

  const std::string lower = su::l_case(g.hm_symbol.view());
  std::string hm(g.hm_symbol.view());
  for (std::size_t k = 1; k < hm.size(); ++k) hm[k] = lower[k];
  g.hm_symbol = hm;
}

}  // namespace

void set_spacegroup(std::string_view space_symbol, Spg_Type& group,
                    std::optional<rt::View1<const std::string>> gen_list, std::optional<int32_t> gen_count,
                    std::optional<std::string_view> mode, bool force_hall) {
  init_err_symm();
  group = Spg_Type{};
  fill_tables();

  // The symbol is read whole: a text cut to the decoders' 20 characters
  // had been read as another group ("P 2AC 2AC -1AC 2AB" as its first 20).
  const std::string whole(rt::trim(rt::adjustl(space_symbol)));
  std::string buffer = su::u_case(rt::ftext(std::max<std::size_t>(20, whole.size()), whole));
  std::string code = "   ";
  if (mode.has_value()) code = su::u_case(rt::ftext(3, rt::adjustl(*mode)));
  // The symbol the decoders read: the one given, or the table's symbol that
  // a symbol written without its blanks spells.
  std::string symbol_text(space_symbol);
  auto spelled = [&](int row) {
    symbol_text = rt::trim(tab::spgr_info(row).hm.view());
    buffer = rt::ftext(20, symbol_text);
  };
  bool unknown_symbol = false;  // neither a table symbol nor, maybe, a Hall symbol

  // Step 2: the table entry and the mode.
  int entry = 0;
  if (mode.has_value()) {
    if (code == "HMS" || code == "ITC") {
      int32_t n = 0;
      if (code == "ITC" && read_group_number(buffer, n)) {
        entry = entry_by_number(n);
      } else {
        entry = entry_by_hm(buffer);
        if (entry == 0) {
          entry = entry_by_compact_hm(buffer);
          if (entry > 0) spelled(entry);
        }
      }
    } else if (code == "HAL") {
      entry = entry_by_hall(buffer);
      // A text the Hall decoder cannot read is refused in the words of a
      // symbol given without a mode.
      unknown_symbol = entry == 0;
    }
  } else {
    std::array<float, 20> reals{};
    std::array<int32_t, 20> ints{};
    int count = 0;
    su::getnum(buffer, rt::View1<float>(reals.data(), 20), rt::View1<int32_t>(ints.data(), 20), count);
    // A text without a digit ("." or "-.") is no group number (it had been
    // refused as the number 0).
    if (count == 1 && buffer.find_first_of("0123456789") != std::string::npos) {
      const int32_t n = ints[0];
      if (n <= 0 || n >= 231) {
        fail(" Number of Space Group out of limits");
        return;
      }
      entry = entry_by_number(n);
      if (entry == 0) {
        fail(" Number of Space Group out of limits");
        return;
      }
      buffer = rt::ftext(20, tab::spgr_info(entry).hall.view());
      code = "HAL";
    } else {
      entry = entry_by_hm(buffer);
      bool hm_entry = entry > 0;
      if (!hm_entry) {
        entry = entry_by_hall(buffer);
        code = (entry > 0 || !gen_list.has_value()) ? "HAL" : "GEN";
        // A symbol written without some or all of the table's blanks
        // ("Pm-3m", "P42/mnm", "I -43d") is the table's symbol it spells;
        // it had gone to the Hall decoder, which built another group (Pm-3m
        // as -3m, of 6 operators; I -43d as I -4 with a screw, of 8). That
        // it also reads as a Hall symbol does not matter: files carry the
        // table's notation, and no table Hall symbol is such a spelling.
        // Another text that reads as a Hall symbol, every character read,
        // stays one: a text with a blank where the table's symbol has none
        // means what Hall's notation says ("P 4 2" is P 4 2 2, not P 42).
        if (entry == 0 && code == "HAL") {
          const int row = entry_by_compact_hm(buffer);
          if (row > 0 && (blanks_left_out(buffer, tab::spgr_info(row).hm.view()) || !reads_as_hall(buffer))) {
            entry = row;
            spelled(row);
            hm_entry = true;
          } else {
            unknown_symbol = true;
          }
        }
      }
      if (hm_entry) {
        code = "HMS";
        const std::string_view hm = rt::trim(tab::spgr_info(entry).hm.view());
        if (force_hall || std::find(hall_preferred.begin(), hall_preferred.end(), hm) != hall_preferred.end()) {
          code = "HAL";
          buffer = rt::ftext(20, tab::spgr_info(entry).hall.view());
        }
      }
    }
  }

  // Step 3: decoding.
  Decoded d;
  bool fixed_list = false;
  if (code == "FIX") {
    if (!given_texts_usable(gen_list, gen_count, " Generators should be provided if FIX option is Used")) return;
    if (*gen_count < 1) {
      fail(" Generators should be provided if FIX option is Used");
      return;
    }
    if (!read_operators(*gen_list, *gen_count, d)) return;
    d.count = *gen_count;
    get_so_from_fix(d.crystal_system, d.centre_code, d.lattice_number, d.count, d.rot(), d.tra(), d.lattice_symbol,
                    d.centre_origin, d.lattice_letter);
    set_lattice(d, group);
    group.generator_count = std::max(*gen_count - 1, 0);
    group.centre_origin = d.centre_origin;
    group.setting_text = "Non-Conventional (user-given operators)";
    set_crystal_system(d.crystal_system, group);
    set_centre(d.centre_code, group);
    group.reduced_count = d.count;
    fixed_list = true;
  } else if (code == "GEN" || code == "HAL" || code == "ITC") {
    if (code == "GEN") {
      if (!given_texts_usable(gen_list, gen_count, " Generators should be provided in GEN calling Set_SpaceGroup"))
        return;
      const int32_t n = std::max(*gen_count, 0);
      if (!read_operators(*gen_list, n, d)) return;
      d.count = n;
      d.generators = n;
      get_so_from_gener(d.crystal_system, d.centre_code, d.lattice_number, d.count, d.rot(), d.tra(), d.lattice_symbol,
                        d.centre_origin, d.generators, d.lattice_letter);
      group.setting_text = "Non-Conventional (user-given operators)";
    } else if (code == "HAL") {
      get_so_from_hall(d.crystal_system, d.centre_code, d.lattice_number, d.count, d.rot(), d.tra(), d.lattice_symbol,
                       d.centre_origin, d.generators, buffer);
      // A Hall symbol read to its end whose operators form no group keeps
      // the closure's message.
      if (symm_error && unknown_symbol && rt::trim(symm_error_message) != rt::trim(detail::no_closure_message)) {
        // What the Hall reading stopped at is said when the text has the
        // form of a Hall symbol (a blank after its lattice letter).
        const std::string why(rt::trim(symm_error_message));
        const std::string t(rt::trim(buffer));
        const std::size_t letter = t.rfind('-', 0) == 0 ? 1 : 0;
        if (!why.empty() && t.size() > letter + 1 && t[letter + 1] == ' ') {
          fail(" No table or Hall symbol:" + why);
        } else {
          fail(" Neither a table symbol, with or without blanks, nor a Hall symbol");
        }
        return;
      }
      if (entry > 0) {
        take_entry(tab::spgr_info(entry), group);
      } else if (rt::len_trim(buffer) > hall_symbol_length) {
        // A longer Hall symbol is refused: it had been cut after 20
        // characters and read as another group.
        fail(" The Hall symbol " + std::string(rt::trim(buffer)) + " is longer than the " +
             std::to_string(hall_symbol_length) + " characters the group constructor takes");
        return;
      } else {
        group.hall_symbol = std::string_view(buffer).substr(0, 16);
      }
      group.setting_text = "Generated from Hall symbol";
    } else {
      if (!read_tabulated_generators(buffer, d)) return;
      d.generators = d.count;
      get_so_from_gener(d.crystal_system, d.centre_code, d.lattice_number, d.count, d.rot(), d.tra(), d.lattice_symbol,
                        d.centre_origin, d.generators, d.lattice_letter);
      if (entry > 0) {
        take_entry(tab::spgr_info(entry), group);
        group.setting_text = "Generated from explicit IT generators";
      } else {
        group.hm_symbol = symbol_text;
      }
    }
    set_crystal_system(d.crystal_system, group);
    set_lattice(d, group);
    set_centre(d.centre_code, group);
    group.centre_origin = d.centre_origin;
    group.reduced_count = d.count;
    group.generator_count = std::max(d.generators, 0);
  } else if (code == "HMS") {
    const std::string_view space_symbol = symbol_text;
    const int colon = rt::index(space_symbol, ":");
    const bool hall_route = colon > 0 && entry > 0;
    // The decoder reads the text as given, in its own case; it is
    // left-adjusted before it is cut to 20 characters, so that leading
    // blanks cannot cut off the end of the symbol the table matched.
    const std::string given = rt::adjustl(space_symbol);
    const std::string decoded =
        colon == 0 ? given : rt::adjustl(space_symbol.substr(0, static_cast<std::size_t>(colon - 1)));
    if (!hall_route && rt::trim(decoded).size() > hm_symbol_length) {
      fail(" The Hermann-Mauguin symbol " + std::string(rt::trim(given)) + " is longer than the " +
           std::to_string(hm_symbol_length) + " characters the decoder takes");
      return;
    }
    if (colon == 0) {
      buffer = rt::ftext(20, given);
      get_so_from_hms(d.crystal_system, d.centre_code, d.lattice_number, d.count, d.rot(), d.tra(), d.lattice_symbol,
                      buffer);
    } else if (hall_route) {
      buffer = rt::ftext(20, tab::spgr_info(entry).hall.view());
      get_so_from_hall(d.crystal_system, d.centre_code, d.lattice_number, d.count, d.rot(), d.tra(), d.lattice_symbol,
                       d.centre_origin, d.generators, buffer);
    } else {
      buffer = rt::ftext(20, rt::adjustl(space_symbol.substr(0, static_cast<std::size_t>(colon - 1))));
      get_so_from_hms(d.crystal_system, d.centre_code, d.lattice_number, d.count, d.rot(), d.tra(), d.lattice_symbol,
                      buffer);
    }
    if (entry > 0) {
      take_entry(tab::spgr_info(entry), group);
    } else {
      group.hm_symbol = space_symbol;
      group.generator_count = 0;
    }
    set_crystal_system(d.crystal_system, group);
    if (hall_route) {
      group.setting_text = "Generated from Hall symbol";
      group.generator_count = std::max(d.generators, 0);
    } else {
      group.setting_text = "IT (Generated from Hermann-Mauguin symbol)";
      if (entry > 0 && group.number > 0) group.generator_count = standard_generator_count(group.number);
    }
    set_lattice(d, group);
    set_centre(d.centre_code, group);
    group.centre_origin = hall_route ? d.centre_origin : Vec3f(0.0f, 0.0f, 0.0f);
    group.reduced_count = d.count;
  } else {
    fail(" Problems in SpaceGroup");
    return;
  }

  // Step 4: completion.
  if (symm_error) return;
  complete_group(group, d, fixed_list, entry);
}

}  // namespace klvr_crystallographic_symmetry
